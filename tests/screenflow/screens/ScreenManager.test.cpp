/*
 * Follows screens through the manager from opening to closing, scene change and the end of the
 * scope, checking the list of active screens, the current one, their status and the signals fired.
 * A screen hides the one below it while a popup only overlaps it, and closing the top one brings
 * the one below back. A presenter and its view are loaded once and reused until a scene change,
 * the end of the scope or the destruction of the view drops them. Loads and transitions take
 * frames, so tests await them or step frames before looking at their effects.
 */
#include "screenflow/screens/ScreenManager.h"

#include <gtest/gtest.h>

#include "tests/screenflow/support/ScreenTestKit.h"

namespace screenflow::testkit {
namespace {

using ManagerTest = ScreenWorld;

// Shows where the manager has put a view: under the show, closed or overlay root.
platform::Transform* ParentOf(const std::shared_ptr<IScreenPresenter>& p) { return p->CurrentTransform()->parent(); }

TEST_F(ManagerTest, WorkedSequenceHomePopupThenAnotherScreen) {
  std::vector<std::string> current;
  // Subscribing delivers the present value at once, which is why the history compared at the end
  // begins with null.
  auto sub = manager->CurrentActiveScreen().Subscribe([&](const ScreenPresenterPtr& p) { current.push_back(Name(p)); });

  auto home = Opened<HomeScreenPresenter>();
  EXPECT_EQ(manager->ActiveScreens(), (std::vector<ScreenPresenterPtr>{home}));
  EXPECT_EQ(ParentOf(home), show);

  auto popup = Opened<RewardPopupPresenter>();
  EXPECT_EQ(manager->ActiveScreens(), (std::vector<ScreenPresenterPtr>{home, popup}));
  EXPECT_EQ(manager->CurrentActiveScreen().Value(), popup);
  EXPECT_EQ(home->GetScreenStatus(), ScreenStatus::Opened);  // a popup only overlaps
  EXPECT_EQ(home->record.overlaps, 1);
  EXPECT_FLOAT_EQ(home->View()->ViewRoot()->alpha, 1.f);

  signals.clear();
  Await(manager->CloseCurrentScreen());
  EXPECT_EQ(manager->ActiveScreens(), (std::vector<ScreenPresenterPtr>{home}));
  EXPECT_EQ(manager->CurrentActiveScreen().Value(), home);
  // Closing a popup fires popupHidden ahead of close; closing the shop further down fires only
  // close.
  EXPECT_EQ(signals, (std::vector<std::string>{"popupHidden:RewardPopupPresenter", "close:RewardPopupPresenter"}));
  EXPECT_EQ(ParentOf(popup), closed);

  auto shop = Opened<ShopScreenPresenter>();
  EXPECT_EQ(manager->ActiveScreens(), (std::vector<ScreenPresenterPtr>{home, shop}));
  EXPECT_EQ(home->GetScreenStatus(), ScreenStatus::Hide);  // a screen hides what was current
  EXPECT_FLOAT_EQ(home->View()->ViewRoot()->alpha, 0.f);
  EXPECT_FALSE(home->View()->ViewRoot()->blocksRaycasts);

  signals.clear();
  Await(manager->CloseCurrentScreen());
  Frames(5);  // home's open runs on its own
  // The manager hears the close first and reopens home inside it, so home's show reaches later subscribers
  // before the close does.
  EXPECT_EQ(signals, (std::vector<std::string>{"show:HomeScreenPresenter", "close:ShopScreenPresenter"}));
  EXPECT_EQ(home->GetScreenStatus(), ScreenStatus::Opened);
  EXPECT_EQ(manager->ActiveScreens(), (std::vector<ScreenPresenterPtr>{home}));
  // A close passes through null before the screen below becomes current again, while opening over
  // another screen changes straight from one to the next.
  EXPECT_EQ(current,
            (std::vector<std::string>{"null", "HomeScreenPresenter", "RewardPopupPresenter", "null",
                                      "HomeScreenPresenter", "ShopScreenPresenter", "null", "HomeScreenPresenter"}));
  // Ended by hand because the callback writes to a local vector.
  sub->Dispose();
}

TEST_F(ManagerTest, TwoOpensWhileLoadingGiveOneLoadAndOneShow) {
  // Keeps the first load in flight long enough for the second open to meet it.
  assets->latencyFrames = 3;
  auto a = manager->OpenScreen<HomeScreenPresenter>();
  auto b = manager->OpenScreen<HomeScreenPresenter>();
  // One entry for two requests: the second open joins the load already under way.
  EXPECT_EQ(manager->PendingCount(), 1u);
  auto pa = Await(a);
  auto pb = Await(b);
  ASSERT_TRUE(pa);
  EXPECT_EQ(pa, pb);
  EXPECT_EQ(assets->loads["HomeScreenView"], 1);
  EXPECT_EQ(show->childCount(), 1);
  // Each of the two opens binds, but only one of them shows the screen, hence two binds and one
  // show signal.
  EXPECT_EQ(pa->record.binds, 2);
  EXPECT_EQ(signals, std::vector<std::string>{"show:HomeScreenPresenter"});
  EXPECT_EQ(manager->PendingCount(), 0u);
  // Later opens reuse the presenter and view.
  Await(manager->OpenScreen<HomeScreenPresenter>());
  EXPECT_EQ(assets->loads["HomeScreenView"], 1);
  EXPECT_EQ(manager->LoadedCount(), 1u);
}

TEST_F(ManagerTest, SceneChangeClearsTheScreens) {
  auto home = Opened<HomeScreenPresenter>();
  auto shop = Opened<ShopScreenPresenter>();  // hides home
  auto popup = Opened<RewardPopupPresenter>();
  // Taken with all three open, because home was already disposed when the shop hid it. Only the
  // change after the signal counts.
  int homeDisposes = home->record.disposes, shopDisposes = shop->record.disposes;
  bus->Fire(StartLoadingNewSceneSignal{});
  EXPECT_TRUE(manager->ActiveScreens().empty());
  EXPECT_EQ(manager->CurrentActiveScreen().Value(), nullptr);
  EXPECT_EQ(manager->PreviousActiveScreen(), nullptr);
  EXPECT_EQ(manager->LoadedCount(), 0u);
  EXPECT_EQ(home->record.disposes, homeDisposes);      // hidden: disposed when it hid
  EXPECT_EQ(shop->record.disposes, shopDisposes + 1);  // open: disposed now
  // The popup was never hidden or closed before, so this is its first dispose.
  EXPECT_EQ(popup->record.disposes, 1);
  auto again = Await(manager->GetScreen<HomeScreenPresenter>());
  // The manager has forgotten the old presenter, so this request makes a new one and loads the
  // view a second time.
  EXPECT_NE(again, home);
  EXPECT_EQ(assets->loads["HomeScreenView"], 2);
}

TEST_F(ManagerTest, TheEndOfItsScopeReleasesEveryScreenItHolds) {
  // Presenters hold services that hold the manager: kept past the scope, they would never be freed.
  std::weak_ptr<IScreenPresenter> home = Opened<HomeScreenPresenter>();
  std::weak_ptr<IScreenPresenter> popup = Opened<RewardPopupPresenter>();
  // Leaves a load running, so that the scope ends while a request is still in flight.
  assets->latencyFrames = 3;
  auto loading = manager->GetScreen<ShopScreenPresenter>();
  ASSERT_EQ(manager->PendingCount(), 1u);
  // Without this, a pointer that had expired too early would let the checks below pass for the
  // wrong reason.
  ASSERT_FALSE(home.expired());
  platform::Object::Destroy(rootScope->gameObject());
  Frames(1);
  EXPECT_TRUE(manager->ActiveScreens().empty());
  EXPECT_EQ(manager->LoadedCount(), 0u);
  EXPECT_EQ(manager->PendingCount(), 0u);
  EXPECT_EQ(manager->CurrentActiveScreen().Value(), nullptr);
  EXPECT_TRUE(home.expired());
  EXPECT_TRUE(popup.expired());
  // Counted after the scope has ended, so a late load that still added its view would change the
  // number.
  const int views = show->childCount();
  Frames(5);  // the load still in flight ends in an error and keeps nothing
  ASSERT_TRUE(loading.IsCompleted());
  EXPECT_ANY_THROW(loading.Result());
  EXPECT_EQ(manager->LoadedCount(), 0u);
  EXPECT_EQ(show->childCount(), views);
}

TEST_F(ManagerTest, ClosingAScreenThatIsNotOnTop) {
  auto home = Opened<HomeScreenPresenter>();
  auto reward = Opened<RewardPopupPresenter>();
  auto overlayPopup = Opened<OverlayPopupPresenter>();
  EXPECT_EQ(ParentOf(overlayPopup), overlay);
  EXPECT_EQ(ParentOf(reward), show);
  // Reward lies between home and the overlay popup. Taking it out of the middle must leave the
  // current screen as it is.
  Await(reward->CloseViewAsync());
  EXPECT_EQ(manager->ActiveScreens(), (std::vector<ScreenPresenterPtr>{home, overlayPopup}));
  EXPECT_EQ(manager->CurrentActiveScreen().Value(), overlayPopup);
  EXPECT_EQ(ParentOf(reward), closed);
  EXPECT_EQ(overlayPopup->GetScreenStatus(), ScreenStatus::Opened);
}

TEST_F(ManagerTest, CloseAllClearsCurrentAtOnce) {
  auto home = Opened<HomeScreenPresenter>();
  auto reward = Opened<RewardPopupPresenter>();
  auto overlayPopup = Opened<OverlayPopupPresenter>();
  // Not awaited: the current value, the list and the status change within the call, while the
  // views reach the closed root over the following frames.
  manager->CloseAllScreen();
  EXPECT_EQ(manager->CurrentActiveScreen().Value(), nullptr);
  EXPECT_TRUE(manager->ActiveScreens().empty());
  for (ScreenPresenterPtr p : {ScreenPresenterPtr(home), ScreenPresenterPtr(reward), ScreenPresenterPtr(overlayPopup)})
    EXPECT_EQ(p->GetScreenStatus(), ScreenStatus::Closed);
  Frames(10);
  EXPECT_EQ(ParentOf(home), closed);
  EXPECT_EQ(ParentOf(overlayPopup), closed);
  // The closes that finish later must not bring back a screen below, as closing a single screen
  // would.
  EXPECT_EQ(manager->CurrentActiveScreen().Value(), nullptr);
}

TEST_F(ManagerTest, DestroyedViewIsForgottenAndMadeAnew) {
  auto home = Opened<HomeScreenPresenter>();
  platform::Object::Destroy(home->View()->gameObject());
  Frames(1);
  EXPECT_TRUE(manager->ActiveScreens().empty());
  EXPECT_EQ(manager->CurrentActiveScreen().Value(), home);  // unchanged until the next change
  // Home is still the current value but no longer a usable entry, so the open has to make a new
  // presenter instead of reusing one whose view is gone.
  auto again = Opened<HomeScreenPresenter>();
  EXPECT_NE(again, home);
  EXPECT_EQ(assets->loads["HomeScreenView"], 2);
}

TEST_F(ManagerTest, MissingTemplateFailsTheOpenAndALaterRequestTriesAgain) {
  auto open = manager->OpenScreen<MissingPopupPresenter, TextModel>(std::make_shared<TextModel>(TextModel{"x"}));
  for (int i = 0; i < 5 && !open.IsCompleted(); ++i) Frames();
  ASSERT_TRUE(open.IsFaulted());
  EXPECT_THROW(open.Result(), platform::AssetLoadError);
  // The failed load leaves no entry behind; a leftover one would pass the old failure on to the
  // next request.
  EXPECT_EQ(manager->PendingCount(), 0u);
  EXPECT_EQ(manager->LoadedCount(), 0u);
  // Supplies the missing template, so the same request can now succeed.
  assets->Add("MissingPopupView", ViewTemplate("MissingPopupView"));
  auto p = Await(manager->OpenScreen<MissingPopupPresenter, TextModel>(std::make_shared<TextModel>(TextModel{"y"})));
  ASSERT_TRUE(p);
  EXPECT_EQ(p->record.models, std::vector<std::string>{"y"});
}

TEST_F(ManagerTest, ReopeningAnOpenScreenBindsAgainWithoutSignals) {
  auto home = Opened<HomeScreenPresenter>();
  auto popup = Opened<RewardPopupPresenter>();
  signals.clear();
  // Home lies under the popup but still has the status Opened, so it is only bound once more and
  // the order stays as it was.
  Await(manager->OpenScreen<HomeScreenPresenter>());
  EXPECT_TRUE(signals.empty());
  EXPECT_EQ(home->record.binds, 2);
  EXPECT_EQ(manager->ActiveScreens(), (std::vector<ScreenPresenterPtr>{home, popup}));
}

TEST_F(ManagerTest, HiddenScreenOpenedAgainComesToTheTop) {
  auto home = Opened<HomeScreenPresenter>();
  auto shop = Opened<ShopScreenPresenter>();
  // Home is hidden by now, so this open moves it: home, shop becomes shop, home, and the shop is
  // hidden in its turn.
  Opened<HomeScreenPresenter>();
  EXPECT_EQ(manager->ActiveScreens(), (std::vector<ScreenPresenterPtr>{shop, home}));
  EXPECT_EQ(shop->GetScreenStatus(), ScreenStatus::Hide);
}

TEST_F(ManagerTest, ManualSetUpUsesTheViewUnderTheShowRootOrLogs) {
  // The copy gets the template's name, since the manager looks for the view by name under the show
  // root.
  platform::Object::Instantiate(*ViewTemplate("ShopScreenView"), show)->setName("ShopScreenView");
  auto scope = rootScope->GetContainer();
  auto shop = scope->Instantiate<ShopScreenPresenter>();
  bus->Fire(ManualInitScreenSignal{shop, true});
  Frames(1);
  EXPECT_TRUE(shop->HasView());
  // This set-up binds the presenter once but doesn't open it, so its status stays Closed.
  EXPECT_EQ(shop->record.binds, 1);
  EXPECT_EQ(shop->GetScreenStatus(), ScreenStatus::Closed);
  EXPECT_EQ(Await(manager->GetScreen<ShopScreenPresenter>()), shop);
  // The view was already in the scene, so nothing had to be loaded.
  EXPECT_EQ(assets->loads["ShopScreenView"], 0);
  // A second manual set-up of the class is dropped.
  auto other = scope->Instantiate<ShopScreenPresenter>();
  bus->Fire(ManualInitScreenSignal{other, false});
  EXPECT_FALSE(other->HasView());

  auto home = scope->Instantiate<HomeScreenPresenter>();
  // No HomeScreenView lies under the show root. The error is logged, yet the presenter is kept,
  // and the request below returns this same one.
  bus->Fire(ManualInitScreenSignal{home, false});
  EXPECT_TRUE(log->Has(foundation::LogLevel::ERROR,
                       "The HomeScreenView object may be not instantiated in the RootUICanvas!!!"));
  EXPECT_EQ(Await(manager->GetScreen<HomeScreenPresenter>()), home);
}

TEST_F(ManagerTest, ViewsStartTransparentAndTakeNoInput) {
  // GetScreen loads the view without opening it, so the group still has the values of a new view.
  auto home = Await(manager->GetScreen<HomeScreenPresenter>());
  auto* group = home->View()->ViewRoot();
  EXPECT_FLOAT_EQ(group->alpha, 0.f);
  EXPECT_FALSE(group->blocksRaycasts);
  int clicks = 0;
  auto* close = home->View()->transform()->Find("Close")->gameObject()->GetComponent<platform::Button>();
  close->onClick().Add([&] { ++clicks; });
  // The same point is clicked before and after the open. The first click must not reach the
  // button, the second must, so the total is 1.
  events->Click({500, 500});
  EXPECT_EQ(clicks, 0);
  Await(manager->OpenScreen<HomeScreenPresenter>());
  events->Click({500, 500});
  EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace screenflow::testkit

namespace screenflow::testkit {
namespace {

/// A screen that closes whatever was current when it shows.
class TakeoverScreenPresenter : public Recording<BaseScreenPresenter<LevelScreenView>> {
 public:
  using Recording::Recording;
  bool IsClosePrevious() const override { return true; }
};

TEST_F(ManagerTest, ClosePreviousScreenClosesTheOneBefore) {
  platform::TypeRegistry::Instance().RegisterModule("screenflow.tests.takeover", [](platform::TypeRegistry& r) {
    // The attribute names the template to load, which lets this presenter use the LevelScreenView.
    r.Register<TakeoverScreenPresenter>("TakeoverScreenPresenter")
        .Constructor<foundation::SignalBus, foundation::ILogService>()
        .Attribute(ScreenInfoAttribute("LevelScreenView"));
  });
  auto home = Opened<HomeScreenPresenter>();
  auto takeover = Opened<TakeoverScreenPresenter>();
  // Gives home's close a few frames to finish.
  Frames(5);
  EXPECT_EQ(home->GetScreenStatus(), ScreenStatus::Closed);
  // Home was closed rather than covered, so it gets no overlap call.
  EXPECT_EQ(home->record.overlaps, 0);
  EXPECT_EQ(manager->ActiveScreens(), (std::vector<ScreenPresenterPtr>{takeover}));
  // The closed home is not kept as the previous screen either.
  EXPECT_EQ(manager->PreviousActiveScreen(), nullptr);
}

TEST_F(ManagerTest, CloseAllAsyncWaitsForEveryClose) {
  auto home = Opened<HomeScreenPresenter>();
  auto popup = Opened<RewardPopupPresenter>();
  auto closing = manager->CloseAllScreenAsync();
  // Cleared within the call, while the closes themselves are still running.
  EXPECT_EQ(manager->CurrentActiveScreen().Value(), nullptr);
  EXPECT_FALSE(closing.IsCompleted());  // the outros play
  Await(closing);
  EXPECT_EQ(home->GetScreenStatus(), ScreenStatus::Closed);
  EXPECT_EQ(popup->GetScreenStatus(), ScreenStatus::Closed);
  // The move to the closed root is part of what the task waits for, so no extra frames are needed,
  // unlike after CloseAllScreen.
  EXPECT_EQ(ParentOf(home), closed);
}

}  // namespace
}  // namespace screenflow::testkit
