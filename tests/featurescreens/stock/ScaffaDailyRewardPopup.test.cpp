/*
 * Drives the daily reward popup through simulated time: a test seeds seven saved statuses and a
 * JSON strategy, opens the popup, presses its buttons, then reads back the cells, the saved
 * statuses, the ads shown and the coin balance. Start has to run before OpenPopup, because it
 * fills the settings and statuses the popup opens with and sets the controller the tests query.
 * Days count from 1 in the tests, while grid and model indexes count from 0.
 */
#include "featurescreens/dailyreward/ScaffaDailyRewardPopup.h"
// On the stock screens' world: the popup with its grid of day cells over the shipped table.

#include <gtest/gtest.h>

#include "platform/data/JsonSerializer.h"
#include "playerdata/controllers/ScaffaInventoryDataController.h"
#include "playerdata/controllers/ScaffaLevelDataController.h"
#include "tests/featurescreens/support/RewardLetters.h"
#include "tests/featurescreens/support/StockWorld.h"

namespace featurescreens::testkit {
namespace {

using playerdata::RewardStatus;

/// The popup on the real screen kit over the shipped seven-day table, with the saved statuses set per test.
class DailyRewardPopup : public StockWorld {
 protected:
  // Populate writes the JSON into the fixture's existing settings object, so the popup sees the
  // strategy without being handed it. The status at position i belongs to day i + 1.
  void Start(std::vector<RewardStatus> statuses, const char* strategyJson) {
    platform::JsonSerializer(platform::TypeRegistry::Instance())
        .Populate(strategyJson, platform::TypeId::Of<GameFeaturesSetting>(), featureSettings.get());
    dailySaved->RewardStatus = std::move(statuses);
    controller = dailyRewards;
  }
  std::shared_ptr<ScaffaDailyRewardPopupPresenter> OpenPopup() {
    return Open<ScaffaDailyRewardPopupPresenter>(std::make_shared<ScaffaDailyRewardPopupModel>());
  }
  // Null means the day has no bound cell, as happens once it is scrolled out of view. Most callers
  // dereference the result directly, so they may ask only for days in view.
  ScaffaDailyRewardPackView* Cell(ScaffaDailyRewardPopupPresenter& popup, int day) {
    auto presenter = popup.View()->dailyRewardPackAdapter->BoundPresenterAt(day - 1);
    return presenter ? presenter->View() : nullptr;
  }
  // Looks at the whole parent chain: an object switched on under a hidden parent counts as not
  // shown, and so does an empty reference.
  static bool Shown(const platform::Ref<platform::GameObject>& o) { return o && o->activeInHierarchy(); }

