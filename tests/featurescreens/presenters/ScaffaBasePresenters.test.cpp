/*
 * Checks that a click on a bound button plays a sound and is tracked under its scene, view and
 * button, for screens and popups alike. The presenters reach the click sound and the analytics
 * through one shared utils object, which the fixture replaces with recorders writing to a common
 * order list. Tests build a view with named buttons, hand it to a presenter, press a button and
 * compare the recorded strings. The last test leaves the engine out and checks that the real
 * tracking class turns such calls into the right event objects.
 */
#include "featurescreens/presenters/ScaffaBasePresenters.h"

#include <gtest/gtest.h>

#include "analytics/core/Event.h"
#include "analytics/events/AnalyticEvents.h"
#include "featurescreens/presenters/FeatureAnalytics.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "screenflow/screens/UIScreenTransition.h"
#include "tests/featurescreens/support/FeatureTestKit.h"
#include "tests/support/EngineFixture.h"

namespace featurescreens::testkit {
namespace {

class HomeScreenView : public screenflow::BaseView {};
class ShopPopupView : public screenflow::BaseView {};

class HomeScreenPresenter : public ScaffaBaseScreenPresenter<HomeScreenView> {
 public:
  using ScaffaBaseScreenPresenter::ScaffaBaseScreenPresenter;
  // The presenters have no data to bind, so what the tests observe comes from the base class.
  platform::Task<void> BindData() override { co_return; }
};
class ShopPopupPresenter : public ScaffaBasePopupPresenter<ShopPopupView> {
 public:
  using ScaffaBasePopupPresenter::ScaffaBasePopupPresenter;
  platform::Task<void> BindData() override { co_return; }
};

class ScaffaPresenterTest : public ::testsupport::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    screenflow::SceneDirector::CurrentSceneName() = "1.MainScene";
    // The analytics and the sound append to the same list, which lets a test compare their order
    // and not only their counts.
    analytics = std::make_shared<RecordingAnalytics>(&order);
    sound = std::make_shared<RecordingClickSound>(&order);
    // The slot is static, so it is filled before a test creates a presenter and emptied in
    // TearDown.
    ScaffaBaseScreenUtils::Instance() = std::make_shared<ScaffaBaseScreenUtils>(analytics, sound);
    RegisterModules();
    scope = platform::Container::CreateRoot([](platform::ContainerBuilder& b) {
      foundation::SignalBusInstaller::RegisterSignalBus(b);
      foundation::SignalBusInstaller::DeclareSignal<screenflow::ScreenSelfDestroyedSignal>(b);
    });
    bus = scope->Resolve<foundation::SignalBus>();
    log = std::make_shared<playerdata::testkit::RecordingLog>();
  }
  void TearDown() override {
    ScaffaBaseScreenUtils::Instance() = nullptr;
    screenflow::SceneDirector::CurrentSceneName().clear();
    // The engine fixture is torn down while the container and its bus still exist; the scope is
    // disposed last.
    EngineFixture::TearDown();
    scope->Dispose();
  }
  template <class V>
  V* View(const char* name, std::vector<std::pair<const char*, bool>> buttons) {
    platform::GameObject* go = platform::GameObject::Create(name);
    go->AddComponent<platform::RectTransform>();
    go->AddComponent<platform::CanvasGroup>();
    go->AddComponent<screenflow::UIScreenTransition>();
    for (auto& [b, active] : buttons) {
      platform::GameObject* child = platform::GameObject::Create(b, go->transform());
      child->AddComponent<platform::RectTransform>();
      // Buttons are kept by name, so names must be unique within a test: a second button of the
      // same name would replace the first here.
      button[b] = child->AddComponent<platform::Button>();
      child->SetActive(active);
    }
    // The view component comes last, when its buttons already exist with their final active state.
    return go->template AddComponent<V>();
  }

  std::vector<std::string> order;
  std::shared_ptr<RecordingAnalytics> analytics;
  std::shared_ptr<RecordingClickSound> sound;
  std::shared_ptr<platform::Container> scope;
  std::shared_ptr<foundation::SignalBus> bus;
  std::shared_ptr<playerdata::testkit::RecordingLog> log;
  std::map<std::string, platform::Button*> button;
};

TEST_F(ScaffaPresenterTest, ClickPlaysTheSoundThenTracksSceneViewAndButton) {
  auto presenter = std::make_shared<HomeScreenPresenter>(bus, log);
  presenter->SetView(View<HomeScreenView>("Home", {{"btnX", true}}));
  button["btnX"]->Press();
  EXPECT_EQ(order, (std::vector<std::string>{"sound", "analytics"}));
  // The middle part is the view's class name; the object itself is called "Home". The whole reads
  // scene, slash, view class, bar, button.
  EXPECT_EQ(analytics->events, (std::vector<std::string>{"ButtonClick 1.MainScene/HomeScreenView|btnX"}));
}

