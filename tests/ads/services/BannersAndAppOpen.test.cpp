// Banners, collapsible banners and app-open ads through the wrapper, the ad-time services, the toast, the
// break-ads helper, and the ad settings read from bad input.

#include "ads/consent/Consent.h"
#include "platform/assets/AddressLoader.h"
#include "platform/assets/AssetCatalogue.h"
#include "platform/core/Console.h"
#include "platform/sdk/ads/Consent.h"
#include "platform/ui/Canvas.h"
#include "tests/ads/support/AdsWorld.h"
#include "tests/support/FakeScreenPresenter.h"

namespace ads::testkit {
namespace {

using platform::sdk::ShowOutcome;

class BannersTest : public AdsFixture {};

// Starts out as Opened, so putting it into the current-screen property stands for a screen that
// has finished opening.
class ShopScreenPresenter : public testsupport::FakeScreenPresenter {
 public:
  ShopScreenPresenter() : FakeScreenPresenter("Main/ShopScreenView", false) {
    status = screenflow::ScreenStatus::Opened;
  }
};
class ScaffaLoadingScreenPresenter : public ShopScreenPresenter {};
// Derives from the loading screen to check that the loading rule reaches subclasses, not just the
// one class.
class LoadingScreenPresenter : public ScaffaLoadingScreenPresenter {};

TEST_F(BannersTest, MediationBannerByDefaultAndNoRefresh) {
  AdsWorld w;
  std::vector<bool> states;
  w.bus->Subscribe<playerdata::ScaffaOnUpdateBannerStateSignal>(
      [&](const playerdata::ScaffaOnUpdateBannerStateSignal& s) { states.push_back(s.IsActive); });
  // The last argument false leaves the choice of banner open; with no remote switch set, that
  // choice is the mediation banner.
  w.wrapper->ShowBannerAd(320, 50, false);
  AdsWorld::Run(1);
  EXPECT_TRUE(w.Logged("orlavilog: InternalShowMediationBannerAd"));
  EXPECT_EQ(w.sim->CountOf("levelplay", "loadBanner"), 1);
  ASSERT_TRUE(w.sim->Banners().contains("levelplay"));
  EXPECT_TRUE(w.sim->Banners().at("levelplay").visible);
  EXPECT_EQ(states, std::vector<bool>{true});
  AdsWorld::Run(30);
  EXPECT_EQ(w.sim->CountOf("levelplay", "loadBanner"), 1);  // refresh interval 0: no refresh
  // Hiding acts at once, with no run in between, and reports the new state through the same signal
  // as showing did.
  w.wrapper->HideBannerAd();
  EXPECT_FALSE(w.sim->Banners().at("levelplay").visible);
  EXPECT_EQ(states, (std::vector<bool>{true, false}));
}

TEST_F(BannersTest, CollapsibleBannerWhenSwitchedOnAndMediationWhenForced) {
  WorldOptions o;
  // Remote values are given before the world is built, so the configuration already has them when
  // the first banner is asked for.
  o.remote = {{"enable_collapsible_banner", "true"}};
  AdsWorld w(o);
  w.wrapper->ShowBannerAd(320, 50, false);
  AdsWorld::Run(1);
  EXPECT_EQ(w.sim->CountOf("admob", "BannerView.LoadAd"), 1);
  EXPECT_TRUE(w.sim->Banners().at("admob.collapsible").visible);
  EXPECT_TRUE(
      w.Logged("orlavilog: ShowCollapsibleBannerAd refreshing: False, expandOnRefresh: False, useNewGuid: True"));
  // The argument true overrides the remote switch, which is still on: the mediation banner
  // replaces the collapsible one.
  w.wrapper->ShowBannerAd(320, 50, true);
  AdsWorld::Run(1);
  EXPECT_FALSE(w.sim->Banners().contains("admob.collapsible"));  // destroyed for the mediation banner
  EXPECT_TRUE(w.sim->Banners().at("levelplay").visible);
}

TEST_F(BannersTest, CollapsibleFallsBackToMediationAfterAFailedLoadOnce) {
  WorldOptions o;
  // The second key is what allows the mediation banner to step in after the failed load.
  o.remote = {{"enable_collapsible_banner", "true"}, {"enable_collapsible_banner_fallback", "true"}};
  AdsWorld w(o);
  AdsWorld::Run(0.5f);
  // Queued after start-up has run and right before the showing, so the failure falls on the
  // collapsible banner's load.
  w.sim->QueueLoad({false, 0.1f, "no collapsible"});
  w.wrapper->ShowBannerAd(320, 50, false);
  AdsWorld::Run(1);
  EXPECT_EQ(w.sim->CountOf("levelplay", "loadBanner"), 1);
  EXPECT_TRUE(w.Logged("orlavilog: InternalShowMediationBannerAd"));
  // The flag was used once: the next showing tries the collapsible banner again.
  const int collapsibleLoads = w.sim->CountOf("admob", "BannerView.LoadAd");
  w.wrapper->ShowBannerAd(320, 50, false);
  AdsWorld::Run(1);
  // Compared with the count taken just before, so the check holds however many loads the failed
  // attempt made.
  EXPECT_EQ(w.sim->CountOf("admob", "BannerView.LoadAd"), collapsibleLoads + 1);
}

TEST_F(BannersTest, CollapsibleRefreshWhenItsIntervalIsSet) {
  WorldOptions o;
  // The interval is in seconds: one load after 1 s, the second by 11 s. Hiding then ends the
  // cycle, since 12 more seconds, longer than an interval, add no third load.
  o.remote = {{"enable_collapsible_banner", "true"}, {"collapsible_banner_expand_on_refresh_interval", "10"}};
  AdsWorld w(o);
  w.wrapper->ShowBannerAd(320, 50, false);
  AdsWorld::Run(1);
  EXPECT_EQ(w.sim->CountOf("admob", "BannerView.LoadAd"), 1);
  AdsWorld::Run(10);
  EXPECT_EQ(w.sim->CountOf("admob", "BannerView.LoadAd"), 2);
  // A timed refresh is told apart from a first showing in the log: refreshing is True and no new
  // guid is asked for.
  EXPECT_TRUE(
      w.Logged("orlavilog: ShowCollapsibleBannerAd refreshing: True, expandOnRefresh: False, useNewGuid: False"));
  w.wrapper->HideBannerAd();
  AdsWorld::Run(12);
  EXPECT_EQ(w.sim->CountOf("admob", "BannerView.LoadAd"), 2);
}

TEST_F(BannersTest, HideDuringTheInitialisationWaitShowsNothing) {
  AdsWorld w;
  // The LevelPlay wrapper answers initialised at once; a service that does not shows the wait.
  struct Slow : IAdServices {
    // Stays false until the test sets it, which keeps the wrapper waiting for as long as the test
    // needs.
    bool ready = false;
    int shows = 0;
    std::string AdPlatform() const override { return "slow"; }
    bool IsAdsInitialized() override { return ready; }
    void ShowBannerAd(BannerAdsPosition, int, int) override { ++shows; }
    void HideBannedAd() override {}
    void DestroyBannerAd() override {}
    bool IsInterstitialAdReady(const std::string&) override { return false; }
    void ShowInterstitialAd(const std::string&) override {}
    bool IsRewardedAdReady(const std::string&) override { return false; }
    void ShowRewardedAd(const std::string&, std::function<void()>, std::function<void()>) override {}
  };
  auto slow = std::make_shared<Slow>();
  ScaffaAdServiceWrapper::Dependencies d;
  d.log = w.log;
  d.adServicesConfig = w.config;
  d.signalBus = w.bus;
  d.adServices = {slow};
  d.thirdPartiesConfig = w.thirdParties;
  // Built by hand on the world's log, bus and configuration, with the slow service as its only ad
  // service, so no other network can take the banner.
  ScaffaAdServiceWrapper wrapper(d);
  wrapper.ShowBannerAd(320, 50, false);
  AdsWorld::Run(0.5f);
  // The order matters: the showing is still waiting when the hide arrives, and only then does the
  // service become ready. The wait ends, finds the banner no longer wanted, logs that and never
  // calls the service.
  wrapper.HideBannerAd();
  slow->ready = true;
  AdsWorld::Run(0.5f);
  EXPECT_EQ(slow->shows, 0);
  EXPECT_TRUE(w.Logged("orlavilog: ShowBannerAd IsShowBannerAd False"));
}

TEST_F(BannersTest, ScreenStreamShowsTheBannerExceptIgnoredAndLoadingScreens) {
  // Registers the loading screens under their names, with the base relation between them, before
  // the world that watches the screens is created.
  platform::TypeRegistry::Instance().RegisterModule("ads-tests", [](platform::TypeRegistry& r) {
    r.Register<ScaffaLoadingScreenPresenter>("ScaffaLoadingScreenPresenter").Namespace("screenflow");
    r.Register<LoadingScreenPresenter>("LoadingScreenPresenter")
        .Namespace("gamescreens")
        .Base<ScaffaLoadingScreenPresenter>();
  });
  WorldOptions o;
  // Screens are listed by class name, without a namespace.
  o.thirdParties->mAdvertisingSettings.mCollapsibleIgnoreRefreshOnScreens = {"ShopScreenPresenter"};
  AdsWorld w(o);
  AdsWorld::Run(0.5f);
  // Counts the line logged when a banner is asked for, so it tells whether the screen change led
  // to a request, whatever the ad network does with it.
  auto shows = [&] { return w.CountLogged("orlavilog: ShowBannerAd this.adServicesConfig.EnableBannerAd"); };
  w.screens->current.SetValue(std::make_shared<ShopScreenPresenter>());
  AdsWorld::Run(0.2f);
  EXPECT_EQ(shows(), 0);
  // AfterLoading (the default) skips the loading screen and what derives from it.
  w.screens->current.SetValue(std::make_shared<ScaffaLoadingScreenPresenter>());
  AdsWorld::Run(0.2f);
  EXPECT_EQ(shows(), 0);
  w.screens->current.SetValue(std::make_shared<LoadingScreenPresenter>());
  AdsWorld::Run(0.2f);
  EXPECT_EQ(shows(), 0);
  // Derives from the ignored shop screen and still gets a banner: here an entry in the ignore list
  // does not extend to a subclass, while the loading rule does.
  class HomeScreenPresenter : public ShopScreenPresenter {};
  w.screens->current.SetValue(std::make_shared<HomeScreenPresenter>());
  AdsWorld::Run(0.2f);
  EXPECT_EQ(shows(), 1);
}

// ---- app-open ----

TEST_F(BannersTest, FirstOpenAppOpenOnlyFromSessionTwoWithinTheWindow) {
  // Session 1 must show nothing and session 2 exactly one app-open ad, under otherwise equal
  // options.
  for (int session : {1, 2}) {
    SCOPED_TRACE(session);
    // Called by hand so that the second session does not start from engine state left by the
    // first.
    SetUp();
    {
      // The world lives in its own block, so it is gone before TearDown takes the engine away.
      WorldOptions o;
      o.session = session;
      AdsWorld w(o);
      int called = 0;
      w.bus->Subscribe<AppOpenCalledSignal>([&] { ++called; });
      // Six seconds outlast the five-second window for the first opening, so a late call would be
      // counted as well.
      AdsWorld::Run(6);
      EXPECT_EQ(called, session == 2 ? 1 : 0);
      EXPECT_EQ(w.wrapper->IsOpenedAOAFirstOpen(), session == 2);
    }
    TearDown();
  }
}

TEST_F(BannersTest, FirstOpenWindowRunsOut) {
  WorldOptions o;
  o.session = 2;
  o.sim.loadLatency = 6;  // the app-open ad is not ready within 5 s
  AdsWorld w(o);
  // The ad becomes ready at about 6 s, after the window has closed at 5 s, and the run goes on to
  // 8 s to show that it is not presented late.
  AdsWorld::Run(8);
  EXPECT_FALSE(w.wrapper->IsOpenedAOAFirstOpen());
  // Checked but not opened is the state after a missed window: the first-open attempt counts as
  // done and is not repeated.
  EXPECT_TRUE(w.wrapper->IsCheckedShowFirstOpen());
  EXPECT_EQ(w.CountLogged("AOA loading time for first open over the threshold"), 1);
}

TEST_F(BannersTest, ResumeShowsAnAppOpenAdUnlessShortOrFromAnAd) {
  WorldOptions o;
  o.remote = {{"min_pause_second_to_show_aoa_ad", "3"}};
  AdsWorld w(o);
  int called = 0;
  w.bus->Subscribe<AppOpenCalledSignal>([&] { ++called; });
  AdsWorld::Run(2);
  // Plays one trip to the background: pause, the given seconds, resume. The wrapper sees the
  // absence only through these two signals.
  auto away = [&](float seconds) {
    w.bus->Fire(foundation::ApplicationPauseSignal{true});
    AdsWorld::Run(seconds);
    w.bus->Fire(foundation::ApplicationPauseSignal{false});
  };
  // One second is under the minimum of 3, so the time is logged and no ad is called; the four
  // seconds below pass the limit.
  away(1);
  EXPECT_EQ(called, 0);
  EXPECT_EQ(w.CountLogged("AOA background time: "), 1);
  away(4);
  EXPECT_EQ(called, 1);
}

TEST_F(BannersTest, NoAppOpenAdOnReturnFromAnInterstitial) {
  AdsWorld w;
  int called = 0;
  w.bus->Subscribe<AppOpenCalledSignal>([&] { ++called; });
  // A pause and resume with no time in between, to ask whether a return would show an ad right
  // now.
  auto bounce = [&] {
    w.bus->Fire(foundation::ApplicationPauseSignal{true});
    w.bus->Fire(foundation::ApplicationPauseSignal{false});
  };
  AdsWorld::Run(16);
  // The rest of the test depends on an interstitial really being on screen, so a refusal stops it
  // here.
  ASSERT_TRUE(w.wrapper->ShowInterstitialAd("done_paint", nullptr, false));
  // The ad takes the phone to the background and back.
  w.bus->Fire(foundation::ApplicationPauseSignal{true});
  AdsWorld::Run(1.3f);
  w.bus->Fire(foundation::ApplicationPauseSignal{false});
  EXPECT_EQ(called, 0);
  platform::Time::setTimeScale(0);  // the one-second clearing stands still at time scale 0
  AdsWorld::Run(3);
  // Three seconds of running leave the mark set because scaled time did not move, and the bounce
  // below is therefore still treated as a return from the ad.
  EXPECT_TRUE(w.wrapper->IsResumedFromAnotherServices());
  bounce();
  EXPECT_EQ(called, 0);
  platform::Time::setTimeScale(1);
  // With time moving again, 1.5 s is more than the one second the clearing needs, so the next
  // return counts as a real one.
  AdsWorld::Run(1.5f);
  EXPECT_FALSE(w.wrapper->IsResumedFromAnotherServices());
  bounce();
  EXPECT_EQ(called, 1);
}

// ---- ad time ----

TEST_F(BannersTest, AdSignalsSwitchInputAndSound) {
  AdsWorld w;
  AdsWorld::Run(0.5f);
  // One signal and the input and sound state that must hold right after it, with no frames run in
  // between.
  struct Step {
    std::function<void()> fire;
    bool inputEnabled;
    bool audioPaused;
  };
  auto& bus = *w.bus;
  // The rows run in order on one world, each starting from the state the previous one left, so
  // every called row is followed by one that restores input and sound. App-open and rewarded
  // interstitial ads pause the sound but leave input on. The last row shows that a level start
  // resumes sound even though no closing signal came for the rewarded interstitial.
  const std::vector<Step> steps = {
      {[&] { bus.Fire(InterstitialAdCalledSignal("p")); }, false, true},
      {[&] { bus.Fire(InterstitialAdDisplayedSignal("p")); }, false, true},
      {[&] { bus.Fire(InterstitialAdClosedSignal("p")); }, true, false},
      {[&] { bus.Fire(InterstitialAdCalledSignal("p")); }, false, true},
      {[&] { bus.Fire(InterstitialAdDisplayedFailedSignal("p")); }, true, false},
      {[&] { bus.Fire(RewardedAdCalledSignal("p")); }, false, true},
      {[&] { bus.Fire(RewardedAdShowFailedSignal("p", "x", nullptr)); }, true, false},
      {[&] { bus.Fire(RewardedAdCalledSignal("p")); }, false, true},
      {[&] { bus.Fire(RewardedAdClosedSignal("p")); }, true, false},
      {[&] { bus.Fire(AppOpenFullScreenContentOpenedSignal("")); }, true, true},
      {[&] { bus.Fire(AppOpenFullScreenContentClosedSignal("")); }, true, false},
      {[&] { bus.Fire(RewardInterstitialAdCalledSignal("")); }, true, true},
      {[&] { bus.Fire(playerdata::LevelStartedSignal(3)); }, true, false},
  };
  for (std::size_t i = 0; i < steps.size(); ++i) {
    steps[i].fire();
    // The index is printed on failure, since the rows carry no names.
    EXPECT_EQ(w.eventSystem->enabled(), steps[i].inputEnabled) << i;
    EXPECT_EQ(w.audio->paused, steps[i].audioPaused) << i;
  }
}

// Replaces the closing of the popup with a counter, so the timing can be tested without a popup on
// screen.
class CountingBreakAdsHelper : public BreakAdsViewHelper {
 public:
  using BreakAdsViewHelper::BreakAdsViewHelper;
  int closes = 0;

