/*
 * Pins what opening, closing and hiding do to a presenter: its status, the signals it fires, its
 * bind and dispose counts and the alpha of its view. A table walks a screen and a popup through
 * the operations; the tests after it cover intro timing, failed opens, models, ids and a lost
 * view. Presenters come from the manager in the Closed state and report through the fixture's
 * signal list, which is cleared before the step being measured.
 */
#include "screenflow/screens/ScreenPresenter.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/screenflow/support/ScreenTestKit.h"

namespace screenflow::testkit {
namespace {

using Presenter = std::shared_ptr<IScreenPresenter>;

class PresenterTest : public ScreenWorld {
 protected:
  // The counters live in the recording templates and not in the presenter interface, so the
  // concrete type has to be recovered first. A presenter of another type throws here, as its null
  // cast would otherwise be dereferenced.
  Record& RecordOf(const Presenter& p) {
    if (auto* s = dynamic_cast<HomeScreenPresenter*>(p.get())) return s->record;
    auto* popup = dynamic_cast<RewardPopupPresenter*>(p.get());
    if (!popup) throw std::logic_error("RecordOf: not a presenter of this test");
    return popup->record;
  }
  // Opens and closes are awaited, so frames run until they finish, while a hide takes effect
  // within the call. A name other than these three does nothing, so a misspelt row would silently
  // skip its step.
  void Do(const Presenter& p, const std::string& op) {
    if (op == "open")
      Await(p->OpenViewAsync());
    else if (op == "close")
      Await(p->CloseViewAsync());
    else if (op == "hide")
      p->HideView();
  }
};

TEST_F(PresenterTest, StatusAndSignalsForEveryOperation) {
  struct Case {
    bool popup;
    std::vector<std::string> setup;
    std::string op;
    ScreenStatus after;
    std::vector<std::string> signalsFired;
    // Change caused by `op` alone, not the total: closing after open and hide leaves two disposes,
    // of which the row counts one.
    int disposes;
  };
  const std::string S = "HomeScreenPresenter", P = "RewardPopupPresenter";
  // Hiding a presenter that was never opened still disposes it, and for a popup also fires
  // popupHidden, while hiding one already hidden does nothing. Where a popup fires two signals
  // their order counts: show before popupShowed, popupHidden before close.
  const std::vector<Case> cases = {
      {false, {}, "open", ScreenStatus::Opened, {"show:" + S}, 0},
      {false, {"open", "hide"}, "open", ScreenStatus::Opened, {"show:" + S}, 0},
      {false, {"open"}, "open", ScreenStatus::Opened, {}, 0},
      {false, {"open"}, "close", ScreenStatus::Closed, {"close:" + S}, 1},
      {false, {"open", "hide"}, "close", ScreenStatus::Closed, {"close:" + S}, 1},
      {false, {}, "close", ScreenStatus::Closed, {}, 0},
      {false, {"open"}, "hide", ScreenStatus::Hide, {}, 1},
      {false, {}, "hide", ScreenStatus::Hide, {}, 1},
      {false, {"open", "hide"}, "hide", ScreenStatus::Hide, {}, 0},
      {true, {}, "open", ScreenStatus::Opened, {"show:" + P, "popupShowed:" + P}, 0},
      {true, {"open", "hide"}, "open", ScreenStatus::Opened, {"show:" + P, "popupShowed:" + P}, 0},
      {true, {"open"}, "open", ScreenStatus::Opened, {}, 0},
      {true, {"open"}, "close", ScreenStatus::Closed, {"popupHidden:" + P, "close:" + P}, 1},
      {true, {"open", "hide"}, "close", ScreenStatus::Closed, {"popupHidden:" + P, "close:" + P}, 1},
      {true, {}, "close", ScreenStatus::Closed, {}, 0},
      {true, {"open"}, "hide", ScreenStatus::Hide, {"popupHidden:" + P}, 1},
      {true, {}, "hide", ScreenStatus::Hide, {"popupHidden:" + P}, 1},
      {true, {"open", "hide"}, "hide", ScreenStatus::Hide, {}, 0},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    // The test framework sets up the world for row 0 and tears down the last one, so each later
    // row only has to swap the old world for a new one.
    if (i > 0) {
      TearDown();
      SetUp();
    }
    Presenter p = c.popup ? Presenter(Await(manager->GetScreen<RewardPopupPresenter>()))
                          : Presenter(Await(manager->GetScreen<HomeScreenPresenter>()));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->GetScreenStatus(), ScreenStatus::Closed);
    for (auto& op : c.setup) Do(p, op);
    // The setup steps fire signals and move the counters too, so the list is emptied and both
    // baselines are taken after them.
    signals.clear();
    int disposesBefore = RecordOf(p).disposes;
    int bindsBefore = RecordOf(p).binds;
    Do(p, c.op);
    EXPECT_EQ(p->GetScreenStatus(), c.after) << "case " << i;
    EXPECT_EQ(signals, c.signalsFired) << "case " << i;
    EXPECT_EQ(RecordOf(p).disposes - disposesBefore, c.disposes) << "case " << i;
    // Every open binds, also one that finds the presenter already open.
    EXPECT_EQ(RecordOf(p).binds - bindsBefore, c.op == "open" ? 1 : 0) << "case " << i;
  }
}

/// Records the view's alpha in LateUpdate, to see whether the intro has begun by then.
struct LateProbe : platform::Behaviour {
  platform::Ref<platform::CanvasGroup> group;
  std::vector<float> alphas;
  // A view's alpha is never -1 here, so an unset group shows up as a failed comparison and not as
  // a closed view.
  void LateUpdate() override { alphas.push_back(group ? group->alpha : -1); }
};

TEST_F(PresenterTest, PopupIntroStartsOnlyAfterTheFramesLateUpdates) {
  auto popup = Await(manager->GetScreen<RewardPopupPresenter>());
  auto screen = Await(manager->GetScreen<HomeScreenPresenter>());
  auto* popupGroup = popup->View()->ViewRoot();
  auto* screenGroup = screen->View()->ViewRoot();

  auto opening = screen->OpenViewAsync();
  EXPECT_FLOAT_EQ(screenGroup->alpha, 1.f);  // a screen's intro starts right after its show signal

  auto* probe = platform::GameObject::Create("Probe")->AddComponent<LateProbe>();
  probe->group = platform::Ref<platform::CanvasGroup>(popupGroup);
  signals.clear();
  auto popping = popup->OpenViewAsync();
  EXPECT_EQ(signals, (std::vector<std::string>{"show:RewardPopupPresenter", "popupShowed:RewardPopupPresenter"}));
  EXPECT_FLOAT_EQ(popupGroup->alpha, 0.f);
  Frames(1);
  ASSERT_EQ(probe->alphas.size(), 1u);
  EXPECT_FLOAT_EQ(probe->alphas[0], 0.f);   // still closed during LateUpdate
  EXPECT_FLOAT_EQ(popupGroup->alpha, 1.f);  // opened after it, in the same frame
  Await(popping);
  Await(opening);
}

TEST_F(PresenterTest, PopupIntroWaitsForTheLastLateHookOfTheFrame) {
  auto popup = Await(manager->GetScreen<RewardPopupPresenter>());
  auto* popupGroup = popup->View()->ViewRoot();
  // A late hook ordered after the scheduler's own continuations at that point.
  std::vector<float> seen;
  // A higher order runs later within the same frame point, so this hook reads the alpha after the
  // scheduler has resumed what was waiting there. A probe in LateUpdate alone would miss an intro
  // that begins in between.
  auto hook = platform::FrameHooks::Instance().Add(
      platform::FramePoint::PostLateUpdate, [&] { seen.push_back(popupGroup->alpha); },
      platform::MainThreadScheduler::kHookOrder + 1);
  auto popping = popup->OpenViewAsync();
  Frames(1);
  // The hook refers to locals of this test, so it is removed before the assertion that could
  // return early, and before the last await runs more frames and adds samples.
  platform::FrameHooks::Instance().Remove(hook);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_FLOAT_EQ(seen[0], 0.f);            // not begun at any late hook
  EXPECT_FLOAT_EQ(popupGroup->alpha, 1.f);  // begun before the frame ends
  Await(popping);
}

TEST_F(PresenterTest, BindErrorLeavesStatusAndFiresNothing) {
  auto p = Await(manager->GetScreen<HomeScreenPresenter>());
  p->record.failBind = true;
  signals.clear();
  auto open = p->OpenViewAsync();
  Frames(1);
  ASSERT_TRUE(open.IsFaulted());
  EXPECT_THROW(open.Result(), std::runtime_error);
  EXPECT_EQ(p->GetScreenStatus(), ScreenStatus::Closed);
  EXPECT_TRUE(signals.empty());
  EXPECT_FLOAT_EQ(p->View()->ViewRoot()->alpha, 0.f);
  EXPECT_EQ(manager->CurrentActiveScreen().Value(), nullptr);
  // A later open starts over and succeeds.
  p->record.failBind = false;
  Await(p->OpenViewAsync());
  EXPECT_EQ(p->GetScreenStatus(), ScreenStatus::Opened);
  EXPECT_EQ(signals, std::vector<std::string>{"show:HomeScreenPresenter"});
}

TEST_F(PresenterTest, OpeningWithoutAViewChangesNothingAndThePreviousScreenStays) {
  auto home = Await(manager->GetScreen<HomeScreenPresenter>());
  Await(home->OpenViewAsync());
  auto popup = Await(manager->GetScreen<RewardPopupPresenter>());
  popup->SetView(nullptr);  // a manual set-up that found no view
  signals.clear();
  auto open = popup->OpenViewAsync();
  Frames(1);
  ASSERT_TRUE(open.IsFaulted());
  EXPECT_THROW(open.Result(), MissingViewError);
  EXPECT_EQ(popup->GetScreenStatus(), ScreenStatus::Closed);
  EXPECT_TRUE(signals.empty());
  EXPECT_EQ(manager->CurrentActiveScreen().Value(), home);
  EXPECT_EQ(home->GetScreenStatus(), ScreenStatus::Opened);
}

TEST_F(PresenterTest, ModelFormsKeepTheLastModelAndWarnWithoutOne) {
  auto p = Await(manager->GetScreen<MessagePopupPresenter>());
  Await(p->OpenView(nullptr));
  EXPECT_TRUE(log->Has(foundation::LogLevel::WARNING, "MessagePopupPresenter don't have Model!!!"));
  EXPECT_EQ(p->GetScreenStatus(), ScreenStatus::Opened);
  // With no model given yet, the popup opens but the model form of BindData is not called, which
  // matters as the recorder dereferences its argument.
  EXPECT_TRUE(p->record.models.empty());
  Await(p->CloseViewAsync());
  Await(p->OpenView(std::make_shared<TextModel>(TextModel{"first"})));
  Await(p->CloseViewAsync());
  // The null now falls back on the model of the earlier open, even across a close, so "first" is
  // bound a second time.
  Await(p->OpenView(nullptr));
  EXPECT_EQ(p->record.models, (std::vector<std::string>{"first", "first"}));
}

TEST_F(PresenterTest, ScreenIdIsSceneNameSlashViewTypeAndFixedAtSetView) {
  auto first = Await(manager->GetScreen<HomeScreenPresenter>());
  // SetUp empties the scene name, which leaves nothing before the slash.
  EXPECT_EQ(first->ScreenId(), "/HomeScreenView");
  SceneDirector::CurrentSceneName() = "1.MainScene";
  auto second = Await(manager->GetScreen<ShopScreenPresenter>());
  EXPECT_EQ(second->ScreenId(), "1.MainScene/ShopScreenView");
  EXPECT_EQ(first->ScreenId(), "/HomeScreenView");
}

TEST_F(PresenterTest, DestroyedViewIsAnnouncedWhateverTheStatus) {
  auto p = Opened<HomeScreenPresenter>();
  signals.clear();
  platform::Object::Destroy(p->View()->gameObject());
  Frames(1);
  EXPECT_EQ(signals, std::vector<std::string>{"destroyed:HomeScreenPresenter"});
  EXPECT_EQ(p->GetScreenStatus(), ScreenStatus::Opened);
  EXPECT_FALSE(p->HasView());
  // Opening a presenter without its view fails after its status changed.
  auto again = p->CloseViewAsync();
  // The close moves the status first and then fails on the lost view; an open without a view fails
  // before the status changes.
  EXPECT_TRUE(again.IsFaulted());
  EXPECT_EQ(p->GetScreenStatus(), ScreenStatus::Closed);
}

}  // namespace
}  // namespace screenflow::testkit
