/*
 * Keeps the daily reward cycle as a vector of statuses, one per day, and decides when the popup is
 * queued. A shown screen reaches OnScreenShow, which starts ProcessScreenShow: it tests the
 * screen, awaits CheckRewardStatus so that a due unlock is applied first, then consults the
 * feature switch and the show rules before calling the queue hook. Day numbers are 1-based while
 * vector positions are 0-based, so day 1 sits at position 0. QueuePopup and IsStockHomeScreen are
 * process-wide hooks that other code has to fill before a popup can be queued or a stock screen
 * recognised.
 */
#include "featurescreens/dailyreward/ScaffaDailyReward.h"

#include <algorithm>
#include <stdexcept>

#include "platform/core/Console.h"
#include "platform/di/TypeRegistry.h"
#include "playerdata/controllers/OwnedData.h"
#include "screenflow/screens/ScreenPresenter.h"

namespace featurescreens {

using playerdata::DateTime;
using playerdata::RewardStatus;

ScaffaDailyRewardController::ScaffaDailyRewardController(
    std::shared_ptr<analytics::IInternetService> internet, std::shared_ptr<playerdata::ScaffaDailyRewardData> data,
    std::shared_ptr<playerdata::ScaffaDailyRewardBlueprint> table,
    std::shared_ptr<playerdata::ScaffaInventoryDataController> inventory)
    : internetService(std::move(internet)),
      dailyRewardData(std::move(data)),
      dailyRewardBlueprint(std::move(table)),
      inventoryDataController(std::move(inventory)) {}

void ScaffaDailyRewardController::InitRewardStatus(DateTime currentTime) {
  std::size_t days = dailyRewardBlueprint ? dailyRewardBlueprint->Count() : 0;
  // Seven rows give day 1 Unlocked and days 2 to 7 Locked. Assigning also resizes, so a changed
  // row count reaches the cycle here.
  dailyRewardData->RewardStatus.assign(days, RewardStatus::Locked);
  // An empty table has no day 1: the cycle stays empty until the table has rows.
  if (!dailyRewardData->RewardStatus.empty()) dailyRewardData->RewardStatus[0] = RewardStatus::Unlocked;
  dailyRewardData->LastRewardedDate = currentTime;
}

platform::Task<void> ScaffaDailyRewardController::CheckRewardStatus() {
  auto sem = semaphore;
  platform::Task<void> slot = sem->WaitAsync();
  // If two screens are shown close together, the second check waits here and then compares against
  // the date the first one stored, so one elapsed day unlocks one reward and not two.
  co_await slot;
  try {
    DateTime now = clock_ ? DateTime::Now(*clock_) : DateTime::Now();
    // One check unlocks at most one day, however long the player was away: [Claimed, Locked,
    // Locked] becomes [Claimed, Unlocked, Locked]. With nothing Locked, the cycle restarts once
    // nothing is Unlocked either; an unclaimed day holds the restart back and leaves the date
    // alone. An empty vector also takes the restart branch, which is how a first cycle is built.
    if (IsDifferentDay(*internetService, dailyRewardData->LastRewardedDate, now)) {
      int index = FindFirstLockedDayIndex();
      if (index >= 0) {
        dailyRewardData->RewardStatus[static_cast<std::size_t>(index)] = RewardStatus::Unlocked;
        dailyRewardData->LastRewardedDate = now;
      } else if (!CanClaimReward()) {
        InitRewardStatus(now);
      }
    }
  } catch (...) {
    // Both exits must give the slot back, or later checks would wait forever.
    sem->Release();
    throw;
  }
  sem->Release();
}

int ScaffaDailyRewardController::FindFirstLockedDayIndex() const {
  const auto& s = dailyRewardData->RewardStatus;
  auto it = std::find(s.begin(), s.end(), RewardStatus::Locked);
  return it == s.end() ? -1 : static_cast<int>(it - s.begin());
}

// The current day is the one before the first Locked day: [Claimed, Unlocked, Locked] gives 2 - 1
// = 1. With none Locked it is the last day, and an empty cycle gives -1.
int ScaffaDailyRewardController::GetCurrentDayIndex() const {
  int locked = FindFirstLockedDayIndex();
  if (locked >= 0) return locked - 1;
  return static_cast<int>(dailyRewardData->RewardStatus.size()) - 1;
}

void ScaffaDailyRewardController::UnlockDailyReward(int day) {
  // LastRewardedDate stays as it was, so an early unlock does not push back the next timed one.
  // Day 0 becomes a huge unsigned index, which at() rejects.
  dailyRewardData->RewardStatus.at(static_cast<std::size_t>(day - 1)) = RewardStatus::Unlocked;
}

RewardStatus ScaffaDailyRewardController::GetDateRewardStatus(int day) const {
  return dailyRewardData->RewardStatus.at(static_cast<std::size_t>(day - 1));
}

void ScaffaDailyRewardController::ClaimAllAvailableReward(
    const std::map<int, platform::Ref<platform::RectTransform>>& dayToView, const std::string& claimSoundKey) {
  auto& status = dailyRewardData->RewardStatus;
  for (std::size_t i = 0; i < status.size(); ++i) {
    if (status[i] != RewardStatus::Unlocked) continue;
    // Marked before the rewards start, so a second call finds the day Claimed and cannot pay it
    // twice.
    status[i] = RewardStatus::Claimed;
    const int day = static_cast<int>(i) + 1;
    const playerdata::ScaffaDailyRewardRecord* row =
        dailyRewardBlueprint ? dailyRewardBlueprint->TryGetValue(day) : nullptr;
    if (!row) {
      // The table lost this row since the cycle started: the day is claimed with nothing to give.
      platform::Console::LogError("Daily reward: no row for day " + std::to_string(day));
      continue;
    }
    if (!row->Reward) continue;
    platform::Ref<platform::RectTransform> from;
    if (auto it = dayToView.find(day); it != dayToView.end()) from = it->second;
    for (const auto& entry : *row->Reward) {
      if (!inventoryDataController || !entry.second) continue;
      inventoryDataController->AddGenericReward(entry.second->RewardId, entry.second->RewardValue, from, claimSoundKey)
          .Forget();
    }
  }
}

bool ScaffaDailyRewardController::CanClaimReward() const {
  const auto& s = dailyRewardData->RewardStatus;
  return std::find(s.begin(), s.end(), RewardStatus::Unlocked) != s.end();
}

DateTime ScaffaDailyRewardController::GetFirstTimeOpenedDate() const { return dailyRewardData->FirstTimeOpenedDate; }

bool ScaffaDailyRewardController::IsDifferentDay(const analytics::IInternetService& internet, DateTime timeCompare,
                                                 DateTime newTime) {
  // Both move to a base the system clock can hold; the span is capped at ~30 years, far past a day.
  using namespace std::chrono;
  // The earlier date becomes the clock's epoch and the other keeps its distance. Ticks are 100 ns,
  // so ten make a microsecond: dates 864,000,000,000 ticks apart come out as 0 and 24 hours. The
  // cap of 10^16 ticks is 10^18 ns, which still fits a 64-bit nanosecond clock.
  const std::int64_t base = std::min(timeCompare.ticks, newTime.ticks);
  auto at = [base](std::int64_t ticks) {
    const std::int64_t span = std::min<std::int64_t>(ticks - base, 10'000'000'000'000'000);
    return system_clock::time_point{} + duration_cast<system_clock::duration>(microseconds(span / 10));
  };
  return internet.IsDifferentDay(at(timeCompare.ticks), at(newTime.ticks));
}

void ScaffaDailyRewardController::Register(platform::TypeRegistry& r) {
  auto b = r.Register<ScaffaDailyRewardController>()
               .Interface<playerdata::IScaffaControllerData>()
               .Constructor<analytics::IInternetService, playerdata::ScaffaDailyRewardData,
                            playerdata::ScaffaDailyRewardBlueprint, playerdata::ScaffaInventoryDataController>();
  playerdata::OwnedDataField(b, "dailyRewardData", &ScaffaDailyRewardController::dailyRewardData);
  r.Register<ScaffaDailyRewardService>()
      .Constructor<foundation::SignalBus, ScaffaDailyRewardController, featureservices::INotificationService,
                   screenflow::GameQueueActionContext, ScaffaFeatureConfig, playerdata::ScaffaGameSessionDataController,
                   GameFeaturesSetting>();
}

ScaffaDailyRewardService::ScaffaDailyRewardService(std::shared_ptr<foundation::SignalBus> bus,
                                                   std::shared_ptr<ScaffaDailyRewardController> rewardController,
                                                   std::shared_ptr<featureservices::INotificationService> notifications,
                                                   std::shared_ptr<screenflow::GameQueueActionContext> queue,
                                                   std::shared_ptr<ScaffaFeatureConfig> config,
                                                   std::shared_ptr<playerdata::ScaffaGameSessionDataController> session,
                                                   std::shared_ptr<GameFeaturesSetting> setting)
    : signalBus(std::move(bus)),
      controller(std::move(rewardController)),
      notificationService(std::move(notifications)),
      queueActionContext(std::move(queue)),
      featureConfig(std::move(config)),
      sessionController(std::move(session)),
      gameFeaturesSetting(std::move(setting)) {}

ScaffaDailyRewardService::~ScaffaDailyRewardService() {
  if (!subscribed_) return;
  // An exception leaving a destructor would end the program, so a failed unsubscribe is swallowed.
  try {
    signalBus->Unsubscribe<screenflow::ScreenShowSignal>(this, &ScaffaDailyRewardService::OnScreenShow);
  } catch (...) {
  }
}

ScaffaDailyRewardService::PopupQueuer& ScaffaDailyRewardService::QueuePopup() {
  // Created on first use, so registration code can set it whatever the static initialisation
  // order; until then it is empty and tests false.
  static PopupQueuer queuer;
  return queuer;
}

ScaffaDailyRewardService::HomeScreenTest& ScaffaDailyRewardService::IsStockHomeScreen() {
  static HomeScreenTest test;
  return test;
}

void ScaffaDailyRewardService::Initialize() {
  signalBus->Subscribe<screenflow::ScreenShowSignal>(this, &ScaffaDailyRewardService::OnScreenShow);
  // Set after Subscribe returns: if that throws, the destructor has nothing to undo.
  subscribed_ = true;
}

bool ScaffaDailyRewardService::IsScreenCanShowDailyReward(const screenflow::IScreenPresenter& presenter) const {
  const auto& config = gameFeaturesSetting->DailyRewardConfig();
  if (config.isCustomScreenTrigger) {
    const std::string name = screenflow::RuntimeTypeName(presenter);
    return std::find(config.screenTriggerIds.begin(), config.screenTriggerIds.end(), name) !=
           config.screenTriggerIds.end();
  }
  const auto& test = IsStockHomeScreen();
  return test && test(presenter);
}

void ScaffaDailyRewardService::OnScreenShow(const screenflow::ScreenShowSignal& signal) {
  if (!signal.ScreenPresenter) return;
  ProcessScreenShow(signal.ScreenPresenter).Forget();
}

platform::Task<void> ScaffaDailyRewardService::ProcessScreenShow(screenflow::ScreenPresenterPtr presenter) {
  // Holds the service across the awaits below, which requires that a shared_ptr owns it.
  auto self = shared_from_this();
  if (!IsScreenCanShowDailyReward(*presenter)) co_return;
  platform::Task<void> check = controller->CheckRewardStatus();
  co_await check;
  if (!featureConfig->IsDailyRewardEnable()) co_return;
  platform::Task<void> show = ShowDailyRewardPopupAsync(false);
  co_await show;
}

platform::Task<void> ScaffaDailyRewardService::ShowDailyRewardPopupAsync(bool force) {
  ShowDailyRewardPopup(force);
  return platform::Task<void>::CompletedTask();
}

void ScaffaDailyRewardService::ShowDailyRewardPopup(bool force) {
  const auto& config = gameFeaturesSetting->DailyRewardConfig();
  // Forcing skips the latch, the first-open rule and the claimable test, but still needs a
  // registered popup.
  if (!force) {
    if (!canShowReward) return;
    if (!config.showOnFirstOpen && sessionController->OpenTime() == 1) {
      // Latches for the life of this service, so later screens in the first run are refused at the
      // test above.
      canShowReward = false;
      return;
    }
    if (!controller->CanClaimReward()) return;
  }
  if (notificationService) notificationService->SetupCustomNotification(config.notificationId, std::nullopt);
  auto& queue = QueuePopup();
  if (!queue) {
    platform::Console::LogError("Daily reward: no popup is registered to queue");
    return;
  }
  queue(*queueActionContext, std::make_shared<ScaffaDailyRewardPopupModel>());
}

}  // namespace featurescreens
