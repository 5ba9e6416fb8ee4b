/*
 * Opens the level complete and brush progress screens in a test world and checks what they show,
 * pay, track and request. A test builds a model, opens the presenter with it, presses buttons on
 * its view and lets simulated time pass, then reads the fakes for ads, audio and analytics. Those
 * fakes keep their records for the whole test, so the expected lists cover every open so far.
 * Reopening a screen reuses its presenter, which is why a pointer from the first open still serves
 * after the second.
 */
#include "gamescreens/complete/LevelEndScreens.h"

#include "featurescreens/widgets/ScaffaCurrencyView.h"
#include "platform/graphics/Sprite.h"
#include "playerdata/signals/ScaffaSignals.h"
#include "tests/gamescreens/support/ScreensWorld.h"

namespace gamescreens::testkit {
namespace {

class LevelCompleteTest : public ScreensWorld {
 protected:
  // The callbacks write to the fixture's counters through this, so a model must not be used after
  // its fixture is gone.
  std::shared_ptr<LevelCompleteScreenModel> Model(float progress) {
    auto m = std::make_shared<LevelCompleteScreenModel>();
    m->Progress = progress;
    m->OnNextLevel = [this] { ++nexts; };
    m->OnReplayLevel = [this] { ++replays; };
    return m;
  }
  int nexts = 0, replays = 0;
};

TEST_F(LevelCompleteTest, TheBarFillsToTheProgressInHalfASecondOfScaledTime) {
  for (float progress : {1.0f, 0.25f}) {
    SCOPED_TRACE(progress);
    auto screen = Open<LevelCompleteScreenPresenter>(Model(progress));
    platform::Slider* bar = screen->View()->sldProgress.get();
    Await(screen->BindData(Model(progress)));  // the bar starts again from 0 at every bind
    EXPECT_FLOAT_EQ(bar->value(), 0);
    // Half of the fill time, where the value must lie strictly between the ends. The next run
    // brings the total to 0.55 s, just past the half second, so the bar must have stopped exactly
    // at its target.
    Run(0.25f);
    EXPECT_GT(bar->value(), 0);
    EXPECT_LT(bar->value(), progress);
    Run(0.3f);
    EXPECT_FLOAT_EQ(bar->value(), progress);
    Await(screen->CloseViewAsync());
  }
  // Each pass binds twice, once in Open and once by the direct BindData, and each bind plays the
  // sound: 2 passes x 2 binds = 4.
  EXPECT_EQ(std::count(audio->sounds.begin(), audio->sounds.end(), "lvl_won"), 4);
}

TEST_F(LevelCompleteTest, CompletedInterstitialIsAskedOnceASceneTwoSecondsAfterTheFirstOpen) {
  auto screen = Open<LevelCompleteScreenPresenter>(Model(1));
  // 1.8 s is still short of the two-second delay, and the further 0.4 s makes 2.2 s and crosses
  // it. Stopping on both sides pins the delay without relying on an exact frame.
  Run(1.8f);
  EXPECT_TRUE(adsWrapper->Places().empty());
  Run(0.4f);
  EXPECT_EQ(adsWrapper->Places(), std::vector<std::string>{"lv_completed"});
  Await(screen->CloseViewAsync());
  Open<LevelCompleteScreenPresenter>(Model(0.5f));
  // Three seconds is well past the delay, so a second request would have shown up by now. The list
  // still holds the single entry from the first open.
  Run(3);
  EXPECT_EQ(adsWrapper->Places(), std::vector<std::string>{"lv_completed"});
}

TEST_F(LevelCompleteTest, NextAndReplayTrackTheCurrentLevelAndActOnceInTheirCallback) {
  data.levelData->CurrentLevel = 6;
  auto screen = Open<LevelCompleteScreenPresenter>(Model(1));
  screen->View()->btnReplayLevel->Press();
  Frames(5);
  EXPECT_EQ(replays, 1);
  EXPECT_EQ(screen->GetScreenStatus(), screenflow::ScreenStatus::Closed);
  auto replay = analyticsService->Custom("replay");
  ASSERT_EQ(replay.size(), 1u);
  EXPECT_EQ(IntOf(replay[0], "level"), 6);

  // The replay press closed the screen, so it is opened again before the other button can be
  // tried.
  Open<LevelCompleteScreenPresenter>(Model(1));
  screen->View()->btnNextLevel->Press();
  Frames(5);
  EXPECT_EQ(nexts, 1);
  EXPECT_EQ(audio->sounds.back(), "lvl_next");
  // Both presses are in the list, in order. The delayed lv_completed request is absent because
  // neither open lasts two seconds.
  EXPECT_EQ(adsWrapper->Places(), (std::vector<std::string>{"replay_lvl", "next_lvl"}));
}

TEST_F(LevelCompleteTest, ThePanelShowsThePictureOfTheLevelJustFinished) {
  struct Case {
    int currentLevel;
    const char* sprite;  // nullptr: no picture
  };
  const int count = static_cast<int>(data.levels->Count());
  // The picture belongs to the level before the current one, since the current level has already
  // moved on: 2 shows Level_1 and 4 shows Level_3. At level 1 there is no earlier level, so the
  // image object is switched off.
  const Case cases[] = {{2, "Level_1.icon"}, {4, "Level_3.icon"}, {1, nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.currentLevel);
    data.levelData->CurrentLevel = c.currentLevel;
    auto screen = Open<LevelCompleteScreenPresenter>(Model(1));
    Frames(3);
    platform::Image* picture = screen->View()->imgLevel.get();
    ASSERT_TRUE(picture) << "the shipped view names its picture";
    if (!c.sprite) {
      EXPECT_FALSE(picture->gameObject()->activeSelf()) << "nothing finished yet, nothing to show";
    } else {
      ASSERT_GE(count, 3);
      EXPECT_TRUE(picture->gameObject()->activeInHierarchy());
      // Loads the expected sprite by its key through the same asset service. The comparison relies
      // on that service giving the same sprite for the same key.
      auto loading = container->Resolve<foundation::IGameAssets>()->LoadAssetAsync<platform::Sprite>(c.sprite);
      EXPECT_EQ(picture->sprite, loading.WaitForCompletion());
    }
    Await(screen->CloseViewAsync());
  }
}

TEST_F(LevelCompleteTest, ThePanelIsOpaqueSoTheFinishedPictureBehindItDoesNotShowThrough) {
  auto screen = Open<LevelCompleteScreenPresenter>(Model(1));
  Frames(1);
  // Climbs from the picture to the nearest object named Panel. Without one the climb ends at null,
  // and the assertion stops the test before the pointer is used.
  platform::Transform* panel = screen->View()->imgLevel->transform();
  while (panel && panel->gameObject()->name() != "Panel") panel = panel->parent();
  ASSERT_TRUE(panel) << "the picture sits on the panel";
  auto* card = panel->GetComponent<platform::Image>();
  ASSERT_TRUE(card);
  EXPECT_FLOAT_EQ(card->color.a, 1.f);
}

TEST_F(LevelCompleteTest, AReplayCallbackThatComesTwiceReplaysOnce) {
  // The fake now keeps each interstitial's callback in held instead of calling it, so the test
  // decides when and how often it comes.
  adsWrapper->holdInterstitials = true;
  auto screen = Open<LevelCompleteScreenPresenter>(Model(1));
  screen->OnClickReplayLevel();
  ASSERT_EQ(adsWrapper->held.size(), 1u);
  // The same callback is called with both outcomes. The first call must replay even though it
  // reports false, and the second must be ignored even though it reports true.
  auto callback = adsWrapper->held[0];
  callback(false);
  callback(true);
  EXPECT_EQ(replays, 1);
}

TEST_F(LevelCompleteTest, AFirstFinishPaysItsCoinsOnceAndTheCounterCountsToTheBalance) {
  const int coins = LevelCompleteScreenPresenter::CoinsPerLevel();
  ASSERT_EQ(coins, 25) << "the shipped game configuration pays 25 coins a level";
  // The starting balance is added before the subscription below, so changes records only what the
  // screen pays.
  inventory->UpdateCurrency(80, "Coin");
  std::vector<int> changes;
  bus->Subscribe<playerdata::OnUpdateCurrencySignal>(
      [&](const playerdata::OnUpdateCurrencySignal& s) { changes.push_back(s.Amount); });
  // Passes the current level first and opens the screen second, because the reward shown depends
  // on a win that is already recorded. The helper can be called again for whichever level is
  // current.
  auto finish = [&] {
    levels->PassCurrentLevel(0);
    auto screen = Open<LevelCompleteScreenPresenter>(Model(1));
    Run(2.0f);  // the counter's count runs out
    return screen;
  };

  auto screen = finish();  // level 1, first win
  EXPECT_EQ(screen->LastCoinReward(), coins);
  // 80 + 25 = 105, checked in the inventory and again in the text of the counter once its count
  // has run out.
  EXPECT_EQ(inventory->GetCurrencyValue("Coin"), 80 + coins);
  auto* v = screen->View();
  EXPECT_TRUE(v->coinReward->activeSelf());
  EXPECT_EQ(v->txtCoinReward->text, "+25");
  EXPECT_EQ(v->currencyView->currencyValueText->text, std::to_string(80 + coins));

  // The same finish shown again pays nothing more.
  Await(screen->CloseViewAsync());
  // Opened without passing a level in between, so there is no new win to pay for and the reward
  // object must be hidden again.
  Open<LevelCompleteScreenPresenter>(Model(1));
  Run(0.5f);
  EXPECT_EQ(screen->LastCoinReward(), 0);
  EXPECT_FALSE(v->coinReward->activeSelf());
  Await(screen->CloseViewAsync());

  // Replaying level 1 wins it a second time: no coins.
  levels->SelectLevel(1);
  // Passing level 1 again moves the current level back to 2, so the next finish is the first win
  // of level 2.
  finish();
  EXPECT_EQ(screen->LastCoinReward(), 0);
  Await(screen->CloseViewAsync());

  // Level 2's first win pays again.
  finish();
  EXPECT_EQ(screen->LastCoinReward(), coins);
  // Two paid wins give 80 + 2 x 25 = 130. The unpaid opens in between must not have sent a
  // currency signal either, so changes holds exactly two entries.
  EXPECT_EQ(inventory->GetCurrencyValue("Coin"), 80 + 2 * coins);
  EXPECT_EQ(v->currencyView->currencyValueText->text, std::to_string(80 + 2 * coins));
  EXPECT_EQ(changes, (std::vector<int>{coins, coins}));
  // The total earned includes the 80 added at the start as well as the two rewards, which here
  // makes it equal to the balance.
  EXPECT_EQ(inventory->GetCurrencyData("Coin")->TotalEarned, 80 + 2 * coins);
}

class ProgressScreenTest : public ScreensWorld {
 protected:
  std::shared_ptr<ProgressScreenModel> Brush(const std::string& id) {
    auto m = std::make_shared<ProgressScreenModel>();
    m->BrushID = id;
    return m;
  }
};

TEST_F(ProgressScreenTest, TheColouredBrushFillsFromOneAndAHalfToThreeAndAHalfSecondsOfRealTime) {
  // With the game's time scale at 0, only an animation driven by real time can still move.
  platform::Time::setTimeScale(0);
  auto screen = Open<ProgressScreenPresenter>(Brush("Brush_2"));
  platform::Image* fill = screen->View()->progressImage.get();
  ASSERT_TRUE(fill->sprite);
  ASSERT_TRUE(screen->View()->baseImage->sprite);
  EXPECT_FLOAT_EQ(fill->fillAmount(), 0);
  Run(1.5f);
  EXPECT_NEAR(fill->fillAmount(), 0, 0.03);
  Run(1.0f);
  // 2.5 s have passed, which is 1 s into a fill lasting 2 s, so the amount is 0.5. The tolerance
  // of 0.03 allows 0.06 s of drift in the frame steps.
  EXPECT_NEAR(fill->fillAmount(), 0.5, 0.03);
  Run(1.0f);
  EXPECT_FLOAT_EQ(fill->fillAmount(), 1);
}

TEST_F(ProgressScreenTest, ACompletedRewardedAdGivesAndSelectsTheBrush) {
  inventory->GetItemData("Brush_2");
  std::vector<std::string> brushes;
  // Subscribed before the screen opens, so the list would also catch a brush change sent too
  // early, by the opening itself.
  bus->Subscribe<gameplay::ChangeBrushSignal>(
      [&](const gameplay::ChangeBrushSignal& s) { brushes.push_back(s.BrushID); });
  auto screen = Open<ProgressScreenPresenter>(Brush("Brush_2"));
  screen->View()->btnEarn->Press();
  Frames(5);
  EXPECT_EQ(adsWrapper->Places("rewarded"), std::vector<std::string>{"progress"});
  std::shared_ptr<playerdata::ScaffaItemData> item;
  ASSERT_TRUE(inventory->TryGetItemData("Brush_2", item));
  EXPECT_EQ(item->CurrentStatus, playerdata::ScaffaItemStatus::Owned);
  EXPECT_EQ(inventory->GetCurrentItemSelected("Brush"), std::optional<std::string>("Brush_2"));
  EXPECT_EQ(brushes, std::vector<std::string>{"Brush_2"});
  EXPECT_EQ(screen->GetScreenStatus(), screenflow::ScreenStatus::Closed);
  EXPECT_EQ(analyticsService->Custom("claim_brush").size(), 1u);
}

TEST_F(ProgressScreenTest, ASkippedAdGivesNothingAndCloseClosesWithoutAnAd) {
  // The rewarded ad now ends without completing. The screen must stay open after it, so that the
  // close button can still be pressed.
  adsWrapper->rewardedCompletes = false;
  auto screen = Open<ProgressScreenPresenter>(Brush("Brush_2"));
  screen->View()->btnEarn->Press();
  Frames(3);
  EXPECT_EQ(screen->GetScreenStatus(), screenflow::ScreenStatus::Opened);
  screen->View()->btnClose->Press();
  Frames(10);
  EXPECT_EQ(screen->GetScreenStatus(), screenflow::ScreenStatus::Closed);
  // The close button makes its own request under no_thanks. The rewarded request from btnEarn does
  // not appear in this list, which is read without naming a kind.
  EXPECT_EQ(adsWrapper->Places(), std::vector<std::string>{"no_thanks"});
  EXPECT_EQ(clickSounds->clicks, 0) << "this screen's buttons get no click sound from the base";
}

TEST_F(ProgressScreenTest, ABrushMissingFromTheItemTableKeepsTheScreenClosed) {
  // Goes to the manager directly because this opening is expected to fail. The error is kept in
  // the task and comes out only when Result is read, so completion is checked first.
  auto opening = manager->OpenScreen<ProgressScreenPresenter, ProgressScreenModel>(Brush("No_Such_Brush"));
  Frames(10);
  ASSERT_TRUE(opening.IsCompleted());
  EXPECT_ANY_THROW(opening.Result());
}

}  // namespace
}  // namespace gamescreens::testkit
