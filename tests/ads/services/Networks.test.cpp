// The two networks' services over the simulators: their signal sequences and revenue, app-open loading and
// its back-off, the preloader's timings, and the simulator's own promises.

#include "platform/sdk/ads/AdCardPresenter.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/PointerInput.h"
#include "platform/ui/RectTransform.h"
#include "tests/ads/support/AdsWorld.h"

namespace ads::testkit {
namespace {

using platform::sdk::ShowOutcome;

// Builds a small ads world for a test, moves engine time forward and compares what came out:
// signals on the bus, analytics events, log lines and the simulator's own count of network calls.
// Ads load and show only as time is run, so a test first runs long enough for a load, then scripts
// or starts a show, then runs again before it checks. Later tests leave the world out and install
// the simulator alone, first to pin its own delivery rules and then with a presenter that draws
// ads as cards which a press or tap must close.
class NetworksTest : public AdsFixture {};

// One row of the sequence table. The outcome is what the simulator is told to do with the next
// show, and expected is the full signal list in order. The two counts concern the rewarded
// callbacks, so they stay 0 in the interstitial rows.
struct SequenceCase {
  const char* name;
  const char* network;  // "levelplay" or "admob"
  bool rewarded;
  ShowOutcome outcome;
  std::vector<std::string> expected;
  int completions;
  int failures;
};

// Runs one show per row in a fresh world and compares the whole signal list, so an extra, missing
// or reordered signal fails the row. The rows also pin where the networks differ: AdMob's rewarded
// shows start with r.called, LevelPlay's do not.
TEST_F(NetworksTest, SignalSequencesOfEachNetwork) {
  const std::vector<SequenceCase> cases = {
      {"levelplay interstitial shown", "levelplay", false, ShowOutcome::Complete, {"displayed:p", "closed:p"}, 0, 0},
      {"levelplay interstitial fails", "levelplay", false, ShowOutcome::FailToShow, {"failed:p"}, 0, 0},
      {"admob interstitial shown", "admob", false, ShowOutcome::Complete, {"displayed:p", "closed:p"}, 0, 0},
      {"admob interstitial fails", "admob", false, ShowOutcome::FailToShow, {"failed:p"}, 0, 0},
      {"levelplay rewarded with reward",
       "levelplay",
       true,
       ShowOutcome::Complete,
       {"r.displayed:p", "r.completed:p", "r.closed:p"},
       1,
       0},
      {"levelplay rewarded without reward",
       "levelplay",
       true,
       ShowOutcome::CompleteWithoutReward,
       {"r.displayed:p", "r.skipped:p", "r.closed:p"},
       0,
       1},
      {"levelplay rewarded fails to show", "levelplay", true, ShowOutcome::FailToShow, {"r.showFailed:p"}, 0, 1},
      {"admob rewarded with reward",
       "admob",
       true,
       ShowOutcome::Complete,
       {"r.called:p", "r.displayed:p", "r.eligible:p", "r.completed:p", "r.closed:p"},
       1,
       0},
      {"admob rewarded closed early",
       "admob",
       true,
       ShowOutcome::CloseEarly,
       {"r.called:p", "r.displayed:p", "r.eligible:p", "r.skipped:p", "r.closed:p"},
       0,
       1},
      {"admob rewarded fails to show",
       "admob",
       true,
       ShowOutcome::FailToShow,
       {"r.called:p", "r.skipped:p", "r.showFailed:p"},
       0,
       1},
  };
  for (const SequenceCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The fixture is reset by hand so that rows do not share state. GoogleTest also calls SetUp
    // before the body and TearDown after it, so both must bear being run twice in a row.
    SetUp();
    {
      // The world lives in an inner block so that it is destroyed before TearDown runs.
      AdsWorld w;
      AdsWorld::Run(1);
      // Recording starts after the first second, so signals raised while the first ads load stay
      // out of the compared list.
      w.RecordAdSignals();
      std::shared_ptr<IAdServices> service;
      // Compares two yes-or-no answers: for "levelplay" it takes the service whose platform is
      // ironsource_sdk, and for "admob" the one where both sides are false.
      for (auto& s : w.scope->ResolveAll<IAdServices>())
        if ((s->AdPlatform() == "ironsource_sdk") == (std::string(c.network) == "levelplay")) service = s;
      ASSERT_TRUE(service);
      // The outcome must be queued before the show, which takes it from the simulator's script.
      w.sim->QueueShow(c.outcome);
      int completions = 0, failures = 0;
      if (c.rewarded) {
        ASSERT_TRUE(service->IsRewardedAdReady("p"));
        service->ShowRewardedAd(
            "p", [&] { ++completions; }, [&] { ++failures; });
      } else {
        ASSERT_TRUE(service->IsInterstitialAdReady("p"));
        service->ShowInterstitialAd("p");
      }
      AdsWorld::Run(2);
      EXPECT_EQ(w.signals, c.expected);
      EXPECT_EQ(completions, c.completions);
      // A failed AdMob rewarded show raises both r.skipped and r.showFailed, yet the caller's
      // failure callback must run once, not once per signal.
      EXPECT_EQ(failures, c.failures);
    }
    TearDown();
  }
}

// Shows one ad on each network and reads the revenue event it fires. The same 1.5 must come out of
// both, although AdMob reports it in micros: 1,500,000 / 1,000,000 = 1.5.
TEST_F(NetworksTest, RevenueEventsCarryTheNetworksNumbers) {
  WorldOptions o;
  o.sim.revenuePerImpression = 1.5;  // 1,500,000 micros on AdMob
  AdsWorld w(o);
  std::vector<analytics::AdsRevenueEventPtr> fired;
  w.bus->Subscribe<analytics::AdRevenueSignal>(
      [&](const analytics::AdRevenueSignal& s) { fired.push_back(s.AdsRevenueEvent); });
  AdsWorld::Run(1);
  std::shared_ptr<IAdServices> admob, levelplay;
  // The conditional yields one of the two variables itself, so the assignment lands in admob or in
  // levelplay. A service that is not admob_sdk counts as LevelPlay.
  for (auto& s : w.scope->ResolveAll<IAdServices>()) (s->AdPlatform() == "admob_sdk" ? admob : levelplay) = s;
  admob->ShowInterstitialAd("done_paint");
  AdsWorld::Run(2);
  // Exactly one event per show; an ASSERT because the lines below index into the list.
  ASSERT_EQ(fired.size(), 1u);
  EXPECT_DOUBLE_EQ(fired[0]->Revenue, 1.5);
  EXPECT_EQ(fired[0]->AdsRevenueSourceId.value_or(""), "admob_sdk");
  EXPECT_EQ(fired[0]->AdNetwork.value_or(""), "AdMob");
  EXPECT_EQ(fired[0]->AdFormat.value_or(""), "INTER");
  EXPECT_EQ(fired[0]->AdUnit.value_or(""), "ca-inter");
  // AdMob's event carries the placement name in NetworkPlacement, while LevelPlay's further down
  // carries it in Placement.
  EXPECT_EQ(fired[0]->NetworkPlacement, std::optional<std::string>("done_paint"));
  EXPECT_EQ(fired[0]->Currency.value_or(""), "USD");
  // Both callbacks are null, so the service has to run a rewarded show to its end without a caller
  // to answer.
  levelplay->ShowRewardedAd("shop", nullptr, nullptr);
  AdsWorld::Run(2);
  ASSERT_EQ(fired.size(), 2u);
  EXPECT_DOUBLE_EQ(fired[1]->Revenue, 1.5);
  EXPECT_EQ(fired[1]->AdsRevenueSourceId.value_or(""), "ironsource_sdk");
  EXPECT_EQ(fired[1]->Placement, std::optional<std::string>("shop"));
  EXPECT_EQ(fired[1]->AdFormat.value_or(""), "rewarded_video");
  // Each revenue event is tracked as well.
  EXPECT_EQ(w.analytics->Of<analytics::AdsRevenueEvent>().size(), 2u);
}

// Measures the waits between failed app-open loads in engine time, then lets a load succeed and
// checks that the wait is back at its start value.
TEST_F(NetworksTest, AppOpenBackOffDoublesToItsCeilingAndResets) {
  WorldOptions o;
  o.sim.loadLatency = 0.05f;
  AdsWorld w(o);
  // The test needs the concrete wrapper for its current wait, so the service is cast down; the
  // ASSERT below catches a registration of another type.
  auto wrapper = std::dynamic_pointer_cast<AdMobWrapper>(w.scope->ResolveAll<IAOAAdService>().front());
  ASSERT_TRUE(wrapper);
  // Every load fails from here on; record when each app-open request goes out.
  w.sim->Settings().fillRate = 0;
  // Holds the gaps between requests, not their times. requests[0] runs from here to the first new
  // load, so the back-off begins at requests[1].
  std::vector<double> requests;
  auto count = [&] { return w.sim->CountOf("admob", "AppOpenAd.Load"); };
  int seen = count();
  double last = platform::Time::timeAsDouble();
  // Six requests need 8 + 16 + 32 + 64 + 64 = 184 s after the first one. The cap of 2500 steps of
  // 0.1 s gives 250 s, enough for that, and still ends the loop if requests stop coming.
  for (int i = 0; i < 2500 && requests.size() < 6; ++i) {
    platform::Engine::Step(0.1f);
    if (count() != seen) {
      seen = count();
      requests.push_back(platform::Time::timeAsDouble() - last);
      last = platform::Time::timeAsDouble();
    }
  }
  ASSERT_GE(requests.size(), 6u);
  // The first request follows the SDK start; the waits between the later ones are the back-off.
  const std::vector<double> expected = {8, 16, 32, 64, 64};
  // The half second of tolerance takes up the 0.1 s step and the 0.05 s load latency, which both
  // add to the measured wait.
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(requests[i + 1], expected[i], 0.5) << i;
  // One success brings the next wait back to 8.
  w.sim->Settings().fillRate = 1;
  // 70 s outlasts the longest wait of 64 s, so at least one load goes out while fill is on, even
  // if the last one failed.
  AdsWorld::Run(70, 0.5f);
  EXPECT_TRUE(wrapper->IsAOAReady());
  EXPECT_EQ(wrapper->CurrentAOASleepLoadingTime(), 8);
}

// Pins both sides of the age limit with a replaced clock, then shows the ad and checks that
// readiness is off while it is on screen.
TEST_F(NetworksTest, AppOpenAdExpiresAfterFourHoursAndIsNotReadyWhileShowing) {
  AdsWorld w;
  auto wrapper = std::dynamic_pointer_cast<AdMobWrapper>(w.scope->ResolveAll<IAOAAdService>().front());
  AdsWorld::Run(1);
  ASSERT_TRUE(wrapper->IsAOAReady());
  // The limit is counted from the load time the holder recorded, so the fake clocks below are set
  // relative to it and not to the time of the test.
  const auto loaded = wrapper->AoaHolder().loadedTime;
  AdMobWrapper::UtcNow() = [loaded] { return loaded + std::chrono::hours(4) - std::chrono::seconds(1); };
  EXPECT_TRUE(wrapper->IsAOAReady());
  // The limit itself already counts as expired: 3 h 59 min 59 s is ready, 4 h 0 min 0 s is not.
  AdMobWrapper::UtcNow() = [loaded] { return loaded + std::chrono::hours(4); };
  EXPECT_FALSE(wrapper->IsAOAReady());
  // The clock is reached through the class, not through this wrapper, so it must be put back. Left
  // four hours ahead, it would also keep the loaded ad expired and the show below could not be
  // tested.
  AdMobWrapper::UtcNow() = [] { return std::chrono::system_clock::now(); };
  AdsWorld::Run(0.2f);
  wrapper->ShowAOAAds();
  AdsWorld::Run(0.2f);
  EXPECT_TRUE(wrapper->IsShowingAOAAd());
  EXPECT_FALSE(wrapper->IsAOAReady());
  // The next ad loaded while this one is on screen: a further load is not sent.
  AdsWorld::Run(0.5f);
  const int loads = w.sim->CountOf("admob", "AppOpenAd.Load");
  wrapper->LoadAppOpenAd();
  // The log line proves that the call reached the guard, and the unchanged count below proves that
  // no request left for the network.
  EXPECT_TRUE(w.Logged("AOA ads was already loaded"));
  EXPECT_EQ(w.sim->CountOf("admob", "AppOpenAd.Load"), loads);
}

// Checks that a default interstitial id clashing with a custom placement's id stops the set-up
// with an exception rather than a log line.
TEST_F(NetworksTest, VerifySettingRefusesDuplicatedIds) {
  auto config = DefaultThirdParties();
  config->mAdvertisingSettings.mAdMob.mDefaultInterstitialAdId = AdId("", "");
  config->mAdvertisingSettings.mAdMob.mCustomInterstitialAdIds.Set(PlacementKey(AdPlacement::PlacementWithName("x")),
                                                                   AdId("", ""));
  auto log = std::make_shared<RecordingLog>();
  // The other collaborators are null, so neither the constructor nor the check up to its throw may
  // depend on them.
  AdMobWrapper wrapper(log, nullptr, nullptr, config, nullptr);
  try {
    wrapper.VerifySetting();
    // Without this line a VerifySetting that returned normally would let the test pass. An
    // exception of a type not derived from std::runtime_error is not caught here and fails the
    // test too.
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "The default interstitial id is duplicated with custom interstitial Id");
  }
}

// Expects one timing event per network for interstitials and for rewarded ads, and a single one
// for app-open, which only the AdMob wrapper reports.
TEST_F(NetworksTest, PreloaderTimesEachLoadOnceAndTheFirstAppOpen) {
  AdsWorld w;
  AdsWorld::Run(2);
  auto inter = w.analytics->Of<PreLoadInter>();
  ASSERT_EQ(inter.size(), 2u);
  std::vector<std::string> mediations{inter[0]->Mediation, inter[1]->Mediation};
  // Sorted because the test does not fix which network finishes loading first.
  std::sort(mediations.begin(), mediations.end());
  EXPECT_EQ(mediations, (std::vector<std::string>{"AdMobAdService", "IronSourceWrapper"}));
  EXPECT_EQ(inter[0]->Placement, "");
  EXPECT_GE(inter[0]->TimeMilis, 0);
  EXPECT_EQ(w.analytics->Of<PreLoadReward>().size(), 2u);
  auto aoa = w.analytics->Of<PreLoadAOA>();
  ASSERT_EQ(aoa.size(), 1u);
  EXPECT_EQ(aoa[0]->Mediation, "AdMobWrapper");
  // A ready ad is not asked for again.
  const int before = w.sim->CountOf("levelplay", "loadInterstitial");
  AdsWorld::Run(6);
  EXPECT_EQ(w.sim->CountOf("levelplay", "loadInterstitial"), before);
  EXPECT_EQ(w.analytics->Of<PreLoadInter>().size(), 2u);
}

// Disposes the scope but keeps the world, so the simulator outlives the preloader and its journal
// can still be counted. Twelve seconds later the number of requests must not have moved.
TEST_F(NetworksTest, PreloaderLoopEndsWithTheScope) {
  auto w = std::make_unique<AdsWorld>();
  AdsWorld::Run(1);
  const int requests = w->sim->CountOf("levelplay", "loadInterstitial");
  w->scope->Dispose();
  w->sim->Settings().fillRate = 0;
  AdsWorld::Run(12);
  EXPECT_EQ(w->sim->CountOf("levelplay", "loadInterstitial"), requests);
}

TEST_F(NetworksTest, SimulatorDeliversFromThePumpOnUnscaledTime) {
  auto sim = platform::sdk::AdSimulator::Install({});
  // Scaled time stands still for the rest of this test, so the load and the four shows below can
  // finish only if the simulator counts unscaled time.
  platform::Time::setTimeScale(0);
  bool loaded = false;
  platform::sdk::admob::InterstitialAd::Load("u", {}, [&](auto ad, auto error) { loaded = ad && !error; });
  EXPECT_FALSE(loaded);  // never inside the call
  EXPECT_EQ(sim->PendingLoads(), 1u);
  AdsWorld::Run(0.5f);
  EXPECT_TRUE(loaded);
  // Every full-screen show ends with exactly one closed or one failed, whatever the script says.
  for (ShowOutcome outcome :
       {ShowOutcome::Complete, ShowOutcome::CompleteWithoutReward, ShowOutcome::FailToShow, ShowOutcome::CloseEarly}) {
    auto ad = std::make_shared<platform::sdk::admob::RewardedAd>("u");
    // Closed and failed add to the same counter, so an ad that raises both gives 2 and one that
    // raises neither gives 0; only 1 passes.
    int ends = 0;
    ad->OnAdFullScreenContentClosed.Add([&] { ++ends; });
    ad->OnAdFullScreenContentFailed.Add([&](const platform::sdk::admob::AdError&) { ++ends; });
    sim->QueueShow(outcome);
    ad->Show(nullptr);
    AdsWorld::Run(2);
    EXPECT_EQ(ends, 1);
    // Nothing may be left on screen, or the next outcome in the loop would start on top of the
    // last show.
    EXPECT_FALSE(sim->CurrentFullScreen());
  }
}

// With the pause set to come before the opened event, the application must pause first and resume
// before the closed event. Both kinds of event go into one list, which makes their relative order
// visible.
TEST_F(NetworksTest, SimulatorRaisesTheApplicationPauseInTheChosenOrder) {
  platform::sdk::AdSimSettings settings;
  settings.pauseOrder = platform::sdk::PauseOrder::BeforeOpened;
  auto sim = platform::sdk::AdSimulator::Install(settings);
  std::vector<std::string> order;
  platform::Application::pauseChanged().Add([&](bool p) { order.push_back(p ? "pause" : "resume"); });
  auto ad = std::make_shared<platform::sdk::admob::InterstitialAd>("u");
  ad->OnAdFullScreenContentOpened.Add([&] { order.push_back("opened"); });
  ad->OnAdFullScreenContentClosed.Add([&] { order.push_back("closed"); });
  ad->Show();
  AdsWorld::Run(2);
  EXPECT_EQ(order, (std::vector<std::string>{"pause", "opened", "resume", "closed"}));
}

}  // namespace
}  // namespace ads::testkit

