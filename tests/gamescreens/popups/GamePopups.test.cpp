/*
 * Drives the no-internet, settings and special level popups through the shared screens world and
 * reads the results from their views. Most tests open a popup, move the clock by a chosen amount
 * and then check status, texts and time scale. The no-internet popup holds the time scale at 0
 * while it is open, so its animation and its reconnect timer have to advance without scaled time.
 */
#include "gamescreens/popups/GamePopups.h"

#include <chrono>
#include <thread>

#include "tests/gamescreens/support/ScreensWorld.h"

namespace gamescreens::testkit {
namespace {

class PopupTest : public ScreensWorld {
 protected:
  static float Alpha(NoInternetPopupView* v) { return v->contentCanvasGroup->alpha; }
  static float Scale(NoInternetPopupView* v) { return v->transform()->localScale().x; }
};

TEST_F(PopupTest, ThePopupBaseOpensAndClosesInAThirdOfASecondOfRealTimeWhileTimeIsStopped) {
  // The task is kept and not awaited, so the test can look at the popup while it is still opening.
  auto opening = manager->OpenScreen<NoInternetPopupPresenter>();
  Frames(2);
  EXPECT_EQ(platform::Time::timeScale(), 0) << "the popup stops the game's time";
  Run(0.35f);
  ASSERT_TRUE(opening.IsCompleted());
  auto popup = opening.Result();
  NoInternetPopupView* v = popup->View();
  EXPECT_FLOAT_EQ(Scale(v), 1);
  EXPECT_FLOAT_EQ(Alpha(v), 1);
  EXPECT_TRUE(v->ViewRoot()->blocksRaycasts);

  auto closing = popup->CloseViewAsync();
  // No frame runs between the close call and these two checks: input is blocked and time is given
  // back at once, and only the fade takes time.
  EXPECT_FALSE(v->ViewRoot()->blocksRaycasts) << "touches are ignored from the start of the close";
  EXPECT_EQ(platform::Time::timeScale(), 1);
  Run(0.15f);
  EXPECT_GT(Alpha(v), 0);
  Run(0.25f);
  EXPECT_TRUE(closing.IsCompleted());
  EXPECT_NEAR(Scale(v), 1.1f, 1e-4);
  EXPECT_FLOAT_EQ(Alpha(v), 0);
}

TEST_F(PopupTest, ReconnectChecksFirstAfterNineTenthsOfASecondAndGivesUpAfterFive) {
  auto popup = Open<NoInternetPopupPresenter>();
  Run(0.4f);
  NoInternetPopupView* v = popup->View();
  popup->OnClickReconnect();
  EXPECT_EQ(v->buttonText->text, "Reconnecting");
  EXPECT_FALSE(v->reconnect->interactable());
  EXPECT_TRUE(v->connectingImage->gameObject()->activeSelf());
  // Time since the tap: 0.85 s is too early for a check, 0.95 s has started one, 4.95 s is still
  // trying, and 5.25 s is past the five second limit.
  Run(0.85f, 0.05f);
  EXPECT_EQ(popup->ChecksStarted(), 0);
  Run(0.1f, 0.05f);
  EXPECT_EQ(popup->ChecksStarted(), 1);
  Run(4.0f, 0.05f);
  EXPECT_EQ(v->buttonText->text, "Reconnecting");
  EXPECT_GE(popup->ChecksStarted(), 4);
  Run(0.3f, 0.05f);
  EXPECT_EQ(v->buttonText->text, "Reconnect");
  EXPECT_TRUE(v->reconnect->interactable());
  EXPECT_TRUE(v->connectErrorImage->gameObject()->activeSelf());
  // Giving up leaves the popup open, so the player can tap again.
  EXPECT_EQ(popup->GetScreenStatus(), screenflow::ScreenStatus::Opened);
}

TEST_F(PopupTest, ReconnectWhileOnlineClosesAtTheFirstCheckAndGivesTimeBack) {
  auto popup = Open<NoInternetPopupPresenter>();
  Run(0.4f);
  internet->online = true;
  popup->OnClickReconnect();
  Run(0.85f);
  EXPECT_EQ(popup->GetScreenStatus(), screenflow::ScreenStatus::Opened);
  // The check runs on a worker; give it wall-clock time on a busy machine.
  for (int i = 0; i < 400 && popup->GetScreenStatus() == screenflow::ScreenStatus::Opened; ++i) {
    // Each pass pairs a real sleep with a tiny frame. The worker gets up to two seconds or more,
    // while the simulated clock moves 0.4 s at most.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    Frames(1, 0.001f);
  }
  EXPECT_EQ(popup->GetScreenStatus(), screenflow::ScreenStatus::Closed);
  EXPECT_EQ(platform::Time::timeScale(), 1);
}

TEST_F(PopupTest, EveryWayOfClosingGivesTheGameItsTimeBack) {
  auto popup = Open<NoInternetPopupPresenter>();
  Run(0.4f);
  ASSERT_EQ(platform::Time::timeScale(), 0);
  Await(manager->CloseCurrentScreen());
  EXPECT_EQ(platform::Time::timeScale(), 1);
  Open<NoInternetPopupPresenter>();
  Run(0.4f);
  ASSERT_EQ(platform::Time::timeScale(), 0);
  // The first pointer is used after a second open, which relies on the manager handing out the
  // same presenter again.
  Await(popup->CloseViewAsync());
  EXPECT_EQ(platform::Time::timeScale(), 1);
}

TEST_F(PopupTest, SettingsTogglesFlipTheStoredValueOnceAndShowItAgainAtTheNextOpen) {
  auto popup = Open<SettingsPopupPresenter>();
  SettingsPopupView* v = popup->View();
  ASSERT_TRUE(settings->IsMusicOn());
  EXPECT_TRUE(v->tglMusic->isOn());
  // The settings are flipped and not assigned, so a handler that ran twice would leave music on.
  v->tglMusic->setIsOn(false);
  EXPECT_FALSE(settings->IsMusicOn());
  EXPECT_FALSE(v->tglMusic->isOn());
  v->tglHaptic->setIsOn(false);
  EXPECT_FALSE(settings->IsVibrationOn());
  EXPECT_TRUE(settings->IsSoundOn());
  v->btnClose->Press();
  Frames(10);
  EXPECT_EQ(popup->GetScreenStatus(), screenflow::ScreenStatus::Closed);
  settings->SetMusicOnOff();  // changed elsewhere while closed
  Open<SettingsPopupPresenter>();
  // The view pointer is from the first open, so this proves that opening again reads the settings
  // afresh: off by the toggle, then on by the flip.
  EXPECT_TRUE(v->tglMusic->isOn());
  EXPECT_FALSE(v->tglHaptic->isOn());
  EXPECT_EQ(clickSounds->clicks, 0) << "the settings popup skips the feature base's click binding";
}

TEST_F(PopupTest, TheSpecialLevelPopupOnlyCloses) {
  auto popup = Open<SpecialLevelPopupPresenter>();
  popup->View()->BtnPlayNow->Press();
  Frames(10);
  EXPECT_EQ(popup->GetScreenStatus(), screenflow::ScreenStatus::Closed);
  // The button closes the popup without asking for an ad, yet it does play the click sound.
  EXPECT_TRUE(adsWrapper->calls.empty());
  EXPECT_EQ(clickSounds->clicks, 1);
}

}  // namespace
}  // namespace gamescreens::testkit
