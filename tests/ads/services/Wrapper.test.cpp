// The ad service wrapper over the simulated networks: interstitial rules, rewarded showing, and one
// interstitial end to end on a root scope built by the real installers.

#include "ads/consent/Consent.h"
#include "platform/engine/SceneManager.h"
#include "tests/ads/support/AdsWorld.h"

namespace ads::testkit {
namespace {

using platform::sdk::ShowOutcome;

// Runs the wrapper that decides whether an ad may show and passes allowed shows to a network. A
// test first lets play time build up, because the interstitial interval is counted from it, then
// asks for an ad and checks three things together: the returned value, the callback's answer and
// the signals. A refused interstitial answers false inside the call, while an accepted one answers
// later, when the ad has ended or failed, so time must be run before that answer is read. The last
// test follows a single interstitial from preload to reload.
class WrapperTest : public AdsFixture {};

// One row of the rule table. The defaults describe a show that is allowed: 16 s of play against
// the default 15 s interval, at level 1 in session 1.
struct RuleCase {
  const char* name;
  // Remote config overrides, as key and text value; a key left out keeps its default.
  std::map<std::string, std::string> remote;
  int session = 1;
  int level = 1;
  const char* place = "done_paint";
  bool force = false;
  // Seconds of engine time run before the ad is asked for.
  float play = 16;
  // Seconds between interstitials for a single placement. 0 removes the wait and -1 falls back to
  // the global interval.
  std::map<std::string, int> capping;
  bool expected = true;
};

// Asks for one interstitial per row in a fresh world. Force lifts the time rule only: a disabled
// placement and a level below the start are still refused.
TEST_F(WrapperTest, InterstitialRuleTable) {
  // The delay rows set the interval to 0 so that only the delay decides: 20 s of play is under the
  // 30 s delay in session 1 and refused, but in session 2 that key no longer applies and the ad
  // shows. In the list rows, "done_paint, next_lvl" splits into a second item that begins with a
  // space and so does not match next_lvl.
  const std::vector<RuleCase> cases = {
      {"defaults refuse before 15 s", {}, 1, 1, "done_paint", false, 14, {}, false},
      {"defaults allow after 15 s", {}, 1, 1, "done_paint", false, 16, {}, true},
      {"a capping of 0 lets the placement show at once", {}, 1, 1, "done_paint", false, 1, {{"done_paint", 0}}, true},
      {"a capping of -1 keeps the global interval", {}, 1, 1, "done_paint", false, 1, {{"done_paint", -1}}, false},
      {"first-session delay holds in session 1",
       {{"interstitial_ad_interval", "0"}, {"delay_first_inters_ad_interval", "30"}},
       1,
       1,
       "done_paint",
       false,
       20,
       {},
       false},
      {"first-session delay is not the later sessions' one",
       {{"interstitial_ad_interval", "0"}, {"delay_first_inters_ad_interval", "30"}},
       2,
       1,
       "done_paint",
       false,
       20,
       {},
       true},
      {"new-session delay holds from session 2",
       {{"interstitial_ad_interval", "0"}, {"delay_first_inters_new_session", "30"}},
       2,
       1,
       "done_paint",
       false,
       20,
       {},
       false},
      {"force skips the interval", {}, 1, 1, "done_paint", true, 1, {}, true},
      {"force still refuses a disabled placement",
       {{"interstitial_ad_active_placements", "next_lvl"}},
       1,
       1,
       "done_paint",
       true,
       16,
       {},
       false},
      {"force still refuses a level below the start",
       {{"interstitial_ad_start_level", "3"}},
       1,
       2,
       "done_paint",
       true,
       16,
       {},
       false},
      {"a list of two names enables only those",
       {{"interstitial_ad_active_placements", "done_paint,next_lvl"}},
       1,
       1,
       "btn_undo",
       false,
       16,
       {},
       false},
      {"a listed name shows",
       {{"interstitial_ad_active_placements", "done_paint,next_lvl"}},
       1,
       1,
       "next_lvl",
       false,
       16,
       {},
       true},
      {"two commas in a row enable every placement",
       {{"interstitial_ad_active_placements", "done_paint,,next_lvl"}},
       1,
       1,
       "btn_undo",
       false,
       16,
       {},
       true},
      {"a trailing comma enables every placement",
       {{"interstitial_ad_active_placements", "done_paint,"}},
       1,
       1,
       "btn_undo",
       false,
       16,
       {},
       true},
      {"items are not trimmed",
       {{"interstitial_ad_active_placements", "done_paint, next_lvl"}},
       1,
       1,
       "next_lvl",
       false,
       16,
       {},
       false},
      {"interstitials switched off", {{"enable_interstitial_ad", "false"}}, 1, 1, "done_paint", false, 16, {}, false},
      {"enable_ads off switches interstitials off",
       {{"enable_ads", "false"}},
       1,
       1,
       "done_paint",
       false,
       16,
       {},
       false},
  };
  for (const RuleCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Rows reset the fixture by hand, on top of GoogleTest's own calls around the test body, so
    // that no row sees the settings of the one before.
    SetUp();
    WorldOptions o;
    o.remote = c.remote;
    o.session = c.session;
    o.level = c.level;
    // Must be set before the world is built from these options. The same number fills both fields
    // of the capping entry.
    for (const auto& [place, seconds] : c.capping)
      o.thirdParties->mAdvertisingSettings.CustomInterstitialCappingTime.Set(place,
                                                                             CustomCappingTime{seconds, seconds});
    {
      AdsWorld w(o);
      AdsWorld::Run(c.play);
      int calls = 0;
      // Starts as the opposite of the expected answer, so a callback that never runs cannot pass
      // by luck.
      bool answer = !c.expected;
      const bool started = w.wrapper->ShowInterstitialAd(
          c.place,
          [&](bool r) {
            ++calls;
            answer = r;
          },
          c.force);
      EXPECT_EQ(started, c.expected);
      if (!c.expected) {
        EXPECT_EQ(calls, 1);
        EXPECT_FALSE(answer);
      } else {
        // An accepted show must not answer yet; the caller hears true only after the ad has run,
        // two seconds further on.
        EXPECT_EQ(calls, 0);
        AdsWorld::Run(2);
        EXPECT_EQ(calls, 1);
        EXPECT_TRUE(answer);
      }
    }
    TearDown();
  }
}

// Matches the log text word for word, including the capitalised True and False. After 1 s of play
// the first check passes and the second does not, which puts the refusal on the interval. The
// callback is null, so refusing must work without one.
TEST_F(WrapperTest, RefusalLinesAsWritten) {
  AdsWorld w;
  AdsWorld::Run(1);
  EXPECT_FALSE(w.wrapper->ShowInterstitialAd("done_paint", nullptr, false));
  EXPECT_TRUE(
      w.Logged("orlavilog: ShowInterstitialAd1 done_paint force False this.adServicesConfig.EnableInterstitialAd "
               "True this.levelDataController.CurrentLevel 1 this.adServicesConfig.InterstitialAdStartLevel 1"));
  EXPECT_TRUE(w.Logged("orlavilog: ShowInterstitialAd2 done_paint force False check1 True check2 False"));
  EXPECT_TRUE(w.Logged("InterstitialAd was not passed interval"));
}

// With scaled time stopped, 16 s must still count as play and carry the wrapper past the 15 s
// interval.
TEST_F(WrapperTest, UnscaledPlayCountsAtTimeScaleZero) {
  AdsWorld w;
  platform::Time::setTimeScale(0);
  AdsWorld::Run(16);
  EXPECT_GE(w.wrapper->TotalNoAdsPlayingTime(), 15.0f);
  EXPECT_TRUE(w.wrapper->ShowInterstitialAd("done_paint", nullptr, false));
}

TEST_F(WrapperTest, AfterOneInterstitialTheNextNeedsAnotherInterval) {
  AdsWorld w;
  AdsWorld::Run(16);
  ASSERT_TRUE(w.wrapper->ShowInterstitialAd("done_paint", nullptr, false));
  AdsWorld::Run(2);
  EXPECT_FALSE(w.wrapper->ShowInterstitialAd("done_paint", nullptr, false));
  AdsWorld::Run(15.5f);
  EXPECT_TRUE(w.wrapper->ShowInterstitialAd("done_paint", nullptr, false));
}

TEST_F(WrapperTest, NoInterstitialLoadedAnswersFalseAtOnce) {
  WorldOptions o;
  o.sim.fillRate = 0;
  AdsWorld w(o);
  AdsWorld::Run(16);
  int calls = 0;
  // One number checks both the count and the answer: a single false gives 1, a single true 100,
  // two false answers 2.
  EXPECT_FALSE(w.wrapper->ShowInterstitialAd(
      "done_paint", [&](bool r) { calls += r ? 100 : 1; }, false));
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(w.Logged("InterstitialAd was not loaded"));
}

TEST_F(WrapperTest, AReplacedPendingCallbackIsAnsweredFalse) {
  AdsWorld w;
  AdsWorld::Run(16);
  std::vector<std::string> answers;
  ASSERT_TRUE(w.wrapper->ShowInterstitialAd(
      "done_paint", [&](bool r) { answers.push_back(r ? "first:true" : "first:false"); }, false));
  // The second show is forced past the interval while the first is still pending.
  EXPECT_TRUE(w.wrapper->ShowInterstitialAd(
      "next_lvl", [&](bool r) { answers.push_back(r ? "second:true" : "second:false"); }, true));
  AdsWorld::Run(3);
  // Only the first caller's answer is fixed here. The second show may end either way, but it must
  // be answered.
  ASSERT_GE(answers.size(), 2u);
  EXPECT_EQ(answers[0], "first:false");
  // The replaced callback must not be answered false again when the ad on screen ends.
  EXPECT_EQ(std::count(answers.begin(), answers.end(), "first:false"), 1);
}

TEST_F(WrapperTest, InterstitialThatFailsToShowAnswersFalse) {
  AdsWorld w;
  w.RecordAdSignals();
  AdsWorld::Run(16);
  w.sim->QueueShow(ShowOutcome::FailToShow);
  bool answer = true;
  // True here means only that the show was started. The failure comes later, through the callback
  // and the failed signal, with no displayed or closed signal in between.
  ASSERT_TRUE(w.wrapper->ShowInterstitialAd(
      "done_paint", [&](bool r) { answer = r; }, false));
  AdsWorld::Run(1);
  EXPECT_FALSE(answer);
  EXPECT_EQ(w.signals, (std::vector<std::string>{"eligible:done_paint", "called:done_paint", "failed:done_paint"}));
}

// With break ads on, the wrapper asks for a popup first. When that popup cannot open, the caller
// must still get one false answer, or it would wait for an ad that never comes.
TEST_F(WrapperTest, BreakAdsPopupThatCannotOpenStillAnswersTheCaller) {
  WorldOptions o;
  o.thirdParties->mAdvertisingSettings.enableBreakAds = true;
  AdsWorld w(o);
  AdsWorld::Run(16);
  int calls = 0;
  bool answer = true;
  EXPECT_TRUE(w.wrapper->ShowInterstitialAd(
      "done_paint",
      [&](bool r) {
        ++calls;
        answer = r;
      },
      false));
  AdsWorld::Run(1);
  // Exactly one screen was asked for, so the wrapper did try the popup and did not retry it.
  EXPECT_EQ(w.screens->asked.size(), 1u);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(answer);
}

// ---- rewarded ----

TEST_F(WrapperTest, RewardedSwitchedOffOrAdFreeCompletesAtOnceWithoutSignals) {
  // One way in which the reward is given without an ad: the remote settings and the placement that
  // is asked for.
  struct Case {
    const char* name;
    std::map<std::string, std::string> remote;
    const char* place;
  };
  for (const Case& c :
       std::vector<Case>{{"rewarded off", {{"enable_rewarded_ad", "false"}}, "progress"},
                         {"ad-free placement", {{"Rewared_ad_free_placements", "shop,progress"}}, "shop"},
                         {"the default list holds the empty name", {}, ""}}) {
    SCOPED_TRACE(c.name);
    SetUp();
    WorldOptions o;
    o.remote = c.remote;
    {
      AdsWorld w(o);
      w.RecordAdSignals();
      AdsWorld::Run(2);
      int completed = 0;
      w.wrapper->ShowRewardedAd(
          c.place, [&] { ++completed; }, nullptr);
      // No time is run after the call, so the completion must have come from inside it.
      EXPECT_EQ(completed, 1);
      EXPECT_TRUE(w.signals.empty());
      // A reward given without an ad does not count as a watched one.
      EXPECT_EQ(w.adsData->WatchedRewardedAds, 0);
    }
    TearDown();
  }
}

TEST_F(WrapperTest, RewardedWithoutFillFailsThenShowsTheToast) {
  WorldOptions o;
  o.sim.fillRate = 0;
  AdsWorld w(o);
  w.RecordAdSignals();
  AdsWorld::Run(2);
  // Three states: "unset" means the failure callback never ran, and the other two tell whether the
  // toast was already up when it did.
  std::string toastAtFail = "unset";
  w.wrapper->ShowRewardedAd(
      "progress", [] { FAIL() << "no reward without an ad"; },
      [&] { toastAtFail = w.toast->toastObj->activeSelf() ? "shown" : "hidden"; });
  // The caller is told of the failure before the toast appears, so the callback still sees it
  // hidden.
  EXPECT_EQ(toastAtFail, "hidden");
  EXPECT_TRUE(w.toast->toastObj->activeSelf());
  EXPECT_EQ(w.toast->txtToast->text, "There is no Ads!");
  EXPECT_EQ(w.toast->toastObj->transform()->parent(), w.toast->centerObj->transform());
  // The eligible signal goes out before readiness is checked; the called signal does not, because
  // no network show was started.
  EXPECT_EQ(w.signals, std::vector<std::string>{"r.eligible:progress"});
  EXPECT_TRUE(w.Logged("Rewarded was not loaded"));
}

TEST_F(WrapperTest, RewardedWithFillRunsItsSignalsInOrderAndCompletesOnce) {
  AdsWorld w;
  w.RecordAdSignals();
  // Revenue is written into the same list as the ad signals, so the comparison below also fixes
  // its place: after displayed and before completed.
  w.bus->Subscribe<analytics::AdRevenueSignal>([&] { w.signals.push_back("paid"); });
  AdsWorld::Run(2);
  // Drops whatever was recorded while the ads were loading, leaving only the show itself.
  w.signals.clear();
  int completed = 0;
  w.wrapper->ShowRewardedAd(
      "progress", [&] { ++completed; }, nullptr);
  AdsWorld::Run(3);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(w.signals, (std::vector<std::string>{"r.eligible:progress", "r.called:progress", "r.displayed:progress",
                                                 "paid", "r.completed:progress", "r.closed:progress"}));
  EXPECT_EQ(w.adsData->WatchedRewardedAds, 1);
  // A completed reward restarts the interstitial interval.
  EXPECT_LT(w.wrapper->TotalNoAdsPlayingTime(), 3.5f);
}

// ---- end to end ----

TEST_F(WrapperTest, EndToEndOnTheRootScope) {
  int loadingSceneLoads = 0;
  // Registered before the world is built, so a load of this scene is counted whenever it happens.
  platform::SceneManager::RegisterSceneTemplate("0.LoadingScene", [&](platform::Scene) { ++loadingSceneLoads; });
  AdsWorld w;
  // Before the first tick the preloader has asked both networks for both formats.
  EXPECT_EQ(w.sim->CountOf("levelplay", "loadInterstitial"), 1);
  EXPECT_EQ(w.sim->CountOf("levelplay", "loadRewardedVideo"), 1);
  EXPECT_EQ(w.sim->CountOf("admob", "InterstitialAd.Load"), 1);
  EXPECT_EQ(w.sim->CountOf("admob", "RewardedAd.Load"), 1);
  // Filled from here on only, so the first preload requests counted above are not in it. An entry
  // reads like "Interstitial:done_paint@ironsource_sdk".
  std::vector<std::string> requests;
  w.bus->Subscribe<AdRequestSignal>([&](const AdRequestSignal& s) {
    requests.push_back(s.AdInfo->AdFormat + ":" + s.Placement + "@" + s.AdInfo->AdPlatform);
  });
  w.RecordAdSignals();
  // Just over the 15 s interval, so the first unforced show is allowed.
  AdsWorld::Run(15.2f);
  std::vector<bool> answers;
  EXPECT_TRUE(w.wrapper->ShowInterstitialAd(
      "done_paint", [&](bool r) { answers.push_back(r); }, false));
  // Input is locked inside the call itself, before the ad is on screen, and must be back once the
  // ad has closed.
  EXPECT_FALSE(w.eventSystem->enabled());
  AdsWorld::Run(2);
  EXPECT_EQ(w.signals, (std::vector<std::string>{"eligible:done_paint", "called:done_paint", "displayed:done_paint",
                                                 "closed:done_paint"}));
  EXPECT_EQ(answers, std::vector<bool>{true});
  EXPECT_TRUE(w.eventSystem->enabled());
  EXPECT_FALSE(w.audio->paused);
  EXPECT_EQ(w.adsData->WatchedInterstitialAds, 1);
  // The preloader asks again for the used placement on the network that showed it; AdMob's is still ready.
  EXPECT_NE(std::find(requests.begin(), requests.end(), "Interstitial:done_paint@ironsource_sdk"), requests.end());
  EXPECT_EQ(std::find(requests.begin(), requests.end(), "Interstitial:done_paint@admob_sdk"), requests.end());
  // The reload is the last LevelPlay call in the journal, so it came after the show and not before
  // it.
  EXPECT_EQ(w.sim->JournalOf("levelplay").back().call, "loadInterstitial");

  platform::GameObject* gate = platform::GameObject::Create("Gate");
  gate->AddComponent<AppTrackingController>();
  // Two frames are enough for the controller to reach the loading scene, and the count below makes
  // sure that it loads once and not once per frame.
  platform::Engine::Step(0.1f);
  platform::Engine::Step(0.1f);
  EXPECT_EQ(loadingSceneLoads, 1);
}

}  // namespace
}  // namespace ads::testkit