namespace ads::testkit {
namespace {

/// The ad simulator showing its ads as window cards; with `screen`, on a 540x960 screen with an event system.
struct WindowCardStage {
  // How much of a screen the stage sets up. None leaves it bare and events null, Events adds the
  // resolution and an event system, and EventsAndPointer also installs the pointer input that
  // queued taps need.
  enum class Screen { None, Events, EventsAndPointer };
  explicit WindowCardStage(Screen screen = Screen::None) {
    if (screen != Screen::None) platform::Screen::SetResolution(540, 960);
    if (screen == Screen::EventsAndPointer) platform::PointerInput::Install();
    if (screen != Screen::None)
      events = platform::GameObject::Create("EventSystem")->AddComponent<platform::EventSystem>();
    sim = platform::sdk::AdSimulator::Install({});
    // The card is created by its member initializer, so it already exists when the constructor
    // body hands it to the simulator.
    sim->SetPresenter(card);
  }
  /// Shows an interstitial, its closes counted in `closes`, and runs until its card is up.
  std::shared_ptr<platform::sdk::admob::InterstitialAd> ShowInterstitial() {
    auto ad = std::make_shared<platform::sdk::admob::InterstitialAd>("u");
    // The callback keeps a pointer to this stage, so the stage must stay in place and outlive the
    // ad's events.
    ad->OnAdFullScreenContentClosed.Add([this] { ++closes; });
    ad->Show();
    AdsWorld::Run(0.2f);
    return ad;
  }
  /// The close button's rectangle on the screen.
  platform::Rect CloseButtonRect() const {
    // Valid only while a card is up, since the button is used without a check. The rectangle is a
    // copy and does not follow a later card.
    return card->CloseButton()->GetComponent<platform::RectTransform>()->worldRect();
  }