 protected:
  void ClosePopup() override { ++closes; }
};

TEST_F(BannersTest, BreakAdsPopupClosesOnTheAdOrAfterTwoScaledSeconds) {
  AdsWorld w;
  auto helper = std::make_shared<CountingBreakAdsHelper>(w.bus);
  // The task runs on by itself: it finishes only when the popup closes, and the test drives that
  // from outside.
  helper->BindData().Forget();
  w.bus->Fire(InterstitialAdDisplayedSignal("p"));
  // The close happens inside the signal's delivery, before any time has passed.
  EXPECT_EQ(helper->closes, 1);
  // Ends this round's subscription and timer, so the next binding is counted from a clean start.
  helper->Dispose();
  helper->BindData().Forget();
  w.bus->Fire(InterstitialAdDisplayedFailedSignal("p"));
  EXPECT_EQ(helper->closes, 2);
  helper->Dispose();
  // No ad signal: two seconds of scaled time, and none at time scale 0.
  helper->BindData().Forget();
  platform::Time::setTimeScale(0);
  // Three seconds would be enough at normal speed; at time scale 0 the timer has not advanced, and
  // the count stays at 2.
  AdsWorld::Run(3);
  EXPECT_EQ(helper->closes, 2);
  platform::Time::setTimeScale(1);
  AdsWorld::Run(2.1f);
  EXPECT_EQ(helper->closes, 3);
  helper->Dispose();
  // Opened again before it closed: the earlier close is cancelled and nothing throws.
  helper->BindData().Forget();
  AdsWorld::Run(1.5f);
  EXPECT_NO_THROW(helper->BindData().Forget());
  // 2.5 s after the first binding but only 1 s after the second: a close here would come from the
  // timer that was to be cancelled. The next 1.2 s bring the second timer to 2.2 s, and it closes
  // once.
  AdsWorld::Run(1.0f);
  EXPECT_EQ(helper->closes, 3);
  AdsWorld::Run(1.2f);
  EXPECT_EQ(helper->closes, 4);
  w.bus->Fire(InterstitialAdClosedSignal("p"));
  // The popup's timer has already fired, yet the signal still closes it; a leftover subscription
  // from the first binding would have made this 6.
  EXPECT_EQ(helper->closes, 5);  // one subscription, not two
  helper->Dispose();
}

TEST_F(BannersTest, ToastIsCutShortAndCompletesAtTimeScaleZero) {
  AdsWorld w;
  ToastController& toast = *w.toast;
  toast.ShowToast("first", 0, 0, ToastPosition::Top);
  // Leaves the first toast part of the way through its movement when the second one arrives.
  AdsWorld::Run(0.3f);
  toast.ShowToast("second", 0, 0, ToastPosition::Center);
  EXPECT_EQ(toast.txtToast->text, "second");
  EXPECT_EQ(toast.toastObj->transform()->parent(), toast.centerObj->transform());
  // The second toast starts from the rest position again, not from the height the first had
  // reached.
  EXPECT_NEAR(toast.toastObj->transform()->localPosition().y, 0.0f, 1e-4);
  platform::Time::setTimeScale(0);
  // At time scale 0 the toast still runs: it is visible after 0.8 s and gone after 1.2 s, so its
  // movement and hiding do not follow scaled time.
  AdsWorld::Run(0.8f);
  EXPECT_TRUE(toast.toastObj->activeSelf());
  AdsWorld::Run(0.4f);
  EXPECT_FALSE(toast.toastObj->activeSelf());
  // The movement ran to its end, 100 above the start, before the object was switched off.
  EXPECT_NEAR(toast.toastObj->transform()->localPosition().y, 100.0f, 1e-3);
  // A position outside the enum falls back to the bottom parent instead of giving null.
  EXPECT_EQ(toast.GetParentObj(static_cast<ToastPosition>(7)), toast.bottomObj.get());
}

TEST_F(BannersTest, ToastIsLaidOutFromItsTemplateOrInCodeWithoutOne) {
  {
    AdsWorld w;
    ToastController& toast = *w.toast;
    ASSERT_TRUE(toast.toastObj && toast.txtToast);
    EXPECT_TRUE(toast.toastObj->GetComponent<platform::Image>()) << "the template's panel";
    EXPECT_TRUE(toast.gameObject()->GetComponentInChildren<platform::Canvas>(true)) << "its own canvas";
    EXPECT_EQ(toast.gameObject()->GetComponentsInChildren<ToastController>(true).size(), 1u)
        << "the template's controller is not kept beside this one";
    EXPECT_FALSE(toast.toastObj->activeSelf());
  }
  // No template in the catalogue: an error line and the bare layout, which still runs a toast.
  platform::AddressLoader::SetInstance(std::make_shared<platform::AddressLoader>(platform::AssetCatalogue{}));
  // Has to be listening before the layout is built, as the error line is written during that call.
  platform::ConsoleCapture console;
  auto* host = platform::GameObject::Create("ToastHost");
  auto* bare = host->AddComponent<ToastController>();
  bare->BuildDefaultLayout();
  // Put back straight after the layout is built and ahead of the checks, so a failed assertion
  // cannot leave the empty catalogue to later tests.
  platform::AddressLoader::SetInstance(nullptr);
  EXPECT_EQ(console.Count(platform::ConsoleLevel::Error, "ToastController"), 1);
  ASSERT_TRUE(bare->toastObj && bare->txtToast);
  bare->ShowToast("There is no Ads!", 0, 0, ToastPosition::Center);
  EXPECT_EQ(bare->txtToast->text, "There is no Ads!");
  // The bare layout has to be usable and not merely present, so a toast is shown on it.
  EXPECT_TRUE(bare->toastObj->activeSelf());
  platform::Object::Destroy(host);
}

// ---- consent ----

TEST_F(BannersTest, ConsentErrorLogsOneLineAndAdsStillStart) {
  WorldOptions o;
  // The consent update itself fails, so the form is never reached.
  o.sim.consentUpdateError = "offline";
  AdsWorld w(o);
  AdsWorld::Run(1);
  EXPECT_EQ(w.CountLogged("orlavilog: OnConsentInfoUpdated Error offline"), 1);
  EXPECT_EQ(w.sim->CountOf("ump", "ConsentForm.LoadAndShowConsentFormIfRequired"), 0);
  // Both networks start despite the failed update: consent trouble delays nothing beyond the one
  // second run here.
  EXPECT_EQ(w.sim->CountOf("admob", "Initialize"), 1);
  EXPECT_EQ(w.sim->CountOf("levelplay", "init"), 1);
}

TEST_F(BannersTest, ConsentFormShownWhenRequired) {
  WorldOptions o;
  // The update succeeds by default, so this option alone decides that the form is shown.
  o.sim.consentFormRequired = true;
  AdsWorld w(o);
  AdsWorld::Run(1.5f);
  EXPECT_EQ(w.sim->CountOf("ump", "ConsentForm.LoadAndShowConsentFormIfRequired"), 1);
  EXPECT_TRUE(w.Logged("orlavilog: ConsentForm.LoadAndShowConsentFormIfRequired Success"));
}

// ---- bad input ----

TEST_F(BannersTest, BadAdSettingsAssetLogsAndKeepsDefaults) {
  RecordingLog log;
  // Each entry breaks one rule, and the good ones beside them must survive: a text where a bool
  // belongs, an unknown field, a negative capping time, empty placements and an empty id.
  auto config = ThirdPartiesConfig::FromJson(R"({"mAdvertisingSettings": {
      "enableBreakAds": "yes",
      "mNoSuchField": 1,
      "CustomInterstitialCappingTime": {"done_paint": -5, "": 3, "next_lvl": 4},
      "mAdMob": {"mDefaultInterstitialAdId": "  ca-inter  ",
                 "mCustomInterstitialAdIds": {"keys": ["", "quit_shop", "btn_undo"], "values": ["a", "", "b"]}}}})",
                                             log);
  const AdSettings& s = config->mAdvertisingSettings;
  // The text "yes" is not converted to a bool; the field keeps its default.
  EXPECT_FALSE(s.enableBreakAds);
  EXPECT_EQ(s.mAdMob.mDefaultInterstitialAdId.Id(), "ca-inter");
  // Of the three pairs, the first has no placement and the second no id, so only btn_undo with id
  // b remains.
  EXPECT_EQ(s.mAdMob.mCustomInterstitialAdIds.Count(), 1u);
  // A negative capping time is reported but kept as it is, unlike the entry without a placement,
  // which is dropped and leaves 2 of the 3.
  EXPECT_EQ(s.CustomInterstitialCappingTime.Find("done_paint")->GetCappingTime(), -5);
  EXPECT_EQ(s.CustomInterstitialCappingTime.Find("next_lvl")->GetCappingTime(), 4);
  EXPECT_EQ(s.CustomInterstitialCappingTime.Count(), 2u);
  auto texts = log.Texts();
  auto has = [&](const std::string& part) {
    return std::any_of(texts.begin(), texts.end(),
                       [&](const std::string& t) { return t.find(part) != std::string::npos; });
  };
  EXPECT_TRUE(has("unknown field \"mNoSuchField\""));
  EXPECT_TRUE(has("enableBreakAds: value of the wrong type"));
  EXPECT_TRUE(has("negative capping -5"));
  EXPECT_TRUE(has("entry with an empty placement skipped"));
  EXPECT_TRUE(has("placement \"quit_shop\" has an empty id"));

  RecordingLog broken;
  auto defaults = ThirdPartiesConfig::FromJson("{not json", broken);
  // Text that is not JSON at all gives a complete default configuration and exactly one log line,
  // not null or an exception.
  EXPECT_EQ(defaults->mAdvertisingSettings.mIntersInsteadAoaResumePlacement, "inter_aoa");
  EXPECT_EQ(broken.lines.size(), 1u);
}

