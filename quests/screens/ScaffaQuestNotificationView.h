#pragma once
/// The quest toast: slides in when a quest becomes ready to play (3) or ready to collect (7), shows its name
/// and reward, slides out again; toasts that arrive meanwhile wait their turn. A tap opens the quest popup.

#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "featurescreens/config/FeatureSettings.h"
#include "foundation/assets/IGameAssets.h"
#include "foundation/audio/AudioService.h"
#include "platform/engine/Component.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "playerdata/controllers/ScaffaSmallControllers.h"
#include "quests/runtime/ScaffaQuestRuntime.h"
#include "screenflow/screens/ScreenManager.h"

namespace quests {

class ScaffaQuestNotificationView : public platform::Behaviour {
 public:
  platform::Ref<platform::Button> btn;
  platform::Ref<platform::Transform> popup;
  platform::Ref<platform::Transform> destination;
  platform::Ref<platform::Text> txtName;
  platform::Ref<platform::Slider> slider;
  platform::Ref<platform::Image> imgReward;
  platform::Ref<platform::Text> txtReward;
  std::vector<platform::Ref<platform::GameObject>> normalObjects;
  std::vector<platform::Ref<platform::GameObject>> completedObjects;

  /// The services, taken from the current scene's container at creation when one is loaded.
  void Construct(std::shared_ptr<foundation::SignalBus> signalBus,
                 std::shared_ptr<screenflow::IScreenManager> screenManager,
                 std::shared_ptr<foundation::IGameAssets> gameAssets,
                 std::shared_ptr<foundation::IAudioService> audioService,
                 std::shared_ptr<featurescreens::GameFeaturesSetting> settings,
                 std::shared_ptr<playerdata::ScaffaGameSessionDataController> session);

  void OnQuestStatusChanged(const QuestStatusChangedSignal& signal);
  [[nodiscard]] bool IsShowing() const { return running_ != nullptr; }
  [[nodiscard]] std::size_t PendingCount() const { return pending_.size(); }

  static void Register(platform::ComponentRegistry& registry);

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void Show(std::shared_ptr<ScaffaQuestController> quest, QuestStatus status);
  void RunNext();

  std::shared_ptr<foundation::SignalBus> signalBus_;
  std::shared_ptr<screenflow::IScreenManager> screenManager_;
  std::shared_ptr<foundation::IGameAssets> gameAssets_;
  std::shared_ptr<foundation::IAudioService> audioService_;
  std::shared_ptr<featurescreens::GameFeaturesSetting> settings_;
  std::shared_ptr<playerdata::ScaffaGameSessionDataController> session_;
  platform::Vector3 startPosition_{}, stopPosition_{};
  std::deque<std::function<void()>> pending_;
  platform::TweenPtr running_;
  platform::TweenPtr completing_;
  bool subscribed_ = false;
};

}  // namespace quests
