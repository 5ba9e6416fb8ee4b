// One level as the game plays it, headless: the root scope's analytics over the simulators, the level signals
// the game manager fires and the screens' show signals, and what reaches the three journals. The gameplay flow
// itself is not built yet, so the test fires what the game would fire.

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <thread>

#include "platform/async/WorkerPool.h"
#include "tests/analytics/support/AnalyticsWorld.h"
#include "tests/support/FakeScreenPresenter.h"

namespace analytics {
namespace {

class PresenterStub : public testsupport::FakeScreenPresenter {
 public:
  PresenterStub() : FakeScreenPresenter({}, false) {}
};
class HomeScreenPresenter : public PresenterStub {};
class LevelCompleteScreenPresenter : public PresenterStub {};

std::vector<std::string> Only(const std::vector<std::string>& names, const std::set<std::string>& keep) {
  std::vector<std::string> out;
  for (const auto& n : names)
    if (keep.count(n)) out.push_back(n);
  return out;
}

class EndToEndTest : public testkit::AnalyticsFixture {};

TEST_F(EndToEndTest, OneLevelLeavesItsEventsInTheThreeJournalsInOrder) {
  auto dir = std::filesystem::temp_directory_path() / ("tintora_e2e_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  UseSdkFilesIn(dir);
  {
    testkit::AnalyticsWorld world(std::make_shared<platform::InMemoryPreferenceStore>());
    world.Launch();
    auto& bus = *world.bus;
    bus.Fire(screenflow::ScreenShowSignal{std::make_shared<HomeScreenPresenter>()});
    bus.Fire(playerdata::LevelStartedSignal(1));
    for (int i = 0; i < 60; ++i) platform::Engine::Step(1.0f / 60);
    world.Levels()->GetLevelData(1)->WinCount = 1;
    bus.Fire(playerdata::LevelEndedSignal{1, true, 35, std::nullopt});
    bus.Fire(screenflow::ScreenShowSignal{std::make_shared<LevelCompleteScreenPresenter>()});
    platform::Engine::Step(1.0f / 60);

    const std::set<std::string> firebaseKeep{"game_launched", "session_started", "EnterHome",         "level_start",
                                             "level_passed",  "first_win",       "EnterLevelComplete"};
    const std::vector<std::string> expected{"game_launched", "session_started", "EnterHome",         "level_start",
                                            "level_passed",  "first_win",       "EnterLevelComplete"};
    auto firebase = testkit::EventNames(platform::sdk::FirebaseAnalyticsSdk::Instance().journal(), "LogEvent");
    EXPECT_EQ(Only(firebase, firebaseKeep), expected);
    auto bytebrew = testkit::EventNames(platform::sdk::ByteBrew::journal(), "NewCustomEvent");
    EXPECT_EQ(Only(bytebrew, firebaseKeep), expected);
    auto adjust = testkit::EventNames(platform::sdk::AdjustSdk::Instance().journal(), "TrackEvent");
    EXPECT_EQ(Only(adjust, {"game_launched", "EnterHome", "tok_start", "tok_pass", "EnterLevelComplete"}),
              (std::vector<std::string>{"game_launched", "EnterHome", "tok_start", "tok_pass", "EnterLevelComplete"}));
  }
  for (auto* j : {&platform::sdk::FirebaseAnalyticsSdk::Instance().journal(),
                  &platform::sdk::AdjustSdk::Instance().journal(), &platform::sdk::ByteBrew::journal()})
    j->StopWriting();
  for (const char* file : {"analytics_firebase.jsonl", "analytics_adjust.jsonl", "analytics_bytebrew.jsonl"}) {
    std::ifstream in(dir / file);
    std::string line, text;
    int lines = 0;
    while (std::getline(in, line)) {
      ++lines;
      text += line;
      EXPECT_FALSE(nlohmann::json::parse(line, nullptr, false).is_discarded()) << line;
    }
    EXPECT_GT(lines, 3) << file;
    EXPECT_NE(text.find("EnterLevelComplete"), std::string::npos) << file;
  }
  platform::sdk::FirebaseRemoteConfigSdk::Instance().journal().StopWriting();
  std::filesystem::remove_all(dir);
}

/// Holds every thread of the shared worker pool until released, so work posted meanwhile runs late.
class HeldWorkers {
 public:
  HeldWorkers() {
    auto& pool = platform::WorkerPool::Shared();
    for (int i = 0; i < pool.ThreadCount(); ++i)
      pool.Post([this] {
        std::unique_lock lock(mutex_);
        ++held_;
        changed_.notify_all();
        changed_.wait(lock, [this] { return released_; });
        --held_;
        changed_.notify_all();
      });
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return held_ == platform::WorkerPool::Shared().ThreadCount(); });
  }
  /// Releases and waits until every held thread has let go of this object.
  ~HeldWorkers() {
    Release();
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return held_ == 0; });
  }
  HeldWorkers(const HeldWorkers&) = delete;
  HeldWorkers& operator=(const HeldWorkers&) = delete;
  void Release() {
    std::lock_guard lock(mutex_);
    released_ = true;
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int held_ = 0;
  bool released_ = false;
};

TEST_F(EndToEndTest, TheRemoteConfigAnswerOnAWorkerThreadRacesNoLogLineOrTeardown) {
  // The dependency check answers on a worker thread and logs from there while the game goes on logging on
  // the main thread; a late answer may also come once the world is gone. Repeated: the overlap is timing.
  const std::string answered = "orlavilog: FirebaseRemoteConfig CheckAndFixDependenciesAsync Available";
  for (int round = 0; round < 10; ++round) {
    std::shared_ptr<playerdata::testkit::RecordingLog> log;
    {
      HeldWorkers held;
      testkit::AnalyticsWorld world(std::make_shared<platform::InMemoryPreferenceStore>());
      world.Launch();
      log = world.log;
      held.Release();
      for (int i = 0; i < 2000; ++i) log->Log("main " + std::to_string(i));
      for (int i = 0; i < 500; ++i) {
        auto texts = log->Texts();
        if (std::find(texts.begin(), texts.end(), answered) != texts.end()) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      auto texts = log->Texts();
      EXPECT_NE(std::find(texts.begin(), texts.end(), answered), texts.end()) << "round " << round;
    }
    {
      HeldWorkers held;
      {
        testkit::AnalyticsWorld world(std::make_shared<platform::InMemoryPreferenceStore>());
        world.Launch();
        log = world.log;
      }
      held.Release();  // the answer comes after the world is gone: nothing is logged, nothing breaks
    }
  }
}

TEST_F(EndToEndTest, AJournalThatCannotBeWrittenLogsOnceAndTheGameGoesOn) {
  platform::sdk::Journal journal("probe");
  testkit::ConsoleCapture console;
  journal.WriteTo("/proc/tintora-no-such-dir/probe.jsonl");
  for (int i = 0; i < 5; ++i) {
    journal.Record("Call", {{"i", i}});
    journal.Flush();
  }
  EXPECT_EQ(journal.Entries().size(), 5u);
  int errors = 0;
  for (const auto& l : console.Lines()) errors += l.find("Journal probe: cannot write") == 0;
  EXPECT_EQ(errors, 1);
  EXPECT_EQ(journal.DroppedLines(), 5u);
}

}  // namespace
}  // namespace analytics
