#pragma once
/// The screens after a finished level: the level-complete screen with its coin reward and its progress bar
/// towards the next reward brush, and the reward-brush screen that offers a brush for a rewarded ad.

#include <functional>
#include <memory>
#include <string>

#include "gamescreens/common/EndScreenPresenter.h"
#include "platform/graphics/ParticleSystem.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "screenflow/screens/BaseView.h"

namespace foundation {
class IGameAssets;
}
namespace playerdata {
class ScaffaItemBlueprint;
class ScaffaInventoryDataController;
class ScaffaLevelBlueprint;
class ScaffaLevelDataController;
}  // namespace playerdata

namespace featurescreens {
class ScaffaCurrencyView;
}

namespace gamescreens {

struct LevelCompleteScreenModel {
  std::function<void()> OnNextLevel;
  std::function<void()> OnReplayLevel;
  float Progress = 0;
};

class LevelCompleteScreenView : public screenflow::BaseView {
 public:
  platform::Ref<platform::Button> btnNextLevel;
  platform::Ref<platform::Button> btnReplayLevel;
  platform::Ref<platform::Slider> sldProgress;
  platform::Ref<platform::ParticleSystem> vfxFireworks;
  /// The coin reward: its group ("+N" beside a coin, hidden when the level pays nothing), the amount text,
  /// the coin the coins fly from, and the coin counter they fly to.
  platform::Ref<platform::GameObject> coinReward;
  platform::Ref<platform::Text> txtCoinReward;
  platform::Ref<platform::RectTransform> imgCoinReward;
  platform::Ref<featurescreens::ScaffaCurrencyView> currencyView;
  /// The finished level's picture, shown once it has loaded.
  platform::Ref<platform::Image> imgLevel;
  static void Register(platform::ComponentRegistry& registry);
};

class LevelCompleteScreenPresenter : public EndScreenPresenter<LevelCompleteScreenView, LevelCompleteScreenModel> {
 public:
  LevelCompleteScreenPresenter(std::shared_ptr<foundation::SignalBus> signalBus,
                               std::shared_ptr<foundation::ILogService> logger,
                               std::shared_ptr<foundation::IAudioService> audioService,
                               std::shared_ptr<ads::ScaffaAdServiceWrapper> adServiceWrapper,
                               std::shared_ptr<analytics::ScaffaAnalyticHandler> analyticHandler,
                               std::shared_ptr<playerdata::ScaffaLevelDataController> levelDataController,
                               std::shared_ptr<playerdata::ScaffaInventoryDataController> inventoryDataController,
                               std::shared_ptr<foundation::IGameAssets> gameAssets,
                               std::shared_ptr<playerdata::ScaffaLevelBlueprint> levelBlueprint);

  platform::Task<void> BindData(std::shared_ptr<LevelCompleteScreenModel> model) override;
  void OnClickNextLevel();
  void OnClickReplayLevel();

  /// The coins this opening paid (0 when the finished level had paid already).
  [[nodiscard]] int LastCoinReward() const { return lastCoinReward_; }
  /// The coins a first finish pays: the game configuration's amount, its default without one.
  [[nodiscard]] static int CoinsPerLevel();

  static void Register(platform::TypeRegistry& registry);

 protected:
  void OnViewReady() override;

 private:
  platform::Task<void> RequestCompletedInterstitial();
  /// Pays the finished level's coins once: on its first win only, and once however often the screen opens.
  void GrantLevelCoins();
  /// Shows the icon of the level just finished; without one (no table row, no sprite) the picture stays hidden.
  platform::Task<void> ShowFinishedLevel();

  std::shared_ptr<playerdata::ScaffaLevelDataController> levelDataController;
  std::shared_ptr<playerdata::ScaffaInventoryDataController> inventoryDataController;
  std::shared_ptr<foundation::IGameAssets> gameAssets;
  std::shared_ptr<playerdata::ScaffaLevelBlueprint> levelBlueprint;
  platform::TweenPtr progressTween_;
  int rewardedLevel_ = 0;
  int lastCoinReward_ = 0;
};

struct ProgressScreenModel {
  std::string BrushID;
};

class ProgressScreenView : public screenflow::BaseView {
 public:
  platform::Ref<platform::Image> progressImage;
  platform::Ref<platform::Image> baseImage;
  platform::Ref<platform::Button> btnEarn;
  platform::Ref<platform::Button> btnClose;
  static void Register(platform::ComponentRegistry& registry);
};

class ProgressScreenPresenter
    : public featurescreens::ScaffaBaseScreenPresenter<ProgressScreenView, ProgressScreenModel> {
 public:
  ProgressScreenPresenter(std::shared_ptr<foundation::SignalBus> signalBus,
                          std::shared_ptr<foundation::ILogService> logger,
                          std::shared_ptr<foundation::IGameAssets> gameAssets,
                          std::shared_ptr<playerdata::ScaffaItemBlueprint> itemBlueprint,
                          std::shared_ptr<ads::ScaffaAdServiceWrapper> adServiceWrapper,
                          std::shared_ptr<playerdata::ScaffaInventoryDataController> inventoryDataController,
                          std::shared_ptr<analytics::ScaffaAnalyticHandler> analyticHandler,
                          std::shared_ptr<playerdata::ScaffaLevelDataController> levelDataController);

  platform::Task<void> BindData(std::shared_ptr<ProgressScreenModel> model) override;
  void EarnReward();
  void OnClickClose();

  static void Register(platform::TypeRegistry& registry);

 protected:
  /// Only the screen kit's step: this screen's buttons get no click sound or `ButtonClick` from the base.
  void OnViewReady() override;

 private:
  std::shared_ptr<foundation::IGameAssets> gameAssets;
  std::shared_ptr<playerdata::ScaffaItemBlueprint> itemBlueprint;
  std::shared_ptr<ads::ScaffaAdServiceWrapper> adServiceWrapper;
  std::shared_ptr<playerdata::ScaffaInventoryDataController> inventoryDataController;
  std::shared_ptr<analytics::ScaffaAnalyticHandler> analyticHandler;
  std::shared_ptr<playerdata::ScaffaLevelDataController> levelDataController;
  platform::TweenPtr fillTween_;
};

}  // namespace gamescreens
