#pragma once
/// Lets code drive a director's playback speed and follow its time. Sits on the director's object.

#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/sequencer/PlayableDirector.h"

namespace platform {
class ComponentRegistry;
}

namespace foundation {

class PlayableDirectorHelper : public platform::Behaviour {
 public:
  /// A subscriber of OnUpdate; its identity (for removal) is the shared object.
  using Callback = std::shared_ptr<std::function<void(double)>>;

  /// Gets the director's time in seconds every frame.
  class UpdateEvent {
   public:
    /// Chains `callback` and appends it to RegisteredActions; null is ignored.
    UpdateEvent& operator+=(const Callback& callback);
    /// Unchains the last occurrence and removes the first occurrence from RegisteredActions.
    UpdateEvent& operator-=(const Callback& callback);

   private:
    friend class PlayableDirectorHelper;
    explicit UpdateEvent(PlayableDirectorHelper& owner) : owner_(&owner) {}
    PlayableDirectorHelper* owner_;
  };

  static Callback MakeCallback(std::function<void(double)> fn) {
    return std::make_shared<std::function<void(double)>>(std::move(fn));
  }

  /// The director found on this object when the component was created; null once destroyed.
  platform::PlayableDirector* PlayableDirector() const { return playableDirector.get(); }
  UpdateEvent& OnUpdate() { return onUpdateEvent_; }
  /// The subscribers, in subscription order.
  std::vector<Callback>& RegisteredActions();

  float TimeScale() const { return timeScale; }
  /// Differing from 1 by more than 0.001 switches the director to manual update, in which this component
  /// advances it; setting 1 again leaves it manual.
  void SetTimeScale(float value);
  double StartTime() const { return startTime; }
  void SetStartTime(double value) { startTime = value; }
  double EndTime() const { return endTime; }
  void SetEndTime(double value) { endTime = value; }

  /// Registers "PlayableDirectorHelper" (fields "startTime", "endTime"; the time scale starts at 1 whatever is
  /// authored).
  static void Register(platform::ComponentRegistry& registry);

  platform::Ref<platform::PlayableDirector> playableDirector;
  /// The chain called each frame (in subscription order).
  std::vector<Callback> onUpdate;
  std::unique_ptr<std::vector<Callback>> registeredActions;
  float timeScale = 1;
  double startTime = 0;
  double endTime = 0;

 protected:
  void Awake() override;
  void Update() override;

 private:
  UpdateEvent onUpdateEvent_{*this};
};

}  // namespace foundation
