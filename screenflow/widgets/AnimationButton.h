#pragma once
/// Press-and-pop scale feedback for a button: shrinks while pressed, pops past full size on release.

#include "platform/core/Math.h"
#include "platform/engine/Component.h"
#include "platform/tween/Tween.h"
#include "platform/ui/EventSystem.h"

namespace platform {
class Button;
class ComponentRegistry;
}  // namespace platform

namespace screenflow {

class AnimationButton : public platform::Behaviour,
                        public platform::IPointerDownHandler,
                        public platform::IPointerUpHandler {
 public:
  float maxSize = 1.08f;
  float minSize = 0.92f;
  float duration = 0.1f;
  bool ignoreAnimate = false;
  platform::Vector3 initialScale = platform::Vector3::one();
  platform::Button* button = nullptr;

  /// True when the animation is off or the button does not take input.
  bool IgnoreAnimate() const;

  void OnPointerDown(platform::PointerEventData& data) override;
  void OnPointerUp(platform::PointerEventData& data) override;

  static void Register(platform::ComponentRegistry& registry);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void KillTweens();
  platform::TweenPtr current_;
};

}  // namespace screenflow
