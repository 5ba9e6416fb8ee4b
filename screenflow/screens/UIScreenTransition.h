#pragma once
/// Plays a view's intro when it opens and its outro when it closes, with UI input off while one plays.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/async/Task.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/ui/EventSystem.h"
#include "screenflow/screens/ScreenAnimation.h"

namespace screenflow {

class UIScreenTransition : public platform::Behaviour {
 public:
  platform::Ref<IScreenAnimation> introAnimation;
  platform::Ref<IScreenAnimation> outroAnimation;
  /// Switch the event system off while an animation plays.
  bool lockInput = true;
  DirectorUpdateMode DirectorUpdateModeValue = DirectorUpdateMode::UnscaledGameTime;

  IScreenAnimation* IntroAnimation() const { return introAnimation.get(); }
  IScreenAnimation* OutroAnimation() const { return outroAnimation.get(); }

  /// Ends when the animation has finished; at once when it has no asset, or when another animation of this
  /// component is still playing (that one goes on, the caller does not wait for it).
  platform::Task<void> PlayAnim(IScreenAnimation* director);
  platform::Task<void> PlayIntroAnim() { return PlayAnim(IntroAnimation()); }
  platform::Task<void> PlayOutroAnim() { return PlayAnim(OutroAnimation()); }
  bool IsPlaying() const { return animationTask_ && !animationTask_->IsCompleted(); }

  static void Register(platform::ComponentRegistry& registry);

 protected:
  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void Prepare(IScreenAnimation* director, std::uint64_t& listener, const std::string& missingWarning);
  void OnAnimComplete();
  void SetInput(bool on);
  /// Whether this transition holds one of the event system's input locks.
  bool holdsInputLock_ = false;

  platform::Ref<platform::EventSystem> eventSystem;
  std::optional<platform::TaskCompletionSource<void>> animationTask_;
  std::uint64_t introListener_ = 0, outroListener_ = 0;
};

}  // namespace screenflow