TEST_F(BannersTest, EveryNetworkFieldOfTheAdSettingsAssetIsRead) {
  RecordingLog log;
  auto config = ThirdPartiesConfig::FromJson(R"({"mAdvertisingSettings": {
      "enableAdMob": false, "enableAppLovin": true, "enableIronSource": false, "enableYandex": true,
      "enableImmersiveAds": true,
      "mAdMob": {"mAndroidAppId": "app-a", "mIosAppId": {"mIosId": "app-i", "mAndroidId": ""},
                 "mDefaultBannerAdId": "b", "mCollapsibleBannerAdId": "cb", "mDefaultInterstitialAdId": "i",
                 "mDefaultRewardedAdId": "r", "mDefaultRewardedInterstitialAdId": "ri", "mAoaAdId": "aoa",
                 "mCustomBannerAdIds": {"home": "b-home"}, "mCustomInterstitialAdIds": {"btn_undo": "i-undo"},
                 "mCustomRewardedAdIds": {"shop": "r-shop"}, "mCustomRewardedInterstitialAdIds": {"x": "ri-x"},
                 "mRECAdIds": {"y": "rec-y"}, "mIsAdaptiveBannerEnabled": false},
      "mIronSource": {"mAppId": "is-app", "isAdaptiveBanner": false, "enableAdQuality": false,
                      "CustomBannerAdIds": {"home": "isb"}, "CustomInterstitialAdIds": {"a": "isi", "b": "isj"},
                      "CustomRewardedAdIds": {"shop": "isr"}}}})",
                                             log);
  // The flags mix true and false and the ids all differ, so a field read from its neighbour's key
  // would show up in the checks below.
  const AdSettings& s = config->mAdvertisingSettings;
  EXPECT_EQ(std::make_tuple(s.enableAdMob, s.enableAppLovin, s.enableIronSource, s.enableYandex, s.enableImmersiveAds),
            std::make_tuple(false, true, false, true, true));
  const AdMobSettings& m = s.mAdMob;
  // This id is given as a plain string and the iOS one as an object with a value per platform;
  // both forms must be accepted.
  EXPECT_EQ(m.mAndroidAppId.AndroidId(), "app-a");
  EXPECT_EQ(m.mIosAppId.mIosId, "app-i");
  for (const auto& [id, want] : {std::pair{&m.mDefaultBannerAdId, "b"},
                                 {&m.mCollapsibleBannerAdId, "cb"},
                                 {&m.mDefaultInterstitialAdId, "i"},
                                 {&m.mDefaultRewardedAdId, "r"},
                                 {&m.mDefaultRewardedInterstitialAdId, "ri"},
                                 {&m.mAoaAdId, "aoa"}})
    EXPECT_EQ(id->Id(), want);
  for (const auto* table : {&m.mCustomBannerAdIds, &m.mCustomInterstitialAdIds, &m.mCustomRewardedAdIds,
                            &m.mCustomRewardedInterstitialAdIds, &m.mRECAdIds})
    EXPECT_EQ(table->Count(), 1u);
  EXPECT_FALSE(m.mIsAdaptiveBannerEnabled);
  const IronSourceSettings& is = s.mIronSource;
  EXPECT_EQ(is.AppId(), "is-app");
  EXPECT_FALSE(is.isAdaptiveBanner);
  EXPECT_FALSE(is.enableAdQuality);
  // The asset names these tables without the leading m that the fields have; two interstitial
  // entries against one elsewhere tell the tables apart.
  EXPECT_EQ(std::make_tuple(is.mCustomBannerAdIds.Count(), is.mCustomInterstitialAdIds.Count(),
                            is.mCustomRewardedAdIds.Count()),
            std::make_tuple(1u, 2u, 1u));
  // An unknown or mistyped field would have logged a line, so an empty log means that every key in
  // the text was recognised.
  EXPECT_TRUE(log.lines.empty());
}

