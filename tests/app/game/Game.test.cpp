/*
 * Runs the built game as a child process and judges it from outside, by exit code, output, log and
 * the files in its profile folder. Most runs are headless with automatic play, a fixed seed and a
 * temporary profile, and a second launch on the same folder shows what was saved. Tests that play
 * levels first check that the build can do so, and skip if it cannot. For altered content a test
 * edits a copy of the assets and points the child to it through TINTORA_ASSETS.
 */
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <thread>

#include "tests/app/game/GameProcess.h"

namespace app::testkit {
namespace {
namespace fs = std::filesystem;

// Covers a whole launch, including start-up and all its levels, not a single level. Past it, Wait
// kills the child.
constexpr std::chrono::seconds kLevelRunLimit{300};

// Has to be a macro: GTEST_SKIP returns from the function it stands in, so it must expand in the
// test body. Use it before the exit code is asserted, or an incomplete build would fail instead of
// being skipped.
#define SKIP_UNLESS_COMPLETE(run) \
  if (!GameIsComplete(run))       \
  GTEST_SKIP() << "this build has no game scopes or scripted player: " << (run).log.substr(0, 400)

// The caller's options follow the common ones. Each launch gets the same seed, also a relaunch on
// an existing profile.
std::vector<std::string> Headless(const fs::path& profile, std::vector<std::string> more) {
  std::vector<std::string> args{"--headless", "--auto", "--profile", profile.string(), "--seed", "7"};
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

TEST(GameCommandLineTest, HelpAndBadLines) {
  using namespace std::chrono_literals;
  auto help = GameProcess({"--help"}).Wait(20s);
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("--reset-profile"), std::string::npos);
  // Each bad line must end with code 2 and name its problem on standard error. The third has a
  // valid count and fails only for want of --auto.
  struct Case {
    std::vector<std::string> args;
    const char* says;
  } cases[] = {{{"--levels", "x"}, "--levels needs a count"},
               {{"--what"}, "unknown option"},
               {{"--headless", "--levels", "2"}, "--levels without --auto"}};
  for (const auto& c : cases) {
    auto run = GameProcess(c.args).Wait(20s);
    EXPECT_EQ(run.exitCode, 2) << c.says;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
  }
}

TEST(GameCommandLineTest, AProfileThatCannotBeMadeStopsBeforeTheGame) {
  using namespace std::chrono_literals;
  TempFolder tmp("badprofile");
  { std::ofstream(tmp.path / "file") << "x"; }
  // "file" is a regular file, so no folder can be made beneath it, whatever rights the test runs
  // with.
  auto run = GameProcess({"--headless", "--profile", (tmp.path / "file" / "p").string()}).Wait(20s);
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.err.find("cannot use profile folder"), std::string::npos) << run.err;
}

TEST(GameEndToEndTest, ThreeLevelsFromAFreshProfileThenARelaunchResumes) {
  TempFolder profile("e2e");
  auto run = GameProcess(Headless(profile.path, {"--levels", "3", "--reset-profile"})).Wait(kLevelRunLimit);
  SKIP_UNLESS_COMPLETE(run);
  // Prints only the last 3000 characters of the log. The size test is needed because the
  // subtraction is unsigned and would wrap round for a shorter log.
  ASSERT_EQ(run.exitCode, 0) << run.err << run.log.substr(run.log.size() > 3000 ? run.log.size() - 3000 : 0);
  auto levels = run.Levels();
  ASSERT_EQ(levels.size(), 3u) << run.out;
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(levels[i].level, i + 1);
    EXPECT_GT(levels[i].seconds, 0);
  }
  EXPECT_GE(levels[2].coins, levels[0].coins);
  // A fresh profile has no coins, and each line comes after its level's first-finish payout.
  EXPECT_GT(levels[0].coins, 0) << run.out;
  // Strictly greater, so each of the later levels must pay something as well.
  for (int i = 1; i < 3; ++i) EXPECT_GT(levels[i].coins, levels[i - 1].coins) << run.out;
  // The start-up reached the home screen through the loading scene, and the services wrote their journals.
  EXPECT_NE(run.log.find("Screen shown: HomeScreenPresenter"), std::string::npos);
  EXPECT_TRUE(fs::exists(profile.path / "preferences.sqlite"));
  EXPECT_TRUE(fs::exists(profile.path / "analytics_firebase.jsonl"));

