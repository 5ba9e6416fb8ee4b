#pragma once
/// The daily reward: a cycle of days, one per row of the daily reward table. A day unlocks 24 hours after the
/// previous unlock; the player claims every unlocked day at once; a fully claimed cycle starts again 24 hours
/// after its last unlock. The service checks when a trigger screen is shown and queues the popup.

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "analytics/connectivity/InternetService.h"
#include "featurescreens/config/FeatureSettings.h"
#include "featurescreens/contracts/FeatureContracts.h"
#include "featureservices/notifications/NotificationServices.h"
#include "foundation/di/Lifecycle.h"
#include "foundation/signals/SignalBus.h"
#include "platform/async/AsyncSemaphore.h"
#include "platform/async/Task.h"
#include "platform/core/Clock.h"
#include "platform/engine/Ref.h"
#include "playerdata/blueprints/ScaffaBlueprints.h"
#include "playerdata/controllers/ScaffaInventoryDataController.h"
#include "playerdata/controllers/ScaffaSmallControllers.h"
#include "playerdata/data/ScaffaLocalData.h"
#include "playerdata/signals/ScaffaSignals.h"
#include "screenflow/queue/GameQueueAction.h"
#include "screenflow/screens/ScreenSignals.h"

namespace platform {
class RectTransform;
class TypeRegistry;
}  // namespace platform

namespace featurescreens {

class ScaffaDailyRewardController : public playerdata::IScaffaControllerData {
 public:
  ScaffaDailyRewardController(std::shared_ptr<analytics::IInternetService> internetService,
                              std::shared_ptr<playerdata::ScaffaDailyRewardData> dailyRewardData,
                              std::shared_ptr<playerdata::ScaffaDailyRewardBlueprint> dailyRewardBlueprint,
                              std::shared_ptr<playerdata::ScaffaInventoryDataController> inventoryDataController);

  /// Unlocks the next day when due, or starts a new cycle; checks run one at a time.
  platform::Task<void> CheckRewardStatus();
  [[nodiscard]] int FindFirstLockedDayIndex() const;
  [[nodiscard]] int GetCurrentDayIndex() const;
  /// `day` is 1-based; outside the cycle throws std::out_of_range.
  void UnlockDailyReward(int day);
  [[nodiscard]] playerdata::RewardStatus GetDateRewardStatus(int day) const;
  /// Claims every unlocked day and starts its rewards; a day without a cell in `dayToView` still gets its
  /// rewards, without the flight from the cell.
  void ClaimAllAvailableReward(const std::map<int, platform::Ref<platform::RectTransform>>& dayToView,
                               const std::string& claimSoundKey = {});
  void InitRewardStatus(playerdata::DateTime currentTime);
  [[nodiscard]] bool CanClaimReward() const;
  [[nodiscard]] playerdata::DateTime GetFirstTimeOpenedDate() const;
  /// The connectivity service's day test over saved dates, which may lie outside the system clock's range
  /// (a never-set date is year 1): only their difference is handed on.
  [[nodiscard]] static bool IsDifferentDay(const analytics::IInternetService& internet,
                                           playerdata::DateTime timeCompare, playerdata::DateTime newTime);

  /// The clock of "now"; the system clock unless a test sets another.
  void SetClock(std::shared_ptr<const platform::IClock> clock) { clock_ = std::move(clock); }

  static void Register(platform::TypeRegistry& registry);

 private:
  std::shared_ptr<analytics::IInternetService> internetService;
  std::shared_ptr<playerdata::ScaffaDailyRewardData> dailyRewardData;
  std::shared_ptr<playerdata::ScaffaDailyRewardBlueprint> dailyRewardBlueprint;
  std::shared_ptr<playerdata::ScaffaInventoryDataController> inventoryDataController;
  std::shared_ptr<platform::AsyncSemaphore> semaphore = std::make_shared<platform::AsyncSemaphore>(1, 1);
  std::shared_ptr<const platform::IClock> clock_;
};

/// The popup's model: no data.
struct ScaffaDailyRewardPopupModel {};

class ScaffaDailyRewardService : public foundation::IInitializable,
                                 public std::enable_shared_from_this<ScaffaDailyRewardService> {
 public:
  ScaffaDailyRewardService(std::shared_ptr<foundation::SignalBus> signalBus,
                           std::shared_ptr<ScaffaDailyRewardController> controller,
                           std::shared_ptr<featureservices::INotificationService> notificationService,
                           std::shared_ptr<screenflow::GameQueueActionContext> queueActionContext,
                           std::shared_ptr<ScaffaFeatureConfig> featureConfig,
                           std::shared_ptr<playerdata::ScaffaGameSessionDataController> sessionController,
                           std::shared_ptr<GameFeaturesSetting> gameFeaturesSetting);
  ~ScaffaDailyRewardService() override;

  void Initialize() override;
  /// Runs the show rules at once; the answer is already complete.
  platform::Task<void> ShowDailyRewardPopupAsync(bool force = false);
  [[nodiscard]] bool IsScreenCanShowDailyReward(const screenflow::IScreenPresenter& presenter) const;

  /// Queues the daily reward popup through the queue context; set by the layer that owns the popup.
  using PopupQueuer =
      std::function<void(screenflow::GameQueueActionContext&, std::shared_ptr<ScaffaDailyRewardPopupModel>)>;
  static PopupQueuer& QueuePopup();
  /// Whether a presenter is one of the stock home screens (or derives from one); set with those screens.
  using HomeScreenTest = std::function<bool(const screenflow::IScreenPresenter&)>;
  static HomeScreenTest& IsStockHomeScreen();

 private:
  void OnScreenShow(const screenflow::ScreenShowSignal& signal);
  platform::Task<void> ProcessScreenShow(screenflow::ScreenPresenterPtr presenter);
  void ShowDailyRewardPopup(bool force);

  std::shared_ptr<foundation::SignalBus> signalBus;
  std::shared_ptr<ScaffaDailyRewardController> controller;
  std::shared_ptr<featureservices::INotificationService> notificationService;
  std::shared_ptr<screenflow::GameQueueActionContext> queueActionContext;
  std::shared_ptr<ScaffaFeatureConfig> featureConfig;
  std::shared_ptr<playerdata::ScaffaGameSessionDataController> sessionController;
  std::shared_ptr<GameFeaturesSetting> gameFeaturesSetting;
  bool canShowReward = true;
  bool subscribed_ = false;
};

}  // namespace featurescreens