TEST_F(BannersTest, RemoteDefaultThatDoesNotParseLogsAndCountsZero) {
  std::vector<std::string> errors;
  // The sink writes into the local list by reference, so it is removed again before the test ends.
  const int sink = platform::Console::AddSink([&](const platform::ConsoleLine& l) { errors.push_back(l.text); });
  AdsWorld w;
  // The defaults are changed after the world has already read its configuration, which is why it
  // has to be fetched again below.
  for (auto& e : w.setting->AdsRemoteConfigs)
    if (e.key == "interstitial_ad_interval") e.defaultValue = AdId("fifteen", "fifteen");
  for (auto& e : w.setting->AdsRemoteConfigs)
    if (e.key == "enable_banner_ad") e.defaultValue = AdId("maybe", "maybe");
  w.config->FetchRemoteConfig();
  platform::Console::RemoveSink(sink);
  // A default that cannot be parsed does not keep the earlier value: the number becomes 0 and the
  // flag false.
  EXPECT_EQ(w.config->InterstitialAdInterval, 0);
  EXPECT_FALSE(w.config->EnableBannerAd);
  EXPECT_NE(std::find(errors.begin(), errors.end(),
                      "Can not parse int value from remote config key: interstitial_ad_interval"),
            errors.end());
  EXPECT_NE(
      std::find(errors.begin(), errors.end(), "Can not parse bool value from remote config key: enable_banner_ad"),
      errors.end());
  // A remote value that does not parse leaves the provider's default in place.
  w.remote->values["interval_load_ads"] = "soon";
  w.config->FetchRemoteConfig();
  EXPECT_EQ(w.config->IntervalLoadAds, 5);
  // Fresh values arrive with the fetch signal.
  w.remote->values["interstitial_ad_active_placements"] = "done_paint,next_lvl";
  // No direct fetch this time: the signal alone makes the configuration read the values again, and
  // the comma-separated text becomes a list.
  w.bus->Fire(playerdata::RemoteConfigFetchedSucceededSignal{});
  EXPECT_EQ(w.config->InterstitialAdActivePlacements, (std::vector<std::string>{"done_paint", "next_lvl"}));
  EXPECT_EQ(w.config->RewardedAdFreePlacements, std::vector<std::string>{""});
}

}  // namespace
}  // namespace ads::testkit
