#pragma once
/// The racing popup: the countdown to the race's end, the player's score against the finish and one row per
/// racer whose bar and score animate from the previous look to this one.

#include <memory>
#include <vector>

#include "featurescreens/presenters/ScaffaBasePresenters.h"
#include "platform/engine/Component.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "quests/racing/ScaffaEventRacing.h"
#include "screenflow/screens/BaseView.h"
#include "screenflow/widgets/AutoCooldownTimer.h"

namespace quests {

class ScaffaRacingRowView : public platform::Behaviour {
 public:
  platform::Ref<platform::Text> nameText, scoreText;
  platform::Ref<platform::Slider> progressSlider;
  platform::Ref<platform::Image> yourIcon, flagImage;
  platform::Ref<platform::Button> buttonChest;
  /// Enabled to play the chest's animation.
  platform::Ref<platform::Behaviour> animatorButtonChest;
  bool IsPlayer = false;

  /// The racing controller the row reads; handed in by the popup that owns the row.
  std::shared_ptr<ScaffaEventRacingDataController> controller;

  virtual void InitView(const ScaffaRacingPlayerData& racer, int index, std::function<void()> chestAction);
  virtual void CheckStatus();
  static void Register(platform::ComponentRegistry& registry);

 private:
  std::uint64_t chestListener_ = 0;
};

class ScaffaRacingEventScreenView : public screenflow::BaseView {
 public:
  platform::Ref<platform::Slider> progressSlider;
  platform::Ref<platform::Button> closeButton;
  std::vector<platform::Ref<ScaffaRacingRowView>> playerSliders;
  platform::Ref<platform::Text> userCurrentAmountText, countDownText;
  static void Register(platform::ComponentRegistry& registry);
};

class ScaffaRacingEventScreenPresenter : public featurescreens::ScaffaBasePopupPresenter<ScaffaRacingEventScreenView> {
 public:
  ScaffaRacingEventScreenPresenter(std::shared_ptr<foundation::SignalBus> signalBus,
                                   std::shared_ptr<foundation::ILogService> logger,
                                   std::shared_ptr<ScaffaEventRacingDataController> racing,
                                   std::shared_ptr<screenflow::AutoCooldownTimer> timer);
  ~ScaffaRacingEventScreenPresenter() override;

  platform::Task<void> BindData() override;
  void Dispose() override;
  virtual void OnClickClose();
  virtual void CheckRacingEventComplete();

  [[nodiscard]] const std::vector<platform::TweenPtr>& Tweens() const { return tweens_; }

  static void Register(platform::TypeRegistry& registry);

 protected:
  void OnViewReady() override;

 private:
  void KillTweens();
  std::shared_ptr<ScaffaEventRacingDataController> racing;
  std::shared_ptr<screenflow::AutoCooldownTimer> timer;
  std::vector<platform::TweenPtr> tweens_;
};

void RegisterRacingScreenComponents(platform::ComponentRegistry& registry);

}  // namespace quests