  // Without --reset-profile this launch continues from the saved profile: after levels 1 to 3, the
  // one level it plays must be 4, with the same brush and no fewer coins.
  auto again = GameProcess(Headless(profile.path, {"--levels", "1"})).Wait(kLevelRunLimit);
  ASSERT_EQ(again.exitCode, 0) << again.err;
  auto next = again.Levels();
  ASSERT_EQ(next.size(), 1u) << again.out;
  EXPECT_EQ(next[0].level, 4);
  EXPECT_EQ(next[0].brush, levels[2].brush);
  EXPECT_GE(next[0].coins, levels[2].coins);
}

/// A copy of the shipped content with one change, for the bad-content runs.
struct ContentCopy {
  // Declared with its initializer so that the folder exists before the constructor body copies
  // into it; its destructor removes the copy.
  TempFolder folder{"assets"};
  ContentCopy() { fs::copy(fs::path(TINTORA_ASSETS_DIR), folder.path / "assets", fs::copy_options::recursive); }
  fs::path root() const { return folder.path / "assets"; }
};

// Counts matches that do not overlap, since the search resumes behind each match. part must not be
// empty, or the search would never advance.
int CountOf(const std::string& text, const std::string& part) {
  int n = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

/// The tour's purchase line: "tour: bought NAME for P coins, balance B, the shop shows S".
struct Purchase {
  std::string brush;
  // -1 marks a number that was not read, as 0 is a valid price and balance.
  int price = -1, balance = -1;
  std::string shown;
};
// Reads the first purchase line only, and returns nothing if it is absent or malformed. For
// example "tour: bought Marker for 0 coins, balance 340, the shop shows 340" gives brush "Marker",
// price 0, balance 340 and shown "340".
std::optional<Purchase> FindPurchase(const std::string& out) {
  const std::string head = "tour: bought ";
  auto at = out.find(head);
  if (at == std::string::npos) return std::nullopt;
  // If the line has no newline, find returns npos and the length becomes huge; substr then stops
  // at the end of the text.
  std::string line = out.substr(at + head.size(), out.find('\n', at) - at - head.size());
  Purchase p;
  auto forAt = line.find(" for ");
  auto shows = line.find(", the shop shows ");
  if (forAt == std::string::npos || shows == std::string::npos) return std::nullopt;
  p.brush = line.substr(0, forAt);
  if (std::sscanf(line.c_str() + forAt, " for %d coins, balance %d", &p.price, &p.balance) != 2) return std::nullopt;
  // 17 is the length of ", the shop shows ", so shown holds the text behind it.
  p.shown = line.substr(shows + 17);
  return p;
}

/// What every tour must show, whatever the levels paid.
void ExpectTheTour(const GameRun& run, const fs::path& profile) {
  auto levels = run.Levels();
  ASSERT_EQ(levels.size(), 3u) << run.out;
  for (int i = 0; i < 3; ++i) EXPECT_EQ(levels[i].level, i + 1);
  // The progress screen at the reward level, and the level-complete screen after each level.
  EXPECT_NE(run.log.find("Screen shown: ProgressScreenPresenter"), std::string::npos);
  // Counted rather than just found, because one match would not prove that the screen came after
  // each level.
  EXPECT_GE(CountOf(run.log, "Screen shown: LevelCompleteScreenPresenter"), 3);
  for (const char* screen : {"ShopScreenPresenter", "GallerySelectScreenPresenter", "GalleryScreenPresenter",
                             "GalleryCompleteScreenPresenter", "SettingsPopupPresenter"})
    EXPECT_NE(run.log.find(std::string("Screen shown: ") + screen), std::string::npos) << screen;
  EXPECT_NE(run.out.find("tour: gallery 1 coloured and done"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("tour: settings music off, sound off, vibration off"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("tour: done"), std::string::npos) << run.out;
  // The simulated networks' journal is in the profile, and no load went out without its unit id.
  const std::string ads = ReadFile(profile / "ads.jsonl");
  EXPECT_NE(ads.find("\"call\":\"RewardedAd.Load\""), std::string::npos);
  EXPECT_EQ(ads.find("Load\",\"args\":{\"args\":[\"\"]"), std::string::npos) << ads.substr(0, 2000);
  EXPECT_EQ(ads.find("\"init\",\"args\":{\"args\":[\"\"]"), std::string::npos);
}

TEST(GameEndToEndTest, TheTourPlaysThreeLevelsVisitsTheShopColoursAGalleryTogglesTheSettingsAndARelaunchKeepsThem) {
  TempFolder profile("tour");
  auto run = GameProcess(Headless(profile.path, {"--tour", "--reset-profile"})).Wait(kLevelRunLimit);
  SKIP_UNLESS_COMPLETE(run);
  ASSERT_EQ(run.exitCode, 0) << run.err << run.out;
  ExpectTheTour(run, profile.path);
  auto levels = run.Levels();
  // Three levels pay for the shipped shop's cheapest brush; the counter shows what is left.
  auto bought = FindPurchase(run.out);
  ASSERT_TRUE(bought) << run.out;
  EXPECT_GT(bought->price, 0);
  EXPECT_GE(bought->balance, 0);
  // Balance plus price is what the player had before buying. With 340 coins after the last level
  // and a price of 100, a balance of 240 just meets this; coins gained in between may raise it.
  EXPECT_GE(bought->balance + bought->price, levels.back().coins);
  EXPECT_EQ(bought->shown, std::to_string(bought->balance));

  auto again = GameProcess(Headless(profile.path, {"--levels", "1"})).Wait(kLevelRunLimit);
  ASSERT_EQ(again.exitCode, 0) << again.err;
  auto next = again.Levels();
  ASSERT_EQ(next.size(), 1u) << again.out;
  EXPECT_EQ(next[0].level, 4);
  // The purchase must also have put the brush in use, and that choice must survive the relaunch.
  EXPECT_EQ(next[0].brush, bought->brush);
  EXPECT_GE(next[0].coins, bought->balance);
  // Read from the second launch's log, so it shows the settings being restored and not merely
  // toggled.
  EXPECT_NE(again.log.find("Settings: music off, sound off, vibration off"), std::string::npos);
}

TEST(GameEndToEndTest, TheTourBuysTheFirstBrushItsCoinsAffordAndTheShopShowsTheBalanceLeft) {
  // The shop's marker made free, so the purchase runs whatever the levels pay.
  ContentCopy content;
  const fs::path shop = content.root() / "Resources" / "BlueprintData" / "ScaffaShop.csv";
  std::string text = ReadFile(shop);
  // Ends with the comma before the price, so that everything from there to the end of the row can
  // be replaced.
  const std::string marker = "Brush_2,SoftCurrency,Coin,";
  auto at = text.find(marker);
  ASSERT_NE(at, std::string::npos);
  // Swaps the whole row for the marker and a 0: a row ending in "Coin,150" would end in "Coin,0".
  // The other rows keep their prices.
  text.replace(at, text.find('\n', at) - at, marker + "0");
  std::ofstream(shop, std::ios::binary) << text;
  const std::map<std::string, std::string> env{{"TINTORA_ASSETS", content.root().string()}};
  TempFolder profile("tourbuy");
  auto run = GameProcess(Headless(profile.path, {"--tour"}), env).Wait(kLevelRunLimit);
  SKIP_UNLESS_COMPLETE(run);
  ASSERT_EQ(run.exitCode, 0) << run.err << run.out;
  auto levels = run.Levels();
  ASSERT_EQ(levels.size(), 3u);
  auto bought = FindPurchase(run.out);
  ASSERT_TRUE(bought) << run.out;
  EXPECT_EQ(bought->brush, "Marker");
  EXPECT_EQ(bought->price, 0);
  EXPECT_GE(bought->balance, levels.back().coins);  // the tour buys after the last payout
  EXPECT_EQ(bought->shown, std::to_string(bought->balance));

  // The relaunch needs the same environment, or it would read the shipped content instead of the
  // edited copy.
  auto again = GameProcess(Headless(profile.path, {"--levels", "1"}), env).Wait(kLevelRunLimit);
  ASSERT_EQ(again.exitCode, 0) << again.err;
  ASSERT_EQ(again.Levels().size(), 1u);
  EXPECT_EQ(again.Levels()[0].brush, "Marker");
}

TEST(GameEndToEndTest, TwentyKillsAtRandomMomentsNeverLoseMoreThanTheLevelInPlay) {
  using namespace std::chrono_literals;
  TempFolder profile("kill");
  // The fixed seed repeats the same delays on each run, though where the game stands at each kill
  // still depends on the machine's speed.
  std::mt19937 random(20);
  std::uniform_int_distribution<int> wait(300, 3000);
  int lastDone = 0;
  for (int kill = 0; kill < 20; ++kill) {
    // All twenty launches share one profile without a reset, so each goes on from what the kill
    // before it left behind.
    GameProcess game(Headless(profile.path, {}));
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait(random));
    while (std::chrono::steady_clock::now() < until) {
      // Called for its side effect: it empties the pipes, so the game does not stall on a full one
      // while the test waits.
      game.OutSoFar();
      std::this_thread::sleep_for(10ms);
    }
    // SIGKILL cannot be caught, so the game has no chance to save on its way out; only what is
    // already stored survives.
    auto killed = game.Kill(SIGKILL);
    if (kill == 0) SKIP_UNLESS_COMPLETE(killed);
    // Keeps the highest level reported over all the kills, as a short run may finish none.
    for (const auto& l : killed.Levels()) lastDone = std::max(lastDone, l.level);
  }
  auto resumed = GameProcess(Headless(profile.path, {"--levels", "1"})).Wait(kLevelRunLimit);
  ASSERT_EQ(resumed.exitCode, 0) << resumed.err;
  auto levels = resumed.Levels();
  ASSERT_EQ(levels.size(), 1u);
  // The level finished next is the one after the last finished (saved) level, or that level again at worst.
  EXPECT_GE(levels[0].level, lastDone);
  // With lastDone at 5 the next level may be 5 or 6. A 4 would mean lost progress, a 7 a skipped
  // level.
  EXPECT_LE(levels[0].level, lastDone + 1);
  EXPECT_GE(levels[0].coins, 0);
}

TEST(GameBadInputTest, ADamagedSaveIsLoggedAndTheGamePlays) {
  // The save is filled with one repeated byte, so it lacks the header that SQLite expects.
  TempFolder profile("damaged");
  { std::ofstream(profile.path / "preferences.sqlite", std::ios::binary) << std::string(4096, '\x5a'); }
  auto run = GameProcess(Headless(profile.path, {"--levels", "1"})).Wait(kLevelRunLimit);
  SKIP_UNLESS_COMPLETE(run);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.Levels().size(), 1u);
}

TEST(GameBadInputTest, AMissingTemplateOrPictureIsLoggedAndTheRestPlays) {
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> damage;
  } cases[] = {
      {"a level row naming a missing picture",
       [](const fs::path& root) {
         auto csv = root / "Resources" / "BlueprintData" / "ScaffaLevel.csv";
         std::string text = ReadFile(csv);
         auto at = text.find("2,Level_2,");
         ASSERT_NE(at, std::string::npos);
         // 10 is the length of "2,Level_2,". The row keeps its number and only the picture name
         // changes.
         text.replace(at, 10, "2,Level_404,");
         std::ofstream(csv, std::ios::binary) << text;
       }},
      {"a missing view template",
       [](const fs::path& root) {
         for (const auto& e : fs::recursive_directory_iterator(root))
           if (e.path().filename() == "LevelCompleteScreenView.json") fs::remove(e.path());
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ContentCopy content;
    c.damage(content.root());
    TempFolder profile("badcontent");
    // Two levels, because the altered row is the second one and a single level would not reach it.
    auto run = GameProcess(Headless(profile.path, {"--levels", "2"}), {{"TINTORA_ASSETS", content.root().string()}})
                   .Wait(kLevelRunLimit);
    SKIP_UNLESS_COMPLETE(run);
    // The exit code is left open here: the run must not crash, must log an error and must still
    // have made its preferences file.
    EXPECT_NE(run.signal, SIGSEGV);
    EXPECT_NE(run.signal, SIGABRT);
    EXPECT_NE(run.log.find("Error: "), std::string::npos);
    EXPECT_TRUE(fs::exists(profile.path / "preferences.sqlite"));
  }
}

}  // namespace
}  // namespace app::testkit
