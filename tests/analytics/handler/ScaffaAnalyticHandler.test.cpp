/*
 * Fires player, ad and screen signals on the bus of a launched AnalyticsWorld and checks which
 * events and user properties come out. A signal goes through the handler and the Firebase tracker
 * to the simulated SDK, whose journal is read back, while user properties are read from the
 * analytics service's own store. The journal is process-wide and the saved player data is live, so
 * a test first puts the records into the wanted state and then fires. No test here steps the
 * engine after the launch, so an event must reach the journal while the firing call is still
 * running.
 */
#include "analytics/handler/ScaffaAnalyticHandler.h"

#include <gtest/gtest.h>

#include "tests/analytics/support/AnalyticsWorld.h"
#include "tests/support/FakeScreenPresenter.h"

namespace analytics {
namespace {

using nlohmann::json;
using platform::sdk::FirebaseAnalyticsSdk;

/// A presenter that only has a class name.
class NamedPresenterBase : public testsupport::FakeScreenPresenter {
 public:
  NamedPresenterBase() : FakeScreenPresenter({}, false) {}
};
// The class names of these two presenters are the test input: the table expects EnterSettings and
// EnterLevelComplete, the names without their PopupPresenter and ScreenPresenter endings. Renaming
// a class changes the expected event.
class SettingsPopupPresenter : public NamedPresenterBase {};
class LevelCompleteScreenPresenter : public NamedPresenterBase {};

// The ad info carries the placement "shop", while the rewarded rows fire with "progress" and
// expect "progress" back. That shows the placement is taken from the signal's own argument and not
// from this object.
ads::AdInfoPtr Info() {
  return std::make_shared<ads::AdInfo>("admob_sdk", "shop", "INTER", std::nullopt, std::nullopt, 0.0, "USD");
}

// Gives each test a launched world of its own, since gtest builds a new fixture object per test
// and the preference store is created with it.
class HandlerTest : public testkit::AnalyticsFixture {
 protected:
  std::shared_ptr<platform::InMemoryPreferenceStore> prefs = std::make_shared<platform::InMemoryPreferenceStore>();
  std::unique_ptr<testkit::AnalyticsWorld> world;
  void SetUp() override {
    AnalyticsFixture::SetUp();
    // The base SetUp has to come first, because Launch steps the engine and the simulators must be
    // cleared before the world starts to log. If the assertion inside Launch fails, gtest skips
    // the test body, so a test can rely on loaded player data.
    world = std::make_unique<testkit::AnalyticsWorld>(prefs);
    world->Launch();
  }
  void TearDown() override {
    // Destroying the world disposes its container, which has to happen while the engine and
    // scheduler of the base fixture still stand.
    world.reset();
    AnalyticsFixture::TearDown();
  }
  /// The Firebase events (name and parameters) logged while `fire` ran.
  std::vector<json> Sent(const std::function<void(foundation::SignalBus&)>& fire) {
    auto& journal = FirebaseAnalyticsSdk::Instance().journal();
    // Clearing first keeps the events of the launch and of earlier calls out of the result, so a
    // test can call Sent repeatedly and count from zero.
    journal.Clear();
    fire(*world->bus);
    std::vector<json> out;
    // The journal also records other SDK calls, such as SetUserProperty, so filtering by call name
    // keeps property updates from being counted as events. Journal order is kept, which lets the
    // rows expect a sequence.
    for (const auto& e : journal.Entries())
      if (e.call == "LogEvent") out.push_back(e.args);
    return out;
  }
  std::vector<json> Props() {
    std::vector<json> out;
    for (const auto& e : FirebaseAnalyticsSdk::Instance().journal().Entries())
      if (e.call == "SetUserProperty") out.push_back(e.args);
    return out;
  }
  // Compares the property as JSON text wrapped in a JSON string, so a text value keeps its quotes
  // ("\"shop\"") and a number does not ("2"). The result of Find is dereferenced directly: the key
  // must already have been set by the launch or by a signal fired before.
  json Prop(const std::string& key) { return json(ToJsonText(*world->Service()->UserProperties().Store().Find(key))); }
};

// One line of the table: the label names the row in a failure message, and fire gets the world's
// bus.
struct Row {
  std::string label;
  std::function<void(foundation::SignalBus&)> fire;
  json expected;  ///< the Firebase events, in order
};

// The rows share one world and run in order, so user properties carry over from row to row. The
// check after the loop depends on that order.
TEST_F(HandlerTest, EverySignalOfTheTableProducesItsEventsAsFirebaseSendsThem) {
  using namespace ads;
  // The format is the one thing that varies between the revenue rows, because it decides which
  // event follows ad_impression: "Banner", "CollapsibleBanner" and "MREC" each have their own,
  // while "BANNER" has none.
  auto revenue = [](std::string format) {
    auto e = std::make_shared<AdsRevenueEvent>();
    e->AdsRevenueSourceId = "admob_sdk";
    e->AdNetwork = "meta";
    e->AdUnit = "unit";
    e->AdFormat = std::move(format);
    e->Placement = "home";
    e->Currency = "USD";
    e->Revenue = 0.01;
    return e;
  };
  // Here ad_platform is the revenue source id and ad_source is the network. The
  // banner_show_success event of the same signal expects the network "meta" under ad_platform
  // instead, so the key does not mean the same in both events.
  const json impression = {{"name", "ad_impression"},
                           {"parameters",
                            {{"ad_platform", "admob_sdk"},
                             {"ad_source", "meta"},
                             {"ad_unit_name", "unit"},
                             {"ad_format", "Banner"},
                             {"placement", "home"},
                             {"currency", "USD"},
                             {"value", 0.01}}}};
  // In each json::array the outer braces list the events, the next pair opens one event object and
  // the inner pairs are its keys and values. An empty array means that the signal must log
  // nothing. Key spelling is part of the expectation: some events use placememt and others
  // placement, and the comparison tells them apart.
  std::vector<Row> rows = {
      {"tutorial",
       [](auto& b) {
         // The flag is expected as the text "true", whereas the level and time of the next row
         // stay numbers.
         b.Fire(playerdata::TutorialCompletionSignal{true, "ftue_1"});
       },
       json::array(
           {{{"name", "tutorial_completion"}, {"parameters", {{"success", "true"}, {"tutorial_id", "ftue_1"}}}}})},
      {"level skipped",
       [](auto& b) {
         b.Fire(playerdata::LevelSkippedSignal{3, 12});
       },
       json::array({{{"name", "level_skipped"}, {"parameters", {{"level", 3}, {"time", 12}}}}})},
      {"banner loaded", [](auto& b) { b.Fire(BannerAdLoadedSignal("", Info())); },
       json::array({{{"name", "banner_shown"}}, {{"name", "banner_load"}}})},
      {"banner failed", [](auto& b) { b.Fire(BannerAdLoadFailedSignal("", "no fill")); },
       json::array({{{"name", "banner_load_fail"}, {"parameters", {{"errormsg", "no fill"}}}}})},
      {"inter eligible", [](auto& b) { b.Fire(InterstitialAdEligibleSignal("shop")); },
       json::array({{{"name", "interstitial_ad_eligible"}, {"parameters", {{"placememt", "shop"}}}},
                    {{"name", "Inters_Eligible_shop"}}})},
      {"inter called", [](auto& b) { b.Fire(InterstitialAdCalledSignal("shop", Info())); },
       json::array({{{"name", "interstitial_ad_called"}, {"parameters", {{"placememt", "shop"}}}}})},
      {"inter clicked", [](auto& b) { b.Fire(InterstitialAdClickedSignal("shop", Info())); },
       json::array({{{"name", "interstitial_ad_clicked"}, {"parameters", {{"placememt", "shop"}}}}})},
      {"inter loaded", [](auto& b) { b.Fire(InterstitialAdLoadedSignal("shop", 850, Info())); },
       json::array({{{"name", "interstitial_ad_downloaded"},
                     {"parameters", {{"placememt", "shop"}, {"loading_milis", 850}}}}})},
      {"inter load failed", [](auto& b) { b.Fire(InterstitialAdLoadFailedSignal("shop", "timeout", 900)); },
       json::array({{{"name", "interstitial_ad_load_failed"},
                     {"parameters", {{"placememt", "shop"}, {"message", "timeout"}, {"loading_milis", 900}}}}})},
      {"inter displayed", [](auto& b) { b.Fire(InterstitialAdDisplayedSignal("shop", Info())); },
       json::array(
           {{{"name", "inter_show_success"}, {"parameters", {{"internet_available", "true"}, {"placement", "shop"}}}},
            {{"name", "Inters_Display_shop"}}})},
      {"inter closed", [](auto& b) { b.Fire(InterstitialAdClosedSignal("shop", Info())); },
       json::array({{{"name", "interstitial_ads_success"}, {"parameters", {{"placement", "shop"}}}}})},
      {"rewarded interstitial (nameless, dropped)",
       [](auto& b) { b.Fire(RewardedInterstitialAdCompletedSignal("shop")); }, json::array()},
      {"rewarded offer", [](auto& b) { b.Fire(RewardedAdOfferSignal("progress")); },
       json::array({{{"name", "ads_reward_offer"}, {"parameters", {{"placement", "progress"}}}}})},
      {"rewarded eligible", [](auto& b) { b.Fire(RewardedAdEligibleSignal("progress")); },
       json::array({{{"name", "ads_reward_eligible"}, {"parameters", {{"placement", "progress"}}}},
                    {{"name", "Reward_Eligible_progress"}}})},
      {"rewarded called", [](auto& b) { b.Fire(RewardedAdCalledSignal("progress", Info())); },
       json::array({{{"name", "ads_rewarded_called"}}})},
      {"rewarded clicked", [](auto& b) { b.Fire(RewardedAdClickedSignal("progress", Info())); },
       json::array({{{"name", "rewarded_ad_load_clicked"}, {"parameters", {{"placememt", "progress"}}}}})},
      {"rewarded displayed", [](auto& b) { b.Fire(RewardedAdDisplayedSignal("progress", Info())); },
       json::array({{{"name", "show_rewarded_ads"},
                     {"parameters", {{"internet_available", "true"}, {"placement", "progress"}}}},
                    {{"name", "Reward_Display_progress"}}})},
      {"rewarded load failed", [](auto& b) { b.Fire(RewardedAdLoadFailedSignal("progress", "no fill", 1.5f)); },
       json::array({{{"name", "rewarded_ad_load_failed"},
                     {"parameters", {{"placememt", "progress"}, {"loading_milis", 0}, {"msg", "no fill"}}}}})},
      {"rewarded show failed", [](auto& b) { b.Fire(RewardedAdShowFailedSignal("progress", "oops", Info())); },
       json::array({{{"name", "rewarded_ad_show_fail"}, {"parameters", {{"placememt", "progress"}}}}})},
      {"rewarded loaded", [](auto& b) { b.Fire(RewardedAdLoadedSignal("progress", 700, Info())); },
       json::array(
           {{{"name", "ads_rewarded_downloaded"}, {"parameters", {{"place", "progress"}, {"loading_milis", 700}}}}})},
      {"rewarded completed", [](auto& b) { b.Fire(RewardedAdCompletedSignal("progress", Info())); },
       json::array(
           {{{"name", "rewarded_show_success"}, {"parameters", {{"placement", "progress"}, {"result", "success"}}}}})},
      {"rewarded skipped", [](auto& b) { b.Fire(RewardedSkippedSignal("progress", Info())); },
       json::array(
           {{{"name", "rewarded_show_success"}, {"parameters", {{"placement", "progress"}, {"result", "skip"}}}}})},
      {"aoa opened", [](auto& b) { b.Fire(AppOpenFullScreenContentOpenedSignal("", Info())); },
       json::array({{{"name", "aoa_show_success"}}})},
      {"aoa failed", [](auto& b) { b.Fire(AppOpenFullScreenContentFailedSignal("", "x")); },
       json::array({{{"name", "app_open_full_screen_content_failed"}}})},
      {"aoa closed", [](auto& b) { b.Fire(AppOpenFullScreenContentClosedSignal("", Info())); },
       json::array({{{"name", "app_open_full_screen_content_closed"}}})},
      {"aoa loaded", [](auto& b) { b.Fire(AppOpenLoadedSignal("", Info())); },
       json::array({{{"name", "app_open_loaded"}}})},
      {"aoa load failed", [](auto& b) { b.Fire(AppOpenLoadFailedSignal("")); },
       json::array({{{"name", "app_open_load_failed"}}})},
      {"aoa eligible", [](auto& b) { b.Fire(AppOpenEligibleSignal("")); },
       json::array({{{"name", "app_open_eligible"}}})},
      {"aoa called", [](auto& b) { b.Fire(AppOpenCalledSignal("")); }, json::array({{{"name", "app_open_called"}}})},
      {"aoa clicked", [](auto& b) { b.Fire(AppOpenClickedSignal("")); }, json::array({{{"name", "app_open_clicked"}}})},
      {"banner revenue", [&](auto& b) { b.Fire(AdRevenueSignal(revenue("Banner"))); },
       json::array(
           {impression,
            {{"name", "banner_show_success"}, {"parameters", {{"ad_platform", "meta"}, {"placement", "home"}}}}})},
      {"upper-case banner revenue", [&](auto& b) { b.Fire(AdRevenueSignal(revenue("BANNER"))); },
       json::array({{{"name", "ad_impression"}}})},
      {"collapsible revenue", [&](auto& b) { b.Fire(AdRevenueSignal(revenue("CollapsibleBanner"))); },
       json::array({{{"name", "ad_impression"}}, {{"name", "collap_banner_show_success"}}})},
      {"mrec revenue", [&](auto& b) { b.Fire(AdRevenueSignal(revenue("MREC"))); },
       json::array({{{"name", "ad_impression"}}, {{"name", "mrec_show_success"}}})},
      {"popup screen",
       [](auto& b) { b.Fire(screenflow::ScreenShowSignal{std::make_shared<SettingsPopupPresenter>()}); },
       json::array({{{"name", "EnterSettings"}}})},
      {"complete screen",
       [](auto& b) { b.Fire(screenflow::ScreenShowSignal{std::make_shared<LevelCompleteScreenPresenter>()}); },
       json::array({{{"name", "EnterLevelComplete"}}})},
      {"screen without presenter", [](auto& b) { b.Fire(screenflow::ScreenShowSignal{}); }, json::array()},
      {"popup showed",
       [](auto& b) { b.Fire(screenflow::PopupShowedSignal{std::make_shared<SettingsPopupPresenter>()}); },
       json::array()},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    auto sent = Sent(row.fire);
    // Sizes are asserted before the loop indexes into expected. A mismatch ends the whole test, so
    // the rows after the failing one are not run.
    ASSERT_EQ(sent.size(), row.expected.size()) << json(sent).dump();
    for (std::size_t i = 0; i < sent.size(); ++i) {
      EXPECT_EQ(sent[i]["name"], row.expected[i]["name"]);
      // A row without parameters checks the event name alone, so extra parameters on such an event
      // go unnoticed. Where a row does give them, the whole object must match, and an additional
      // key fails it.
      if (row.expected[i].contains("parameters")) {
        // An event logged without parameters is compared as an empty object.
        json params = sent[i].contains("parameters") ? sent[i]["parameters"] : json::object();
        EXPECT_EQ(params, row.expected[i]["parameters"]) << sent[i].dump();
      }
    }
  }
  // The last rewarded rows set this value. The revenue rows after them carry the placement "home",
  // so the check also shows that revenue signals leave the property alone.
  EXPECT_EQ(Prop("last_placement"), json("\"progress\""));
}

TEST_F(HandlerTest, LevelRowsKeepTheirPropertiesAndTheFirstWinOnce) {
  auto levels = world->Levels();
  // Levels 50 and 51 sit on either side of the point where the extra play_level event stops: the
  // first gives two events, the second one.
  auto l50 = Sent([](auto& b) { b.Fire(playerdata::LevelStartedSignal(50)); });
  ASSERT_EQ(l50.size(), 2u);
  EXPECT_EQ(l50[0]["name"], "level_start");
  EXPECT_EQ(l50[0]["parameters"]["restart"], "false");
  EXPECT_EQ(l50[1]["name"], "play_level_50");
  auto l51 = Sent([](auto& b) { b.Fire(playerdata::LevelStartedSignal(51)); });
  ASSERT_EQ(l51.size(), 1u);
  // The expected number comes from the level controller and not from the 51 just signalled,
  // because firing the signal by hand is not the same as playing the level.
  EXPECT_EQ(Prop("last_level"), json(std::to_string(levels->CurrentLevel())));

  // The saved WinCount decides about first_win, and it is expected to include the win being
  // reported already. With 1 the signal gives level_passed and first_win; with 2, set further
  // down, it gives one event.
  levels->GetLevelData(1)->WinCount = 1;
  auto won = Sent([](auto& b) { b.Fire(playerdata::LevelEndedSignal{1, true, 42, std::nullopt}); });
  ASSERT_EQ(won.size(), 2u);
  EXPECT_EQ(won[0]["name"], "level_passed");
  EXPECT_EQ(won[0]["parameters"], (json{{"level", 1}, {"time_spent", 42}}));
  EXPECT_EQ(won[1]["name"], "first_win");
  EXPECT_EQ(won[1]["parameters"], (json{{"level", 1}, {"time_spent", 42}}));
  levels->GetLevelData(1)->WinCount = 2;
  EXPECT_EQ(Sent([](auto& b) { b.Fire(playerdata::LevelEndedSignal{1, true, 30, std::nullopt}); }).size(), 1u);
  auto lost = Sent([](auto& b) { b.Fire(playerdata::LevelEndedSignal{3, false, 12, std::nullopt}); });
  ASSERT_EQ(lost.size(), 1u);
  EXPECT_EQ(lost[0]["name"], "level_failed");
  EXPECT_EQ(lost[0]["parameters"], (json{{"level", 3}, {"time_spent", 12}}));
  // A cleared board ends no level: no failure for level 0, and no saved record made for it.
  auto saved = world->scope->Resolve<playerdata::ScaffaUserLevelData>();
  EXPECT_TRUE(Sent([](auto& b) { b.Fire(playerdata::LevelEndedSignal{}); }).empty());
  // Looking with count does not insert a key, so the check cannot create the record whose absence
  // it proves.
  EXPECT_EQ(saved->LevelToLevelData.count(0), 0u);
  EXPECT_EQ(Prop("level_max"), json(std::to_string(levels->MaxLevel())));
}

TEST_F(HandlerTest, CurrencyPropertiesComeFromTheSavedEntry) {
  auto inventory = world->Inventory();
  auto coin = inventory->GetCurrencyData("Coin");
  // Writes straight into the saved entry, with figures that differ from those in the signals. The
  // expected total_spent is what was earned less what is left: 120 - 30 = 90.
  coin->TotalEarned = 120;
  coin->Value = 30;
  Sent([](auto& b) { b.Fire(playerdata::OnUpdateCurrencySignal("Coin", -5, 30)); });
  EXPECT_EQ(Prop("total_spent"), json("90"));
  // The signal reports a gain of 10 and a balance of 40, yet the saved entry still says 120 and
  // 30. Results of 120 and 90 therefore show that the signal's own numbers are not added in.
  Sent([](auto& b) { b.Fire(playerdata::OnUpdateCurrencySignal("Coin", 10, 40)); });
  EXPECT_EQ(Prop("total_earned"), json("120"));
  EXPECT_EQ(Prop("total_spent"), json("90"));
}

TEST_F(HandlerTest, AdCountsAndRetentionComeFromTheSavedData) {
  auto ads = world->scope->Resolve<playerdata::ScaffaAdsController>();
  // Two watched ads are counted on the controller by hand, and the displayed signal is then fired
  // once. A result of 2 shows that the handler reports the saved count and does not add to it.
  ads->UpdateWatchedInterstitialAds();
  ads->UpdateWatchedInterstitialAds();
  // The local variable ads does not hide the namespace here, since name lookup before :: ignores
  // variables.
  Sent([](auto& b) { b.Fire(ads::InterstitialAdDisplayedSignal("shop", Info())); });
  EXPECT_EQ(Prop("total_interstitial_ads"), json("2"));
  EXPECT_EQ(Prop("last_placement"), json("\"shop\""));
  EXPECT_EQ(Prop("days_played"), json("1")) << "the launch count once the saved data has loaded";
  EXPECT_EQ(Prop("retention"), json("0"));
}

TEST_F(HandlerTest, NamelessCustomEventsAreDropped) {
  // The bus is not used: the events go straight to the handler's Track, and Sent serves to collect
  // what reaches Firebase. The second event shows that a nameless one is dropped without stopping
  // those after it.
  auto sent = Sent([this](auto&) {
    world->Handler()->Track(std::make_shared<CustomEvent>(""));
    world->Handler()->Track(std::make_shared<CustomEvent>("kept"));
  });
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0]["name"], "kept");
}

}  // namespace
}  // namespace analytics