  platform::EventSystem* events = nullptr;
  std::shared_ptr<platform::sdk::AdSimulator> sim;
  std::shared_ptr<platform::sdk::AdCardPresenter> card = std::make_shared<platform::sdk::AdCardPresenter>();
  // Sums over all interstitials shown through this stage; a second show does not reset it.
  int closes = 0;
};

TEST_F(NetworksTest, WindowCardIsClosedByAPersonWithOrWithoutTheReward) {
  WindowCardStage stage;
  auto& card = stage.card;
  // Closing after about 0.4 s must give no reward, and closing after about 5.2 s must give one.
  // The close itself is counted once either way.
  for (bool waitOut : {false, true}) {
    SCOPED_TRACE(waitOut);
    auto ad = std::make_shared<platform::sdk::admob::RewardedAd>("u");
    int rewards = 0, closes = 0;
    ad->OnAdFullScreenContentClosed.Add([&] { ++closes; });
    ad->Show([&](const platform::sdk::admob::Reward&) { ++rewards; });
    AdsWorld::Run(0.2f);
    ASSERT_TRUE(card->Card());
    AdsWorld::Run(waitOut ? 5.0f : 0.2f);  // a card waits for its person, however long
    EXPECT_EQ(closes, 0);
    card->CloseButton()->Press();
    AdsWorld::Run(0.2f);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(rewards, waitOut ? 1 : 0);
    EXPECT_FALSE(card->Card());
  }
  // A banner goes to a strip kept under its network's name, not to the full-screen card, and the
  // same presenter draws it.
  platform::sdk::levelplay::IronSource::Agent().loadBanner({}, platform::sdk::levelplay::IronSourceBannerPosition::TOP);
  AdsWorld::Run(1);
  ASSERT_TRUE(card->Strip("levelplay"));
  EXPECT_TRUE(card->Strip("levelplay")->activeSelf());
}

// Sends the click through the event system instead of pressing the button directly, so it also
// proves that the card lies on top and can be hit.
TEST_F(NetworksTest, WindowCardTakesThePointerSoATapOnItsCloseButtonClosesIt) {
  WindowCardStage stage(WindowCardStage::Screen::Events);
  auto& card = stage.card;
  auto ad = stage.ShowInterstitial();
  ASSERT_TRUE(card->Card());
  // A tap in the middle of the card lands on the card, not on what is under it.
  auto hits = stage.events->RaycastAll({270, 480});
  ASSERT_FALSE(hits.empty());
  // The first hit is the topmost one. It may be any child of the card, so the test asks for
  // descent and not for the card object itself.
  EXPECT_TRUE(hits.front().gameObject->transform()->IsChildOf(card->Card()->transform()));
  auto* rect = card->CloseButton()->GetComponent<platform::RectTransform>();
  ASSERT_NE(rect, nullptr);
  const platform::Rect r = rect->worldRect();
  stage.events->Click({r.x + r.width / 2, r.y + r.height / 2});
  AdsWorld::Run(0.2f);
  EXPECT_EQ(stage.closes, 1);
  EXPECT_FALSE(card->Card());
}

TEST_F(NetworksTest, WindowCardClosesOnATapWhileTheGameLocksItsInput) {
  // The game disables its event system from the ad's call to its close; the card's own close must still work,
  // or a windowed game waits behind the card for ever.
  WindowCardStage stage(WindowCardStage::Screen::EventsAndPointer);
  auto& card = stage.card;
  // From here on a click through the event system would prove nothing, so taps are queued as raw
  // pointer events.
  stage.events->setEnabled(false);
  auto ad = stage.ShowInterstitial();
  ASSERT_TRUE(card->Card());
  const platform::Rect r = stage.CloseButtonRect();
  // A tap is a press and a release at the same point, queued together and handled when the engine
  // next runs.
  auto tap = [](platform::Vector2 at) {
    for (auto phase : {platform::PointerPhase::Down, platform::PointerPhase::Up})
      platform::InputEvents::Instance().Enqueue({0, phase, at});
  };
  tap({r.x - 40, r.y - 40});  // beside the button: the card stays
  AdsWorld::Run(0.2f);
  EXPECT_TRUE(card->Card());
  tap({r.x + r.width / 2, r.y + r.height / 2});
  tap({r.x + r.width / 2, r.y + r.height / 2});  // a second tap before the close lands closes nothing more
  AdsWorld::Run(0.2f);
  EXPECT_EQ(stage.closes, 1);
  EXPECT_FALSE(card->Card());
  // A press on the button released elsewhere is no tap.
  auto second = stage.ShowInterstitial();
  ASSERT_TRUE(card->Card());
  const platform::Rect again = stage.CloseButtonRect();
  platform::InputEvents::Instance().Enqueue({0, platform::PointerPhase::Down, {again.x + 2, again.y + 2}});
  platform::InputEvents::Instance().Enqueue({0, platform::PointerPhase::Up, {10, 10}});
  AdsWorld::Run(0.2f);
  EXPECT_TRUE(card->Card());
  // Still 1 from the first interstitial: the press that slid off the button has closed nothing.
  EXPECT_EQ(stage.closes, 1);
}

// Follows the redraw loop through start, stop, restart and destruction by counting redraws at
// known times.
TEST_F(NetworksTest, NativeViewRedrawsEverySecondAndStopsWhenDestroyed) {
  AdsWorld w;
  auto native = w.scope->ResolveAll<INativeAdsService>().front();
  platform::GameObject* cell = platform::GameObject::Create("Cell");
  auto* view = cell->AddComponent<NativeAdsView>();
  // Both holders hang under the cell, so destroying the cell takes them and the view along; view
  // must not be used after that.
  platform::GameObject* holder = platform::GameObject::Create("Ads", cell->transform());
  platform::GameObject* standby = platform::GameObject::Create("NoAds", cell->transform());
  view->adsHolder = holder;
  view->nonAdsHolder = standby;
  view->headlineText = platform::GameObject::Create("Headline", holder->transform())->AddComponent<platform::Text>();
  view->ShowAds(true);
  EXPECT_TRUE(holder->activeSelf());
  AdsWorld::Run(2);
  EXPECT_EQ(view->Redraws(), 0);  // no loop before Init
  view->Init(native);
  AdsWorld::Run(3.05f);
  // Init draws at once and then each second: at 0, 1, 2 and 3 s, four in all. The extra 0.05 s
  // keeps the third second clear of the edge.
  EXPECT_EQ(view->Redraws(), 4);
  EXPECT_EQ(view->headlineText->text, "Colour more pictures");
  view->ShowAds(false);
  EXPECT_FALSE(holder->activeSelf());
  EXPECT_TRUE(standby->activeSelf());
  AdsWorld::Run(2);
  EXPECT_EQ(view->Redraws(), 4);
  view->ShowAds(true);
  AdsWorld::Run(1.05f);
  // Showing again restarts the loop with an immediate redraw and one more a second later: 4 + 2 =
  // 6.
  EXPECT_EQ(view->Redraws(), 6);
  platform::Object::Destroy(cell);
  AdsWorld::Run(3);  // a destroyed view is never drawn into again
  // Checked through the log because the view is gone. One line for six redraws also shows that the
  // ad is set once, not on each redraw or restart.
  EXPECT_EQ(w.CountLogged("Start set native ad: "), 1);
}

}  // namespace
}  // namespace ads::testkit
