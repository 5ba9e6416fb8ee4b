#include "featurescreens/services/ScaffaFeatureServices.h"

#include <gtest/gtest.h>

#include "featurescreens/module/FeatureScreensModule.h"
#include "featurescreens/stock/ScaffaStockPopups.h"
#include "platform/async/MainThreadScheduler.h"
#include "platform/core/Console.h"
#include "platform/core/Time.h"
#include "platform/data/PreferenceStore.h"
#include "platform/di/TypeRegistry.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/sdk/haptics/HapticsSimulator.h"
#include "platform/sdk/reachability/Reachability.h"
#include "platform/ui/Selectable.h"
#include "screenflow/widgets/AnimationButton.h"
#include "tests/featureservices/support/RecordingVibration.h"
#include "tests/playerdata/support/PlayerDataTestSupport.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/FakeScreenManager.h"
#include "tests/support/FakeScreenPresenter.h"
#include "tests/support/RecordingAudio.h"

namespace featurescreens::testkit {
namespace {

using platform::sdk::NetworkReachability;
using platform::sdk::Reachability;

/// A presenter without a view: enough to be shown, named and opened.
class FakePresenter : public testsupport::FakeScreenPresenter {
 public:
  FakePresenter() : FakeScreenPresenter("fake") {}
};
class HomeScreenPresenter : public FakePresenter {};
class ShopScreenPresenter : public FakePresenter {};
// Stand-ins for the stock popups, named as they are: the services compare the shown presenter's name.
class ScaffaConnectErrorPresenter : public FakePresenter {};
class ScaffaRateGamePopupPresenter : public FakePresenter {};

using Vibration = featureservices::testkit::RecordingVibration;
using Audio = testsupport::RecordingAudio;

class FeatureServicesTest : public ::testsupport::EngineFixture {
 protected:
  static void SetUpTestSuite() {
    UseFeatureScreens();
    platform::TypeRegistry::Instance().RegisterModule("tests.featurescreens.services", [](platform::TypeRegistry& r) {
      r.Register<FakePresenter>("FakePresenter").Namespace("tests").Abstract();
      r.Register<HomeScreenPresenter>("HomeScreenPresenter").Namespace("tests").Base<FakePresenter>();
      r.Register<ShopScreenPresenter>("ShopScreenPresenter").Namespace("tests").Base<FakePresenter>();
      r.Register<ScaffaConnectErrorPresenter>("ScaffaConnectErrorPresenter").Namespace("tests").Base<FakePresenter>();
      r.Register<ScaffaRateGamePopupPresenter>("ScaffaRateGamePopupPresenter").Namespace("tests").Base<FakePresenter>();
    });
  }
  void SetUp() override {
    EngineFixture::SetUp();
    platform::MainThreadScheduler::Install();
    // The start delays are measured in engine time, so each test begins with the clock reset.
    platform::Time::Reset();
    scope = platform::Container::CreateRoot([](platform::ContainerBuilder& b) {
      playerdata::testkit::DeclareSignals(b);
      foundation::SignalBusInstaller::DeclareSignal<screenflow::ScreenShowSignal>(b);
    });
    bus = scope->Resolve<foundation::SignalBus>();
    // One presenter per type. The services open the stock popup by its type; the stand-in answers for it.
    screens->answer = [this](platform::TypeId type) -> screenflow::ScreenPresenterPtr {
      if (type == platform::TypeId::Of<::featurescreens::ScaffaRateGamePopupPresenter>()) {
        if (!rate) rate = std::make_shared<ScaffaRateGamePopupPresenter>();
        // The popup's own show arrives while it is opening.
        bus->Fire(screenflow::ScreenShowSignal{rate});
        return rate;
      }
      // Any type other than the stock rating popup gets this presenter, so a test that cares which
      // screen was wanted must look at the recorded types and not at the result.
      if (!connect) connect = std::make_shared<ScaffaConnectErrorPresenter>();
      return connect;
    };
    // The controller shares `sessionData` with the tests, which choose the session by writing
    // OpenTime.
    sessions = std::make_shared<playerdata::ScaffaGameSessionDataController>(sessionData, bus);
    rating = std::make_shared<featureservices::ScaffaStoreRatingHandler>(
        std::make_shared<featureservices::DummyStoreRatingService>(
            std::make_shared<playerdata::testkit::RecordingLog>()),
        preferences);
  }
  void TearDown() override {
    // The reachability override is static and would otherwise carry over into the next test.
    Reachability::SetOverride(std::nullopt);
    scope->Dispose();
    platform::MainThreadScheduler::Instance().Reset();
    EngineFixture::TearDown();
  }
  void Show(const screenflow::ScreenPresenterPtr& p) { bus->Fire(screenflow::ScreenShowSignal{p}); }
  static void Seconds(float s, float dt = 0.1f) {
    // Adding 0.5 rounds to the nearest whole number of frames, so a quotient slightly below it
    // does not lose one: 29.5 s at 0.1 s gives 295 steps.
    for (int i = 0; i < static_cast<int>(s / dt + 0.5f); ++i) platform::Engine::Step(dt);
  }