TEST_F(ScaffaPresenterTest, OneUtilsObjectServesScreensAndPopups) {
  auto shared = ScaffaBaseScreenUtils::Instance();
  auto home = std::make_shared<HomeScreenPresenter>(bus, log);
  auto shop = std::make_shared<ShopPopupPresenter>(bus, log);
  EXPECT_EQ(ScaffaBaseScreenUtils::Instance(), shared);
  home->SetView(View<HomeScreenView>("Home", {{"btnPlay", true}}));
  shop->SetView(View<ShopPopupView>("Shop", {{"btnBuy", true}}));
  // Both presses go through the one instance, so the sound counts two clicks while the events
  // still name the view each came from.
  button["btnPlay"]->Press();
  button["btnBuy"]->Press();
  EXPECT_EQ(sound->clicks, 2);
  EXPECT_EQ(analytics->events, (std::vector<std::string>{"ButtonClick 1.MainScene/HomeScreenView|btnPlay",
                                                         "ButtonClick 1.MainScene/ShopPopupView|btnBuy"}));
}

TEST_F(ScaffaPresenterTest, InactiveButtonsAreNotBoundAndTheSceneNameIsReadAtTheClick) {
  auto presenter = std::make_shared<HomeScreenPresenter>(bus, log);
  presenter->SetView(View<HomeScreenView>("Home", {{"btnShown", true}, {"btnHidden", false}}));
  // Buttons are bound in SetView. Activating one afterwards does not bind it, so this press leaves
  // no event.
  button["btnHidden"]->gameObject()->SetActive(true);
  button["btnHidden"]->Press();
  EXPECT_TRUE(analytics->events.empty());
  // Changed after binding but before the press; a name stored while binding would still report
  // 1.MainScene.
  screenflow::SceneDirector::CurrentSceneName() = "2.OtherScene";
  button["btnShown"]->Press();
  EXPECT_EQ(analytics->events, (std::vector<std::string>{"ButtonClick 2.OtherScene/HomeScreenView|btnShown"}));
}

TEST_F(ScaffaPresenterTest, ViewWithoutButtonsBindsNothing) {
  auto presenter = std::make_shared<HomeScreenPresenter>(bus, log);
  presenter->SetView(View<HomeScreenView>("Home", {}));
  // A view without buttons is a normal case and must not produce a log line either.
  EXPECT_TRUE(log->lines.empty());
  EXPECT_TRUE(analytics->events.empty());
}

/// Keeps what reaches the analytics services.
class RecordingAnalyticServices : public analytics::IAnalyticServices {
 public:
  // Inside this class the method hides the type of the same name, so the type is written with its
  // namespace.
  analytics::UserProperties& UserProperties() override { return properties; }
  void Start() override {}
  // Holding the shared pointers keeps the events alive, so their concrete types can be examined
  // after the calls.
  void Track(std::shared_ptr<const analytics::IEvent> e) override { events.push_back(std::move(e)); }
  analytics::UserProperties properties{nullptr};
  std::vector<std::shared_ptr<const analytics::IEvent>> events;
};

TEST(AnalyticsFeatureTrackingTest, ClicksAndTimingsReachTheAnalyticsServicesAsTheirEvents) {
  auto services = std::make_shared<RecordingAnalyticServices>();
  AnalyticsFeatureTracking tracking(services);
  tracking.TrackButtonClick("1.MainScene/HomeScreenView", "btnX");
  tracking.TrackCustomEvent("GameLoadingTime", {{"timeMilis", 12}});
  ASSERT_EQ(services->events.size(), 2u);
  // The cast yields null for any other event type, so the assertion below checks the type before
  // the fields are read.
  auto click = std::dynamic_pointer_cast<const analytics::vadrix::ButtonClick>(services->events[0]);
  ASSERT_NE(click, nullptr);
  EXPECT_EQ(click->screen_name, "1.MainScene/HomeScreenView");
  EXPECT_EQ(click->name, "btnX");
  auto custom = std::dynamic_pointer_cast<const analytics::CustomEvent>(services->events[1]);
  ASSERT_NE(custom, nullptr);
  EXPECT_EQ(custom->EventName, "GameLoadingTime");
  ASSERT_TRUE(custom->EventProperties.has_value());
  const analytics::AnalyticValue* ms = custom->EventProperties->Find("timeMilis");
  ASSERT_NE(ms, nullptr);
  // The int 12 is stored as a long long; std::get throws if the value holds another alternative,
  // which would also fail the test.
  EXPECT_EQ(std::get<long long>(*ms), 12);
}

}  // namespace
}  // namespace featurescreens::testkit