  std::shared_ptr<ScaffaDailyRewardController> controller;
};

TEST_F(DailyRewardPopup, NextDayMarksTheFirstLockedDayAndStaysOpenAfterTheClaim) {
  Start({C, C, U, L, L, L, L}, R"({"dailyRewardConfig": {"preReceiveDailyRewardStrategy": 1}})");
  const int coins = data->Inventory()->GetCurrencyValue();
  auto popup = OpenPopup();
  Seconds(0.1f);
  auto* v = popup->View();
  // Today is the day before the first locked one: day 4 is the first locked here, so day 3 gets
  // the label.
  EXPECT_EQ(Cell(*popup, 3)->txtDayLabel->text, "TODAY");
  EXPECT_EQ(Cell(*popup, 4)->txtDayLabel->text, "DAY 4");
  EXPECT_FALSE(Shown(Cell(*popup, 3)->packImg->gameObject())) << "a day without a pack picture lists its rewards";
  auto* rewards = Cell(*popup, 3)->dailyRewardItemAdapter.get();
  ASSERT_EQ(rewards->GetItemsCount(), 1);
  auto coin = rewards->GetPresenterAtIndex(0);
  EXPECT_EQ(coin->View()->txtValue->text, "100");
  EXPECT_TRUE(Shown(coin->View()->objReward)) << "an unlocked day shows its reward";
  EXPECT_TRUE(Shown(Cell(*popup, 5)->dailyRewardItemAdapter->GetPresenterAtIndex(0)->View()->objLock))
      << "a locked day without spoilers shows the lock";
  for (int day : {1, 2}) EXPECT_TRUE(Shown(Cell(*popup, day)->objClaimed)) << day;
  EXPECT_FALSE(Shown(Cell(*popup, 3)->objClaimed));
  EXPECT_TRUE(Shown(Cell(*popup, 4)->objClaimByAds));
  EXPECT_FALSE(Shown(Cell(*popup, 5)->objClaimByAds));
  // Claim and close swap places: claim is active while day 3 waits, and close takes over once it
  // has been claimed.
  EXPECT_TRUE(v->btnClaim->gameObject()->activeSelf());
  EXPECT_FALSE(v->btnClose->gameObject()->activeSelf());
  EXPECT_EQ(data->Levels()->UnlockedFeature() & playerdata::ScaffaUnlockType::DailyReward,
            playerdata::ScaffaUnlockType::DailyReward);

  v->btnClaim->Press();
  // No time passes between the press and these two checks, so the saved status and the popup's
  // model (index 2 is day 3) must both change inside the press. The balance and the cells are
  // given 2.5 s.
  EXPECT_EQ(controller->GetDateRewardStatus(3), C);
  EXPECT_EQ(popup->ListRewardModel()[2]->RewardStatus, C);
  Seconds(2.5f);
  EXPECT_EQ(data->Inventory()->GetCurrencyValue(), coins + 100);
  EXPECT_TRUE(Shown(Cell(*popup, 3)->objClaimed));
  EXPECT_TRUE(Shown(Cell(*popup, 4)->objClaimByAds)) << "day 4 keeps its mark";
  EXPECT_FALSE(v->btnClaim->gameObject()->activeSelf());
  EXPECT_TRUE(v->btnClose->gameObject()->activeSelf());
  EXPECT_EQ(popup->GetScreenStatus(), screenflow::ScreenStatus::Opened);

  // The next locked day for an ad: unlocked and claimed at once.
  Cell(*popup, 4)->btnClaim->Press();
  // The ad request and the claim of day 4 both happen within the press. The cells get a moment
  // before the mark is looked for on day 5.
  EXPECT_EQ(adsService->shows, std::vector<std::string>{"DailyReward"});
  EXPECT_EQ(controller->GetDateRewardStatus(4), C);
  Seconds(0.1f);
  EXPECT_TRUE(Shown(Cell(*popup, 5)->objClaimByAds)) << "then day 5 is the next";
}

TEST_F(DailyRewardPopup, NoneClosesByItselfInUnscaledTime) {
  Start({C, C, U, L, L, L, L}, R"({"dailyRewardConfig": {"preReceiveDailyRewardStrategy": 0}})");
  auto popup = OpenPopup();
  EXPECT_FALSE(Shown(Cell(*popup, 4)->objClaimByAds));
  // With the time scale at 0, a wait counted in scaled time would stand still. The popup is still
  // open after 1.4 s, another 0.6 s pass frozen, and the scale returns for the last 0.5 s. A
  // scaled wait would have counted just that 0.5 s by the final check.
  platform::Time::setTimeScale(0);
  popup->View()->btnClaim->Press();
  EXPECT_TRUE(popup->IsAutoClosePending());
  Seconds(1.4f);
  EXPECT_EQ(popup->GetScreenStatus(), screenflow::ScreenStatus::Opened);
  Seconds(0.6f);
  platform::Time::setTimeScale(1);
  Seconds(0.5f);
  EXPECT_EQ(popup->GetScreenStatus(), screenflow::ScreenStatus::Closed);
  EXPECT_FALSE(popup->IsAutoClosePending()) << "the closed popup dropped its pending close";
}

// Keys and values pair up by position: day 5 maps to true and day 6 to false, so day 5 alone of
// the two is offered for an ad.
TEST_F(DailyRewardPopup, CustomMarksOnlyTheConfiguredDays) {
  Start({C, C, C, C, L, L, L},
        R"({"dailyRewardConfig": {"preReceiveDailyRewardStrategy": 2,
                                  "preReceiveConfig": {"keys": [5, 6], "values": [true, false]}}})");
  auto popup = OpenPopup();
  Seconds(0.1f);
  EXPECT_TRUE(Shown(Cell(*popup, 5)->objClaimByAds));
  EXPECT_FALSE(Shown(Cell(*popup, 6)->objClaimByAds));
  EXPECT_EQ(Cell(*popup, 4)->txtDayLabel->text, "TODAY");
  EXPECT_FALSE(popup->View()->btnClaim->gameObject()->activeSelf()) << "nothing unlocked";
  // The refused day is pressed first, while the list of shown ads is still empty; the single entry
  // found later can then come only from day 5.
  Cell(*popup, 6)->btnClaim->Press();
  EXPECT_TRUE(adsService->shows.empty());
  Cell(*popup, 5)->btnClaim->Press();
  EXPECT_EQ(adsService->shows, std::vector<std::string>{"DailyReward"});
  EXPECT_EQ(controller->GetDateRewardStatus(5), C);
}

TEST_F(DailyRewardPopup, AnUnlockedDayScrolledOffScreenIsStillGranted) {
  Start({C, C, C, C, C, C, U}, R"({"dailyRewardConfig": {"preReceiveDailyRewardStrategy": 1}})");
  const int coins = data->Inventory()->GetCurrencyValue();
  auto popup = OpenPopup();
  Seconds(0.1f);
  EXPECT_EQ(Cell(*popup, 7)->txtDayLabel->text, "TODAY") << "no day locked: the last is today";
  EXPECT_TRUE(Cell(*popup, 7)->packImg->sprite) << "day 7 shows its pack picture";
  // Only the first line stays in view.
  auto* grid = popup->View()->dailyRewardPackAdapter.get();
  // The item count stays the same; the smaller viewport, the zero offset and the reset change just
  // which days have a bound cell.
  grid->GetComponent<platform::RectTransform>()->setSizeDelta({420, 150});
  grid->SetScrollOffset(0);
  grid->ResetItems(grid->GetItemsCount());
  Seconds(0.1f);
  // Cell would return null for day 7 from here on, so the outcome is read from the controller and
  // the balance. The 300 coins must arrive without a view to start from.
  ASSERT_EQ(grid->BoundPresenterAt(6), nullptr) << "day 7 is off screen";
  popup->View()->btnClaim->Press();
  EXPECT_EQ(controller->GetDateRewardStatus(7), C);
  Seconds(2.5f);
  EXPECT_EQ(data->Inventory()->GetCurrencyValue(), coins + 300);
}

}  // namespace
}  // namespace featurescreens::testkit