  std::shared_ptr<platform::Container> scope;
  std::shared_ptr<foundation::SignalBus> bus;
  std::shared_ptr<testsupport::FakeScreenManager> screens = std::make_shared<testsupport::FakeScreenManager>();
  std::shared_ptr<ScaffaRateGamePopupPresenter> rate;
  std::shared_ptr<ScaffaConnectErrorPresenter> connect;
  std::shared_ptr<GameFeaturesSetting> settings = std::make_shared<GameFeaturesSetting>();
  std::shared_ptr<playerdata::ScaffaGameSessionData> sessionData =
      std::make_shared<playerdata::ScaffaGameSessionData>();
  std::shared_ptr<playerdata::ScaffaGameSessionDataController> sessions;
  std::shared_ptr<platform::InMemoryPreferenceStore> preferences =
      std::make_shared<platform::InMemoryPreferenceStore>();
  std::shared_ptr<featureservices::ScaffaStoreRatingHandler> rating;
};

// ---- no-internet popup service ----

TEST_F(FeatureServicesTest, NoInternetOpensInSessionTwoAfterThirtySecondsAndThreeFailures) {
  sessionData->OpenTime = 2;
  Reachability::SetOverride(NetworkReachability::NotReachable);
  ScaffaNoInternetService service(bus, settings, screens, sessions);
  service.Initialize();
  Show(std::make_shared<HomeScreenPresenter>());
  Seconds(29.5f);
  EXPECT_EQ(service.ContinuousNoInternetChecked(), 0) << "no check before 30 s";
  // Checks come about a second apart once the delay is over: one has failed shortly after 31.5 s,
  // two after 32.5 s and three after 33.5 s, when the popup is requested.
  Seconds(2.05f);
  EXPECT_EQ(service.ContinuousNoInternetChecked(), 1);
  Seconds(1.0f);
  EXPECT_EQ(screens->AskedCount("ScaffaConnectErrorPresenter"), 0);
  Seconds(1.0f);
  ASSERT_EQ(screens->AskedCount("ScaffaConnectErrorPresenter"), 1);
  ASSERT_NE(connect, nullptr);
  EXPECT_EQ(connect->opened, 1);
  // Opening the popup starts the count again from zero.
  EXPECT_EQ(service.ContinuousNoInternetChecked(), 0);
  // The popup's own show pauses the checks, so it does not open on top of itself.
  Show(connect);
  Seconds(5);
  EXPECT_EQ(screens->AskedCount("ScaffaConnectErrorPresenter"), 1);
  service.Dispose();
}

TEST_F(FeatureServicesTest, NoInternetCountResetsOnAReachableCheckAndNeverRunsInSessionOne) {
  sessionData->OpenTime = 2;
  // One long frame passes the delay before the service exists, so the checks can begin right after
  // the show.
  platform::Engine::Step(31.f);  // past the start delay
  Reachability::SetOverride(NetworkReachability::NotReachable);
  ScaffaNoInternetService service(bus, settings, screens, sessions);
  service.Initialize();
  Show(std::make_shared<HomeScreenPresenter>());
  Seconds(2.05f);
  EXPECT_EQ(service.ContinuousNoInternetChecked(), 2);
  // A single reachable check clears the two failures. The two that follow stay below three, while
  // a running total would have reached four and opened the popup.
  Reachability::SetOverride(NetworkReachability::ReachableViaLocalAreaNetwork);
  Seconds(1.0f);
  EXPECT_EQ(service.ContinuousNoInternetChecked(), 0);
  Reachability::SetOverride(NetworkReachability::NotReachable);
  Seconds(2.0f);
  EXPECT_EQ(screens->AskedCount("ScaffaConnectErrorPresenter"), 0);
  service.Dispose();

  sessionData->OpenTime = 1;
  ScaffaNoInternetService first(bus, settings, screens, sessions);
  first.Initialize();
  Show(std::make_shared<HomeScreenPresenter>());
  // Ten seconds would be enough for several checks, and the start delay is long past, so only the
  // session number keeps the count at zero.
  Seconds(10);
  EXPECT_EQ(first.ContinuousNoInternetChecked(), 0);
  first.Dispose();
}

// ---- rate-us prompt ----

struct RateCase {
  const char* name;
  int session;
  float secondsAfterStart;
  bool custom;
  std::vector<std::string> triggers;
  bool rated;
  bool shows;
};

class RateUsTable : public FeatureServicesTest, public ::testing::WithParamInterface<RateCase> {};

TEST_P(RateUsTable, DecidesWhetherAShowPrompts) {
  const RateCase& c = GetParam();
  sessionData->OpenTime = c.session;
  // The settings asset is read-only to the game; the test writes the object it owns.
  RateUsConfig& config = const_cast<RateUsConfig&>(settings->RateUsConfig());
  config.isCustomScreenTrigger = c.custom;
  config.screenTriggerIds = c.triggers;
  // Rating happens before the service is built, so the service has to learn of it from the shared
  // handler.
  if (c.rated) rating->LaunchStoreRating();
  ScaffaRateUsService service(bus, settings, sessions, screens, rating);
  service.Initialize();
  // The whole wait is one frame, and the show comes after it, so the prompt is decided at exactly
  // this time.
  platform::Engine::Step(c.secondsAfterStart);
  Show(std::make_shared<HomeScreenPresenter>());
  // Opening is asynchronous, so a frame passes before the requests are counted.
  platform::Engine::Step(0.1f);
  EXPECT_EQ(screens->AskedCount("ScaffaRateGamePopupPresenter"), c.shows ? 1 : 0);
  EXPECT_EQ(service.IsShownInCurrentSession(), c.shows);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, RateUsTable,
    ::testing::Values(RateCase{"FirstSessionNever", 1, 100, false, {}, false, false},
                      RateCase{"At59SecondsNo", 2, 59, false, {}, false, false},
                      RateCase{"At61SecondsYes", 2, 61, false, {}, false, true},
                      RateCase{"CustomTriggerWithAnEmptyListNever", 2, 61, true, {}, false, false},
                      RateCase{"CustomTriggerListed", 2, 61, true, {"HomeScreenPresenter"}, false, true},
                      RateCase{"CustomTriggerNotListed", 2, 61, true, {"ShopScreenPresenter"}, false, false},
                      RateCase{"RatedOffForGood", 3, 500, false, {}, true, false}),
    [](const ::testing::TestParamInfo<RateCase>& testInfo) { return std::string(testInfo.param.name); });

TEST_F(FeatureServicesTest, TheRateUsPromptNeverOpensTwiceInASession) {
  sessionData->OpenTime = 2;
  ScaffaRateUsService service(bus, settings, sessions, screens, rating);
  service.Initialize();
  platform::Engine::Step(61.f);
  // Two shows arrive before any frame has passed, then a third after the popup has opened;
  // together with the popup's own show these are the chances to open it twice.
  Show(std::make_shared<HomeScreenPresenter>());
  Show(std::make_shared<ShopScreenPresenter>());
  platform::Engine::Step(0.1f);
  Show(std::make_shared<HomeScreenPresenter>());
  EXPECT_EQ(screens->AskedCount("ScaffaRateGamePopupPresenter"), 1)
      << "neither the popup's own show while opening nor a later show may open it again";
  EXPECT_EQ(rate->opened, 1);
}

TEST_F(FeatureServicesTest, AScreenNameTwoClassesShareOpensNeitherUntilItsNamespaceIsGiven) {
  // The stock popup and this file's stand-in share the simple name.
  ASSERT_EQ(platform::TypeRegistry::Instance().FindByName("ScaffaRateGamePopupPresenter").size(), 2u);
  platform::ConsoleCapture console;
  // The simple name fits two registered types, so the call completes with null, asks the manager
  // for nothing and logs both full names.
  auto ambiguous = OpenScreenByName(*screens, "ScaffaRateGamePopupPresenter");
  platform::Engine::Step(0.1f);
  ASSERT_TRUE(ambiguous.IsCompleted());
  EXPECT_EQ(ambiguous.Result(), nullptr);
  EXPECT_TRUE(screens->asked.empty());
  EXPECT_EQ(console.Count(
                platform::ConsoleLevel::Error,
                "The ScaffaRateGamePopupPresenter screen is ambiguous (featurescreens.ScaffaRateGamePopupPresenter, "
                "tests.ScaffaRateGamePopupPresenter)"),
            1);

  struct Case {
    const char* name;
    platform::TypeId type;
  };
  // A full name picks either of the two classes, while a simple name is enough when just one class
  // has it.
  for (const Case& c :
       {Case{"featurescreens.ScaffaRateGamePopupPresenter",
             platform::TypeId::Of<::featurescreens::ScaffaRateGamePopupPresenter>()},
        Case{"tests.ScaffaRateGamePopupPresenter", platform::TypeId::Of<ScaffaRateGamePopupPresenter>()},
        Case{"ShopScreenPresenter", platform::TypeId::Of<ShopScreenPresenter>()}}) {
    SCOPED_TRACE(c.name);
    // Emptied for each case, so the comparison below sees one request only.
    screens->asked.clear();
    auto exact = OpenScreenByName(*screens, c.name);
    platform::Engine::Step(0.1f);
    ASSERT_TRUE(exact.IsCompleted());
    EXPECT_NE(exact.Result(), nullptr);
    // The recorded type is the real check, since the fake answers with a presenter whatever type
    // is asked for.
    EXPECT_EQ(screens->asked, std::vector<platform::TypeId>{c.type});
  }
  screens->asked.clear();
  // An unknown name fails in the same way as an ambiguous one, with null and an error, but with a
  // different message.
  auto missing = OpenScreenByName(*screens, "tests.NoSuchPresenter");
  platform::Engine::Step(0.1f);
  ASSERT_TRUE(missing.IsCompleted());
  EXPECT_EQ(missing.Result(), nullptr);
  EXPECT_EQ(console.Count(platform::ConsoleLevel::Error, "The tests.NoSuchPresenter screen does not exist"), 1);
  EXPECT_TRUE(screens->asked.empty());
}

// ---- button feedback ----

class ButtonFeedbackTest : public FeatureServicesTest {
 protected:
  platform::Button* AddButton(platform::Transform* parent, const char* name, bool active = true) {
    auto* go = platform::GameObject::Create(name);
    // Passing false keeps the local placement instead of preserving the world position.
    go->transform()->SetParent(parent, false);
    go->SetActive(active);
    return go->AddComponent<platform::Button>();
  }
  std::shared_ptr<HomeScreenPresenter> Presenter() {
    auto p = std::make_shared<HomeScreenPresenter>();
    // The view is a bare transform; the helper finds its buttons among the objects below it.
    p->view = platform::GameObject::Create("Screen")->transform();
    return p;
  }
  std::shared_ptr<Vibration> vibration = std::make_shared<Vibration>();
  std::shared_ptr<Audio> audio = std::make_shared<Audio>();
};

TEST_F(ButtonFeedbackTest, EveryButtonGetsOneListenerAndOnePressAnimationPerPresenter) {
  ScaffaButtonExperienceHelper helper(bus, vibration, audio, settings);
  helper.Initialize();
  auto presenter = Presenter();
  platform::Button* play = AddButton(presenter->view.get(), "Play");
  platform::Button* hidden = AddButton(presenter->view.get(), "Hidden", false);
  platform::Button* animated = AddButton(presenter->view.get(), "Animated");
  animated->gameObject()->AddComponent<screenflow::AnimationButton>();
  Show(presenter);
  // The second show of the same instance must add nothing: one listener per button, and one
  // animation even on the button that already had its own.
  Show(presenter);
  EXPECT_EQ(play->onClick().size(), 1u);
  // Inactive buttons are included here, so a button revealed later already gives feedback.
  EXPECT_EQ(hidden->onClick().size(), 1u);
  EXPECT_EQ(animated->gameObject()->GetComponents<screenflow::AnimationButton>().size(), 1u);
  EXPECT_NE(hidden->gameObject()->GetComponent<screenflow::AnimationButton>(), nullptr);
  // The presenter has been handled before, so a button added afterwards gets no listener at the
  // next show.
  platform::Button* late = AddButton(presenter->view.get(), "Late");
  Show(presenter);
  EXPECT_EQ(late->onClick().size(), 0u);

  // A new presenter instance of the same screen is handled again.
  auto again = Presenter();
  platform::Button* other = AddButton(again->view.get(), "Play");
  Show(again);
  EXPECT_EQ(other->onClick().size(), 1u);

  // One press gives one haptic and one sound, which would double if the second show had added
  // another listener.
  play->Press();
  EXPECT_EQ(vibration->played,
            (std::vector<featureservices::VibrationPresetType>{featureservices::VibrationPresetType::Selection}));
  EXPECT_EQ(audio->played, (std::vector<std::string>{"click_button"}));
}

TEST_F(ButtonFeedbackTest, SettingsAreReadAtClickTime) {
  // The simulator is shared by the process, so earlier haptics are cleared before any are counted.
  platform::sdk::HapticsSimulator::Reset();
  auto userSettings = std::make_shared<playerdata::ScaffaUserSettingData>();
  auto controller = std::make_shared<playerdata::ScaffaSettingDataController>(userSettings, nullptr);
  // The real service is used here because it is the one that reads the user's vibration setting
  // through the controller.
  auto realVibration = std::make_shared<featureservices::ScaffaVibrationService>(controller);
  ScaffaButtonExperienceHelper helper(bus, realVibration, audio, settings);
  helper.Initialize();
  auto presenter = Presenter();
  platform::Button* button = AddButton(presenter->view.get(), "Play");
  Show(presenter);

  // Changed after the buttons were bound; a value copied while binding would still vibrate.
  userSettings->IsVibrationEnable = false;
  button->Press();
  EXPECT_EQ(audio->played.size(), 1u) << "vibration off plays only the sound";
  EXPECT_TRUE(platform::sdk::HapticsSimulator::Current().Played().empty());

  userSettings->IsVibrationEnable = true;
  settings->clickButtonSound = "";
  button->Press();
  EXPECT_EQ(audio->played.size(), 1u) << "an empty sound key plays only the haptic";
  // The first press added a sound and no haptic, the second a haptic and no sound, so both totals
  // end at one.
  EXPECT_EQ(platform::sdk::HapticsSimulator::Current().Played().size(), 1u);
}

TEST_F(ButtonFeedbackTest, NoPressAnimationWhenTheSettingIsOff) {
  settings->enableScaleAnimationOnCLicked = false;
  ScaffaButtonExperienceHelper helper(bus, vibration, audio, settings);
  helper.Initialize();
  auto presenter = Presenter();
  platform::Button* button = AddButton(presenter->view.get(), "Play");
  Show(presenter);
  EXPECT_EQ(button->gameObject()->GetComponent<screenflow::AnimationButton>(), nullptr);
  // The setting governs the animation alone; the click listener for sound and haptics is still
  // added.
  EXPECT_EQ(button->onClick().size(), 1u);
}

}  // namespace
}  // namespace featurescreens::testkit
