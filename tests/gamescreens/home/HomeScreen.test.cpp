/*
 * Drives the home screen through its buttons, signals and awaited asks, and checks its labels, ad
 * requests, sounds and analytics. Button presses go through the ad fake, and the action follows in
 * its callback whether or not an ad was shown. Level changes arrive as signals, or are set
 * directly in the level data where only the number matters. The colour picker and the complete
 * button are tasks that a press finishes and a token can cancel, so those tests start the task,
 * act on the view and then await it.
 */
#include "gamescreens/home/HomeScreen.h"

#include "gamescreens/gallery/GallerySelectScreen.h"
#include "gamescreens/home/GameplayScreens.h"
#include "gamescreens/popups/GamePopups.h"
#include "gamescreens/shop/ShopScreen.h"
#include "platform/core/Time.h"
#include "platform/sequencer/PlayableDirector.h"
#include "playerdata/signals/ScaffaSignals.h"
#include "tests/gamescreens/support/ScreensWorld.h"

namespace gamescreens::testkit {
namespace {

class HomeScreenTest : public ScreensWorld {
 protected:
  // Fetches the presenter and lets two frames pass, so that its start-up work is over before a
  // test touches the view.
  std::shared_ptr<HomeScreenPresenter> Home() {
    auto home = Get<HomeScreenPresenter>();
    Frames(2);
    return home;
  }
  void SetLevel(int level) { data.levelData->CurrentLevel = level; }
  // A null component counts as hidden, and so does one below an inactive parent. A button hidden
  // together with its group is therefore not reported as shown.
  static bool Shown(platform::Component* c) { return c && c->gameObject()->activeInHierarchy(); }
};

struct MenuCase {
  const char* button;
  const char* placement;
  const char* opens;  // presenter type, or "UndoSignal"
};

TEST_F(HomeScreenTest, MenuButtonsRequestTheirInterstitialAndActInItsCallback) {
  const MenuCase cases[] = {
      {"btnSetting", "btn_setting", "SettingsPopupPresenter"},
      {"btnShop", "btn_enter_shop", "ShopScreenPresenter"},
      {"btnGallery", "gallery_select", "GallerySelectScreenPresenter"},
      {"btnReplay", "btn_undo", "UndoSignal"},
  };
  auto home = Home();
  int undos = 0;
  bus->Subscribe<gameplay::UndoSignal>([&] { ++undos; });
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    // The fake keeps its calls from case to case, and each case expects exactly one placement.
    adsWrapper->calls.clear();
    HomeScreenView* v = home->View();
    // A name that matches none of the three comparisons falls through to btnReplay, so a new case
    // for another button needs a branch here.
    platform::Button* b = std::string(c.button) == "btnSetting"   ? v->btnSetting.get()
                          : std::string(c.button) == "btnShop"    ? v->btnShop.get()
                          : std::string(c.button) == "btnGallery" ? v->btnGallery.get()
                                                                  : v->btnReplay.get();
    const int undosBefore = undos;
    b->Press();
    Frames(20);
    ASSERT_EQ(adsWrapper->Places(), std::vector<std::string>{c.placement});
    if (std::string(c.opens) == "UndoSignal") {
      EXPECT_EQ(undos, undosBefore + 1);
    } else {
      auto current = manager->CurrentActiveScreen().Value();
      ASSERT_TRUE(current);
      EXPECT_EQ(screenflow::RuntimeTypeName(*current), c.opens);
      // Closes what the button opened, so the next case starts from the home screen again.
      Await(manager->CloseCurrentScreen());
      Frames(10);
    }
  }
  // The undo carries the level being played.
  auto undo = analyticsService->Custom("undo");
  ASSERT_EQ(undo.size(), 1u);
  EXPECT_EQ(IntOf(undo[0], "level"), 1);
  // The creative button is hidden for the life of the view.
  EXPECT_FALSE(home->View()->btnCreative->gameObject()->activeSelf());
}

TEST_F(HomeScreenTest, AnUnavailableAdStillActs) {
  auto home = Home();
  adsWrapper->interstitialShown = false;
  int undos = 0;
  bus->Subscribe<gameplay::UndoSignal>([&] { ++undos; });
  // No frame passes between the click and the check, so the undo has to come directly from the
  // ad's callback.
  home->OnClickBtnReplay();
  EXPECT_EQ(undos, 1);
}

class LongTableTest : public HomeScreenTest {
 protected:
  // Thirty rows, so that level 31 is the first one past the end. The pictures cycle through
  // Level_1 to Level_9: row 8 uses 8 % 9 + 1 = 9 and row 9 starts again at 1. Row 2 names a
  // picture that cannot be loaded.
  void Configure() override {
    std::string csv = "Level,TemplateName,Description,Rewards,AltReward\n";
    for (int i = 1; i <= 30; ++i)
      csv += std::to_string(i) + "," +
             (i == 2 ? std::string("Missing_Picture") : "Level_" + std::to_string(i % 9 + 1)) + ",Row " +
             std::to_string(i) + ",,\n";
    data.levels = std::make_shared<playerdata::ScaffaLevelBlueprint>();
    data.levels->DeserializeFromCsv(csv);
  }
};

TEST_F(LongTableTest, LevelsPastTheTableWrapToItsStartUnderTheirOwnTitle) {
  auto home = Home();
  // Level 31 wraps to row (31 - 1) % 30 + 1 = 1. Only the row is wrapped, so the title keeps the
  // real number.
  bus->Fire(playerdata::LevelStartedSignal(31));
  Frames(5);
  EXPECT_EQ(home->View()->txtLevel->text, "Level 31");
  EXPECT_EQ(home->View()->txtDescriptionLevel->text, "Row 1");
  EXPECT_TRUE(home->View()->imgDescriptionLevel->sprite);
  EXPECT_TRUE(home->View()->imgEmojiLevel->sprite);
}

TEST_F(LongTableTest, ARowWithAMissingPictureClearsTheRequirementAndKeepsTheTitle) {
  auto home = Home();
  // Level 1 loads first so that there are sprites on the view. Otherwise the test could not tell a
  // cleared picture from one that was never set, or a kept emoji from a missing one.
  bus->Fire(playerdata::LevelStartedSignal(1));
  Frames(5);
  bus->Fire(playerdata::LevelStartedSignal(2));
  Frames(5);
  EXPECT_EQ(home->View()->txtLevel->text, "Level 2");
  EXPECT_EQ(home->View()->txtDescriptionLevel->text, "");
  EXPECT_FALSE(home->View()->imgDescriptionLevel->sprite);
  EXPECT_TRUE(home->View()->imgEmojiLevel->sprite) << "the emoji keeps the previous level's sprite";
}

TEST_F(HomeScreenTest, AnEmptyLevelTableLeavesTheTitleAndNoRequirement) {
  // A header alone leaves no rows to wrap to. The title can still be written because it needs only
  // the level number in the signal.
  data.levels->DeserializeFromCsv("Level,TemplateName,Description,Rewards,AltReward\n");
  auto home = Home();
  bus->Fire(playerdata::LevelStartedSignal(4));
  Frames(5);
  EXPECT_EQ(home->View()->txtLevel->text, "Level 4");
  EXPECT_EQ(home->View()->txtDescriptionLevel->text, "");
}

struct HintCase {
  int level;
  int correctIndex;
  int picked;
  bool hint;    // the hand shows on the correct button
  int tracked;  // "tut_complete" events after the pick
  int correct;  // its "correct" value
};

TEST_F(HomeScreenTest, HandHintAndTutorialEventFollowTheLevel) {
  // Levels 3 and 1 show the hint and track the pick, while level 4 does neither. The second row
  // picks button 2 although 0 is right, so its event is still sent but with correct 0.
  const HintCase cases[] = {
      {3, 1, 1, true, 1, 1},
      {1, 0, 2, true, 1, 0},
      {4, 2, 2, false, 0, 0},
  };
  auto home = Home();
  int step = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    SetLevel(c.level);
    // Only the events are cleared for each case. Sounds and haptics add up, which is why three of
    // each are expected at the end.
    analyticsService->events.clear();
    const std::vector<platform::Color> colors{{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    auto pick = home->OpenColorPickerAsync(colors, c.correctIndex, {});
    auto buttons = home->BtnColors();
    for (int i = 0; i < 3; ++i) {
      EXPECT_TRUE(Shown(buttons[static_cast<std::size_t>(i)]->Button.get()));
      EXPECT_EQ(buttons[static_cast<std::size_t>(i)]->IsHandHintActive(), c.hint && i == c.correctIndex);
      EXPECT_EQ(buttons[static_cast<std::size_t>(i)]->Color(), colors[static_cast<std::size_t>(i)]);
    }
    buttons[static_cast<std::size_t>(c.picked)]->Button->Press();
    const platform::Color chosen = Await(pick);
    ++step;
    EXPECT_EQ(chosen, colors[static_cast<std::size_t>(c.picked)]);
    // The step goes on counting across the cases, 1, 2 and 3, although the level changes from 3 to
    // 1 to 4. The tracked event carries the same number.
    EXPECT_EQ(home->CurrentColorStep(), step);
    for (auto* b : buttons) EXPECT_FALSE(Shown(b->Button.get()));
    auto events = analyticsService->Custom("tut_complete");
    ASSERT_EQ(static_cast<int>(events.size()), c.tracked);
    if (c.tracked) {
      EXPECT_EQ(IntOf(events[0], "level"), c.level);
      EXPECT_EQ(IntOf(events[0], "step"), step);
      EXPECT_EQ(IntOf(events[0], "correct"), c.correct);
    }
  }
  EXPECT_EQ(audio->sounds, (std::vector<std::string>{"pen_change", "pen_change", "pen_change"}));
  EXPECT_EQ(haptics->played, 3);
}

TEST_F(HomeScreenTest, TheHandHintIsTheTutorialHandBobbingOverTheCorrectButtonEvenWithTheGameStopped) {
  auto home = Home();
  SetLevel(2);
  // Stops scaled time, so the hand can move only if its director runs on real time.
  platform::Time::setTimeScale(0);
  auto pick = home->OpenColorPickerAsync({{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}}, 2, {});
  ButtonColor* correct = home->BtnColors()[2];
  ASSERT_TRUE(correct->IsHandHintActive());
  platform::PlayableDirector* director = correct->HandTutorial();
  ASSERT_TRUE(director && director->playableAsset);
  EXPECT_EQ(director->state(), platform::PlayState::Playing);
  auto* hand = correct->handHint->transform()->Find("Hand");
  ASSERT_TRUE(hand);
  auto* image = hand->GetComponent<platform::Image>();
  ASSERT_TRUE(image && image->sprite) << "the tutorial hand sprite, not a glyph";
  auto* rect = hand->GetComponent<platform::RectTransform>();
  const float rest = rect->anchoredPosition().y;
  float lowest = rest;
  for (int i = 0; i < 10; ++i) {
    Frames(1);
    // Keeps the lowest point seen, because the hand may already be on its way up when the ten
    // frames, about 0.17 s, are over.
    lowest = std::min(lowest, rect->anchoredPosition().y);
  }
  EXPECT_LT(lowest, rest - 20) << "the hand moves down towards its button on real time";
  Run(0.6f);
  EXPECT_GT(rect->anchoredPosition().y, lowest) << "and back up: it loops";
  correct->Button->Press();
  // Ends the pick that was opened for the hint, so that it isn't left waiting when the test
  // finishes.
  Await(pick);
  platform::Time::setTimeScale(1);
}

TEST_F(HomeScreenTest, ACancelledPickReachesTheCallerAndTheNextBindAfterALevelStartHidesTheButtons) {
  auto home = Home();
  platform::CancellationTokenSource cts;
  auto pick = home->OpenColorPickerAsync({{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}}, 0, cts.Token());
  Frames(2);
  cts.Cancel();
  Frames(2);
  ASSERT_TRUE(pick.IsCompleted());
  // Unlike the complete ask, which answers false, a cancelled pick has no colour to return and so
  // throws.
  EXPECT_THROW(pick.Result(), platform::OperationCanceledException);
  EXPECT_TRUE(Shown(home->BtnColors()[0]->Button.get())) << "left as they are until the next bind";
  bus->Fire(gameplay::ChangeStatusColorPickerSignal(true));
  // The buttons stayed visible after the cancel. It is this open, which binds the view again, that
  // must hide them.
  Await(home->OpenViewAsync());
  EXPECT_FALSE(Shown(home->BtnColors()[0]->Button.get()));
}

TEST_F(HomeScreenTest, CompleteAskIsTrueOnceAfterDonePaintAndFalseOnCancel) {
  auto home = Home();
  platform::Button* complete = home->View()->btnComplete.get();
  EXPECT_FALSE(Shown(complete));

  // Two clicks before the ad calls back: two requests, one confirmation.
  adsWrapper->holdInterstitials = true;
  auto ask = home->ShowAskForCompletePaintingAsync({});
  EXPECT_TRUE(Shown(complete));
  complete->Press();
  complete->Press();
  EXPECT_EQ(adsWrapper->Places(), (std::vector<std::string>{"done_paint", "done_paint"}));
  // The presses alone must not finish the ask. It waits for the ad's callback, which the fake is
  // still holding.
  Frames(3);
  EXPECT_FALSE(ask.IsCompleted());
  adsWrapper->Release();
  EXPECT_TRUE(Await(ask));
  EXPECT_FALSE(Shown(complete));
  // Two callbacks were released, yet the sound is in the list once, so the second one changed
  // nothing.
  EXPECT_EQ(audio->sounds, std::vector<std::string>{"step_won"});
  EXPECT_EQ(haptics->last, VibrationPresetType::SoftImpact);

  // No ad to show: the callback still confirms.
  adsWrapper->holdInterstitials = false;
  adsWrapper->interstitialShown = false;
  auto noAd = home->ShowAskForCompletePaintingAsync({});
  complete->Press();
  EXPECT_TRUE(Await(noAd));

  platform::CancellationTokenSource cts;
  auto cancelled = home->ShowAskForCompletePaintingAsync(cts.Token());
  Frames(2);
  cts.Cancel();
  EXPECT_FALSE(Await(cancelled));
  // The button must disappear on cancel as well, or it would stay on screen with no ask behind it.
  EXPECT_FALSE(Shown(complete));
}

TEST_F(HomeScreenTest, TapToStartIsIgnoredWhileALevelLoads) {
  auto home = Home();
  int taps = 0;
  bus->Subscribe<gameplay::TapToStartSignal>([&] { ++taps; });
  gameManager->IsLoadingLevel = true;
  home->View()->btnTapToStart->Press();
  EXPECT_EQ(taps, 0);
  // The ignored tap must leave the button in place, so that the player can tap again once loading
  // is over.
  EXPECT_TRUE(Shown(home->View()->btnTapToStart.get()));
  gameManager->IsLoadingLevel = false;
  home->View()->btnTapToStart->Press();
  EXPECT_EQ(taps, 1);
  EXPECT_FALSE(Shown(home->View()->btnTapToStart.get()));
}

TEST_F(HomeScreenTest, TheGameplayBridgeReachesTheHomeScreen) {
  auto home = Home();
  GameplayScreens screens(manager);
  // The complete button is hidden while no ask is running, so the bridge has to find its object
  // without needing it to be visible.
  auto button = Await(screens.CompleteButtonObject());
  EXPECT_EQ(button.get(), home->View()->btnComplete->gameObject());
  EXPECT_TRUE(screens.IsPaintingScreen(*home));
  EXPECT_FALSE(screens.IsLevelCompleteScreen(*home));
}

}  // namespace
}  // namespace gamescreens::testkit
