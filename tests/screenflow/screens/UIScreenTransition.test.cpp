/*
 * Checks how a playing intro or outro switches the event system off and gives it back, also when
 * the view is destroyed, switched off or overlapped midway. Presenters taken from the manager run
 * the transitions, and the last test builds a view by hand to play them from a sequence director.
 * Expected frame counts rest on steps of 0.1 s and on animations of 0.3 s unless a test serves
 * other lengths.
 */
#include "screenflow/screens/UIScreenTransition.h"

#include <gtest/gtest.h>

#include "platform/sequencer/PlayableDirector.h"
#include "platform/sequencer/SequenceAsset.h"
#include "tests/screenflow/support/ScreenTestKit.h"

namespace screenflow::testkit {
namespace {

using TransitionTest = ScreenWorld;

TEST_F(TransitionTest, InputIsOffExactlyWhileATransitionPlays) {
  auto home = Await(manager->GetScreen<HomeScreenPresenter>());
  std::vector<bool> enabled;
  auto open = home->OpenViewAsync();
  while (!open.IsCompleted()) {
    // Sampled before each step, so these entries stand for 0, 0.1 and 0.2 s, and the one added
    // after the loop for 0.3 s, when the intro is over.
    enabled.push_back(events->enabled());
    Frames();
  }
  enabled.push_back(events->enabled());
  // 0.3 s intro at 0.1 s frames: off from the start until the frame it ends.
  EXPECT_EQ(enabled, (std::vector<bool>{false, false, false, true}));
  Frames(3);
  EXPECT_TRUE(events->enabled());
  auto close = home->CloseViewAsync();
  EXPECT_FALSE(events->enabled());
  Await(close);
  EXPECT_TRUE(events->enabled());
}

TEST_F(TransitionTest, OutroRequestedDuringTheIntroCompletesAtOnce) {
  auto home = Await(manager->GetScreen<HomeScreenPresenter>());
  auto open = home->OpenViewAsync();
  Frames(1);
  auto* transition = home->View()->ScreenTransition();
  auto outro = transition->PlayOutroAnim();
  // An intro in progress wins: the outro is neither queued nor allowed to stop it, so its task has
  // nothing to wait for.
  EXPECT_TRUE(outro.IsCompleted());
  EXPECT_TRUE(transition->IsPlaying());  // the intro goes on
  EXPECT_FALSE(events->enabled());
  // So a close during the intro closes at once, without waiting for any outro.
  auto close = home->CloseViewAsync();
  EXPECT_TRUE(close.IsCompleted());
  EXPECT_EQ(home->GetScreenStatus(), ScreenStatus::Closed);
  Await(open);
  EXPECT_TRUE(events->enabled());
}

TEST_F(TransitionTest, ViewWithoutAnimationAssetsOpensAtOnceWithInputOn) {
  // Replaces the template that SetUp stored under this key, so it has to happen before GetScreen
  // loads the view.
  assets->Add("HomeScreenView", ViewTemplate("HomeScreenView", 0, 0));
  // Capturing starts before GetScreen, since both warnings are expected as soon as the view
  // exists, ahead of any open.
  platform::ConsoleCapture console;
  auto home = Await(manager->GetScreen<HomeScreenPresenter>());
  EXPECT_EQ(
      1, console.Count(platform::ConsoleLevel::Warning, "Intro Animation for HomeScreenView(Clone) is not available"));
  EXPECT_EQ(
      1, console.Count(platform::ConsoleLevel::Warning, "Outro animation for HomeScreenView(Clone) is not available"));
  auto open = home->OpenViewAsync();
  EXPECT_TRUE(open.IsCompleted());
  EXPECT_TRUE(events->enabled());
  EXPECT_EQ(1, console.Count(platform::ConsoleLevel::Log, "open screen view HomeScreenView(Clone)"));
  auto close = home->CloseViewAsync();
  EXPECT_TRUE(close.IsCompleted());
  EXPECT_FLOAT_EQ(home->View()->ViewRoot()->alpha, 0.f);
}

TEST_F(TransitionTest, UnlockedTransitionLeavesInputOn) {
  auto home = Await(manager->GetScreen<HomeScreenPresenter>());
  home->View()->ScreenTransition()->lockInput = false;
  auto open = home->OpenViewAsync();
  EXPECT_TRUE(events->enabled());
  Await(open);
}

TEST_F(TransitionTest, ViewDestroyedMidIntroGivesInputBack) {
  auto home = Await(manager->GetScreen<HomeScreenPresenter>());
  auto open = home->OpenViewAsync();
  EXPECT_FALSE(events->enabled());
  platform::Object::Destroy(home->View()->gameObject());
  // Two frames are 0.2 s, less than the 0.3 s intro, so input can't be back just because the intro
  // ran out.
  Frames(2);
  EXPECT_TRUE(events->enabled());
}

TEST_F(TransitionTest, InputComesBackOnlyWhenTheLastOverlappingTransitionEnds) {
  assets->Add("RewardPopupView", ViewTemplate("RewardPopupView", 0.8f, 0.3f));
  auto home = Await(manager->GetScreen<HomeScreenPresenter>());
  auto popup = Await(manager->GetScreen<RewardPopupPresenter>());
  auto openPopup = popup->OpenViewAsync();
  auto openHome = home->OpenViewAsync();
  // After 0.5 s the 0.3 s home intro is over and the 0.8 s popup intro is not, so the end of the
  // first must not switch input on for both.
  Frames(5);
  ASSERT_TRUE(openHome.IsCompleted());
  EXPECT_TRUE(popup->View()->ScreenTransition()->IsPlaying());
  EXPECT_FALSE(events->enabled()) << "the popup's intro still plays";
  Await(openPopup);
  EXPECT_TRUE(events->enabled());
}

TEST_F(TransitionTest, ViewSwitchedOffMidIntroGivesInputBack) {
  auto home = Await(manager->GetScreen<HomeScreenPresenter>());
  auto open = home->OpenViewAsync();
  EXPECT_FALSE(events->enabled());
  home->View()->gameObject()->SetActive(false);
  // No frame is stepped: switching the object off must release input within the call.
  EXPECT_TRUE(events->enabled());
}

TEST_F(TransitionTest, IntroStartedByTheEndOfAnOutroKeepsInputOff) {
  // Closing the top screen reopens the hidden one from inside the outro's completion: its intro must
  // still find input off once the outro has given input back.
  auto home = Opened<HomeScreenPresenter>();
  auto shop = Opened<ShopScreenPresenter>();
  // Opening the shop has to have hidden home, or closing the shop would have nothing to reopen.
  ASSERT_EQ(home->GetScreenStatus(), ScreenStatus::Hide);
  auto close = shop->CloseViewAsync();
  while (!close.IsCompleted()) Frames();
  EXPECT_EQ(home->GetScreenStatus(), ScreenStatus::Opened);
  EXPECT_TRUE(home->View()->ScreenTransition()->IsPlaying());
  EXPECT_FALSE(events->enabled());
  Await(home->OpenViewAsync());
  Frames(4);
  EXPECT_TRUE(events->enabled());
}

TEST_F(TransitionTest, IntroRunsOnUnscaledTime) {
  auto home = Await(manager->GetScreen<HomeScreenPresenter>());
  // On scaled time the intro would never advance now. It needs 3 frames, and the limit of 10
  // bounds the wait if it stalls.
  platform::Time::setTimeScale(0);
  Await(home->OpenViewAsync(), 10);
}

TEST_F(TransitionTest, SequenceDirectorsPlayTheIntroAndOutro) {
  // SetUp registers the UI, screenflow and view components but not the director, and it empties
  // the registry each time.
  platform::PlayableDirector::Register(platform::ComponentRegistry::Instance());
  auto go = platform::GameObject::Create("DirectorView", show);
  // Kept inactive until the components are added and both references are set, so that waking finds
  // them in place.
  go->SetActive(false);
  go->AddComponent<platform::RectTransform>();
  go->AddComponent<platform::CanvasGroup>();
  auto* director = go->AddComponent<platform::PlayableDirector>();
  director->playableAsset = platform::SequenceAsset::Parse(R"({"name": "Intro", "duration": 0.3, "tracks": []})");
  director->timeUpdateMode = platform::DirectorUpdateMode::GameTime;  // the transition makes it unscaled
  auto* anim = go->AddComponent<DirectorScreenAnimation>();
  auto* transition = go->AddComponent<UIScreenTransition>();
  // The sequence has no tracks and serves both directions, so the alpha of 0 at the end comes from
  // closing the view and not from the animation.
  transition->introAnimation = platform::Ref<IScreenAnimation>(anim);
  transition->outroAnimation = platform::Ref<IScreenAnimation>(anim);
  auto* view = go->AddComponent<HomeScreenView>();
  go->SetActive(true);
  EXPECT_FALSE(anim->IsPlaying());  // play-on-awake is switched off
  EXPECT_EQ(director->timeUpdateMode, platform::DirectorUpdateMode::UnscaledGameTime);

  platform::Time::setTimeScale(0);
  auto open = view->Open();
  EXPECT_FALSE(events->enabled());
  Await(open, 10);
  EXPECT_TRUE(events->enabled());
  auto close = view->Close();
  EXPECT_FALSE(close.IsCompleted());
  Await(close, 10);
  EXPECT_FLOAT_EQ(view->ViewRoot()->alpha, 0.f);
}

}  // namespace
}  // namespace screenflow::testkit
