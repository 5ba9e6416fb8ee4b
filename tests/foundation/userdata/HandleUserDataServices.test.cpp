/*
 * Exercises the local user data store over an in-memory preference store, and then over a SQLite
 * file whose writing process gets killed. The fixture tests seed text or instances, load and save
 * through the store, and judge the result by the returned objects, the saved text and the captured
 * console lines. The store caches one instance per key, so a test that must read back what was
 * written calls Reopen to get an empty cache over the same preferences. The crash test starts one
 * child process per round and waits for a byte on a pipe before it kills the child and checks the
 * file.
 */
#include "foundation/userdata/HandleUserDataServices.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <random>

#include "platform/core/Console.h"
#include "tests/foundation/userdata/SavedClasses.h"

namespace foundation {
namespace {

using namespace foundation::testdata;
using platform::ConsoleCapture;
using platform::ConsoleLevel;
using platform::Json;

// The pointer refers to a static string and stays valid until the next call, so the caller has to
// copy the text before asking for another key. "LD-SoundData" gives "<color=#00FF00>Loaded
// LD-SoundData</color>".
const char* kGreenLoaded(const std::string& key) {
  static std::string s;
  s = "<color=#00FF00>Loaded " + key + "</color>";
  return s.c_str();
}

/// A store over an in-memory preference store, counting its reads.
class CountingStore : public platform::InMemoryPreferenceStore {
 public:
  // Mutable because GetString is const in the base class and still has to count.
  mutable int reads = 0;
  std::optional<std::string> GetString(const std::string& key) const override {
    ++reads;
    return InMemoryPreferenceStore::GetString(key);
  }
};

// Gives each test its own registry, preferences, log and store. Members are destroyed in reverse
// order, so the store goes before the preferences and the registry it was built on.
class UserDataStoreTest : public ::testing::Test {
 protected:
  platform::TypeRegistry registry;
  std::shared_ptr<CountingStore> preferences = std::make_shared<CountingStore>();
  std::shared_ptr<LogService> log;
  ConsoleCapture capture;
  std::unique_ptr<HandleLocalUserDataServices> store;

  void SetUp() override {
    registry.RegisterModule("test", RegisterSavedClasses);
    log = std::make_shared<LogService>();
    Reopen();
    capture.Clear();
  }
  // Drops the cached instances but keeps the preferences, which makes the next Load depend on the
  // stored text, as after a restart of the game.
  void Reopen() { store = std::make_unique<HandleLocalUserDataServices>(log, preferences, registry); }
  // Puts raw text under a key and commits it, bypassing the store, so a test can plant documents
  // the store would not write itself. It returns void because ASSERT_TRUE needs that. A failed
  // assertion leaves this helper, not the calling test.
  void Stored(const std::string& key, const std::string& text) {
    preferences->SetString(key, text);
    ASSERT_TRUE(preferences->Save());
  }
  // Parses the saved text and not the cached object, so a value that was changed in memory but not
  // written does not pass. A key that was not saved makes at() throw, which fails the test.
  Json SavedJson(const std::string& key) { return Json::parse(preferences->Saved().at(key)); }
};

TEST_F(UserDataStoreTest, FirstRunGivesDefaultsInitAndGreenLoadedLine) {
  auto sound = store->Load<SoundData>();
  ASSERT_TRUE(sound);
  EXPECT_EQ(sound->Music, 1);
  EXPECT_TRUE(sound->initCalled);
  // Comparing the whole list also proves that the load logged exactly one line at this level.
  EXPECT_EQ(capture.Texts(ConsoleLevel::Log), std::vector<std::string>{kGreenLoaded("LD-SoundData")});
  // The key is "LD-" followed by the registered simple name, without the namespace.
  EXPECT_EQ(BaseHandleUserDataServices::KeyOf(platform::TypeId::Of<SoundData>(), registry), "LD-SoundData");
}

TEST_F(UserDataStoreTest, ClassLoadedTwiceIsReadOnceAndIsOneInstance) {
  Stored("LD-SoundData", R"({"Music":0.25})");
  auto first = store->Load<SoundData>();
  int readsAfterFirst = preferences->reads;
  capture.Clear();
  auto second = store->Load<SoundData>();
  EXPECT_EQ(first, second);
  // 0.25 has an exact float value, so plain equality holds here.
  EXPECT_EQ(first->Music, 0.25f);
  EXPECT_FALSE(first->initCalled) << "Init is for fresh instances only";
  // One more read is tolerated, so the test does not settle whether a cached class touches the
  // preferences at all.
  EXPECT_LE(preferences->reads - readsAfterFirst, 1) << "the document is not parsed again";
  EXPECT_TRUE(capture.Lines().empty()) << "nothing logged for a cached class";
}

TEST_F(UserDataStoreTest, LoadOfSeveralTypesKeepsTheirOrder) {
  platform::TypeId types[] = {platform::TypeId::Of<BlobData>(), platform::TypeId::Of<SoundData>()};
  auto loaded = store->Load(types);
  ASSERT_EQ(loaded.size(), 2u);
  EXPECT_TRUE(std::dynamic_pointer_cast<BlobData>(loaded[0]));
  EXPECT_TRUE(std::dynamic_pointer_cast<SoundData>(loaded[1]));
  // The cache lists its keys in load order too, here the same as the order of the request.
  EXPECT_EQ(store->CachedKeys(), (std::vector<std::string>{"LD-BlobData", "LD-SoundData"}));
}

// Save without force just hands the instance to the cache: it returns true, but there is no write
// and no log line. SaveAll then has to find that instance and write it.
TEST_F(UserDataStoreTest, SaveWithoutForceWritesNothingUntilSaveAll) {
  auto sound = std::make_shared<SoundData>();
  sound->Opened = 4;
  EXPECT_TRUE(store->Save(sound));
  EXPECT_EQ(preferences->SaveCount(), 0);
  EXPECT_TRUE(capture.Lines().empty());
  ASSERT_TRUE(store->SaveAll());
  EXPECT_EQ(SavedJson("LD-SoundData")["Opened"], 4);
  // Fixes the order as well as the texts: the line for the class comes before the closing line for
  // all data.
  EXPECT_EQ(capture.Texts(ConsoleLevel::Log), (std::vector<std::string>{"<color=#00FF00>Saved LD-SoundData</color>",
                                                                        "<color=#00FF00>Saved all data</color>"}));
  EXPECT_EQ(preferences->SaveCount(), 1) << "all data in one write";
}

TEST_F(UserDataStoreTest, FailedWriteIsAnErrorAndNeverSavedAllData) {
  (void)store->Load<SoundData>();
  capture.Clear();
  // From here on each Save of the preference store fails, which reaches both SaveAll and the
  // forced save below.
  preferences->SetFailSaves(true);
  EXPECT_FALSE(store->SaveAll());
  EXPECT_EQ(capture.Count(ConsoleLevel::Log, "Saved all data"), 0);
  EXPECT_EQ(capture.Count(ConsoleLevel::Error, "Failed to save all data"), 1);
  EXPECT_EQ(capture.Count(ConsoleLevel::Error, "Failed to save all data: saves are set to fail"), 1)
      << "the store's reason is in the line";
  // A forced save writes at once, so the failure shows in its own return value and names the class
  // in the error.
  EXPECT_FALSE(store->Save(std::make_shared<BlobData>(), true));
  EXPECT_EQ(capture.Count(ConsoleLevel::Error, "LD-BlobData"), 1);
}

// One class that cannot be written must not stop the others, yet the result as a whole counts as
// failed. SoundData is written with Opened 3 while BlobData is named in both error lines.
TEST_F(UserDataStoreTest, SaveAllThatSkippedAClassIsAFailedSave) {
  auto sound = store->Load<SoundData>();
  auto blob = store->Load<BlobData>();
  sound->Opened = 3;
  blob->Payload = "bad \xFF\xFE text";  // not UTF-8: the class cannot be written
  capture.Clear();
  EXPECT_FALSE(store->SaveAll());
  EXPECT_EQ(capture.Count(ConsoleLevel::Log, "Saved all data"), 0);
  EXPECT_EQ(capture.Count(ConsoleLevel::Error, "Failed to save LD-BlobData"), 1);
  EXPECT_EQ(capture.Count(ConsoleLevel::Error, "Failed to save all data: not written: LD-BlobData"), 1);
  EXPECT_EQ(SavedJson("LD-SoundData")["Opened"], 3) << "the other classes are still written";
}

// Pending is declared as a pointer to Reward, so the stored text has to name the concrete class
// for CoinReward to come back. Amount is registered on the base and Currency on the subclass, so
// the check covers members from both levels.
TEST_F(UserDataStoreTest, PolymorphicMemberRoundTripsAsItsSubclass) {
  auto progress = store->Load<ProgressData>();
  auto coins = std::make_shared<CoinReward>();
  coins->Amount = 30;
  coins->Currency = "gem";
  progress->Pending = coins;
  progress->Stars = {{3, 2}, {12, 3}};
  ASSERT_TRUE(store->SaveAll());
  // Without this the load below would return the cached instance and prove nothing about the
  // stored text.
  Reopen();
  auto back = store->Load<ProgressData>();
  auto pending = std::dynamic_pointer_cast<CoinReward>(back->Pending);
  ASSERT_TRUE(pending);
  EXPECT_EQ(pending->Amount, 30);
  EXPECT_EQ(pending->Currency, "gem");
  EXPECT_EQ(back->Stars, (std::map<int, int>{{3, 2}, {12, 3}}));
}

// A document may differ from the class in both directions: the unknown member "Removed" is
// ignored, and AddedLater, which is absent, keeps its initial 5.
TEST_F(UserDataStoreTest, MemberAddedToAClassKeepsItsDefaultWithAnOldDocument) {
  Stored("LD-ProgressData", R"({"CurrentLevel":12,"Removed":true})");
  auto progress = store->Load<ProgressData>();
  EXPECT_EQ(progress->CurrentLevel, 12);
  EXPECT_EQ(progress->AddedLater, 5);
}

TEST_F(UserDataStoreTest, CorruptAndNullDocumentsGiveUsableInstancesAndTheCorruptTextSurvives) {
  struct Case {
    const char* text;
    // True when the original text must be kept under the key with ".corrupt" appended.
    bool corrupt;
    // True when the load must log one error. The text "null" shows why this is separate from
    // corrupt: it is reported, but there is nothing worth keeping.
    bool logged;
  } cases[] = {
      {"{\"CurrentLevel\":12", true, true},                        // cut short
      {"[1,2,3]", true, true},                                     // not an object
      {"{\"CurrentLevel\":\"twelve\"}", true, true},               // wrong member type
      {"{\"Pending\":{\"$type\":\"system.Shell\"}}", true, true},  // tag of no registered type
      {"{\"CurrentLevel\":3,\"Note\":\"caf\xE9\"}", true, true},   // text that is not UTF-8
      {"null", false, true},                                       // nothing kept, but a line owed
      {"", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Each case needs empty preferences, because a corrupt text kept by an earlier case would not
    // be replaced. Reopen has to follow, since the old store still holds the previous preferences.
    preferences = std::make_shared<CountingStore>();
    Reopen();
    Stored("LD-ProgressData", c.text);
    capture.Clear();
    auto progress = store->Load<ProgressData>();
    ASSERT_TRUE(progress);
    // The default is expected even where the text holds a readable level, such as 3 next to the
    // bad Note, so a rejected document leaves no partly filled instance.
    EXPECT_EQ(progress->CurrentLevel, 1);
    EXPECT_EQ(capture.Count(ConsoleLevel::Error, "LD-ProgressData"), c.logged ? 1 : 0);
    EXPECT_EQ(capture.Count(ConsoleLevel::Error, "Failed to load data LD-ProgressData"), c.logged ? 1 : 0);
    // Taken before any save by the test, so the kept copy must come from the load itself.
    auto kept = preferences->Saved();
    if (c.corrupt) {
      ASSERT_TRUE(kept.contains("LD-ProgressData.corrupt"));
      EXPECT_EQ(kept.at("LD-ProgressData.corrupt"), c.text);
    } else {
      EXPECT_FALSE(kept.contains("LD-ProgressData.corrupt"));
    }
    // The game goes on: a later save writes a fresh document and leaves the kept text alone.
    progress->CurrentLevel = 2;
    ASSERT_TRUE(store->SaveAll());
    EXPECT_EQ(SavedJson("LD-ProgressData")["CurrentLevel"], 2);
    if (c.corrupt) {
      EXPECT_EQ(preferences->Saved().at("LD-ProgressData.corrupt"), c.text);
    }
  }
}

// The second corrupt text arrives while the first is still kept. The older one wins, as it is the
// one more likely to hold the player's real data.
TEST_F(UserDataStoreTest, FirstKeptCorruptTextIsNeverOverwritten) {
  Stored("LD-SoundData", "{broken one");
  (void)store->Load<SoundData>();
  Reopen();
  Stored("LD-SoundData", "{broken two");
  (void)store->Load<SoundData>();
  EXPECT_EQ(preferences->Saved().at("LD-SoundData.corrupt"), "{broken one");
}

TEST_F(UserDataStoreTest, ForcedSaveOfANewInstanceUpdatesTheCachedOne) {
  auto cached = store->Load<BlobData>();
  cached->Payload = "old";
  auto fresh = std::make_shared<BlobData>();
  fresh->Payload = "new";
  fresh->Generation = 9;
  // The values are copied into the instance already cached, and the cache does not switch to the
  // new object. Code that holds the old pointer therefore goes on working with current data.
  ASSERT_TRUE(store->Save(fresh, true));
  EXPECT_EQ(SavedJson("LD-BlobData")["Payload"], "new");
  EXPECT_EQ(cached->Payload, "new") << "owners of the cached instance see the new values";
  EXPECT_EQ(store->Load<BlobData>(), cached);
  ASSERT_TRUE(store->SaveAll());
  EXPECT_EQ(SavedJson("LD-BlobData")["Payload"], "new") << "a later save of all data keeps the newer values";
  EXPECT_EQ(SavedJson("LD-BlobData")["Generation"], 9);
}

// LockedData deletes its copy assignment, so the store has to carry the values over through the
// registered members, Volume and Name.
TEST_F(UserDataStoreTest, ForcedSaveOfANewInstanceOfAClassThatCannotBeAssignedCopiesItsMembers) {
  auto cached = store->Load<LockedData>();
  auto fresh = std::make_shared<LockedData>();
  fresh->Volume = 4;
  fresh->Name = "loud";
  ASSERT_TRUE(store->Save(fresh, true));
  EXPECT_EQ(store->Load<LockedData>(), cached) << "the owners' instance stays the cached one";
  EXPECT_EQ(std::make_pair(cached->Volume, cached->Name), std::make_pair(4, std::string("loud")));
  EXPECT_EQ(SavedJson("LD-LockedData")["Volume"], 4);
}

// SetCachedData replaces the cached object itself, unlike a forced save, which fills the existing
// one. SaveAll then writes 77 from the live instance, not the default 0 of the one loaded first.
TEST_F(UserDataStoreTest, RebindingTheCacheMakesSaveAllWriteTheLiveInstance) {
  (void)store->Load<SoundData>();
  auto live = std::make_shared<SoundData>();
  live->Opened = 77;
  store->SetCachedData("LD-SoundData", live);
  ASSERT_TRUE(store->SaveAll());
  EXPECT_EQ(SavedJson("LD-SoundData")["Opened"], 77);
  EXPECT_EQ(store->Load<SoundData>(), live);
}

namespace other {
// Differs from the test data class in its namespace but not in its simple name, so both lead to
// the key LD-SoundData.
struct SoundData : ILocalData {};
}  // namespace other

// The clash has to surface in the constructor, before a load or save could let one class overwrite
// the other's document.
TEST(UserDataStoreSetUp, TwoSavedClassesWithOneSimpleNameFailAtStartUp) {
  platform::TypeRegistry registry;
  registry.RegisterModule("a", RegisterSavedClasses);
  registry.RegisterModule("b", [](platform::TypeRegistry& r) {
    r.Register<other::SoundData>("SoundData").Namespace("other").Interface<ILocalData>();
  });
  auto preferences = std::make_shared<platform::InMemoryPreferenceStore>();
  try {
    HandleLocalUserDataServices store(nullptr, preferences, registry);
    FAIL() << "started with two classes sharing LD-SoundData";
  } catch (const DuplicateSavedClassError& e) {
    EXPECT_NE(std::string(e.what()).find("SoundData"), std::string::npos);
  }
}

// A child process saves all data in a loop and is killed at random moments; the store must always open
// and hold one complete round (every class of one generation), never a mix of two.
TEST(UserDataStoreCrash, KilledWhileSavingAlwaysLeavesOneCompleteSave) {
  // mkdtemp replaces the X characters in place, so it needs this writable string and not a
  // literal.
  std::string pattern = (std::filesystem::temp_directory_path() / "tintora-crash-XXXXXX").string();
  std::filesystem::path dir = mkdtemp(pattern.data());
  auto path = (dir / "prefs.sqlite").string();
  std::mt19937 random(std::random_device{}());
  platform::TypeRegistry registry;
  registry.RegisterModule("crash", RegisterSavedClasses);
  // Carried over the rounds, since all children work on the same file. Starting at 0 demands a
  // stored generation of at least 1 after the first round.
  int lastGeneration = 0;
  for (int round = 0; round < 30; ++round) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The child's standard output becomes the pipe, so the first byte it prints tells the parent
      // that it is under way.
      dup2(ready[1], STDOUT_FILENO);
      close(ready[0]);
      // The path is the child's one argument after the program name. The cast matters because a
      // variadic call needs a real null pointer to end the list.
      execl(TINTORA_CRASH_CHILD, TINTORA_CRASH_CHILD, path.c_str(), static_cast<char*>(nullptr));
      // Reached only when execl fails. _exit skips the exit handlers and stream buffers copied
      // from the test process.
      _exit(127);
    }
    // The parent must close its write end, or read would block for good instead of returning 0
    // when the child dies early.
    close(ready[1]);
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1) << "child did not start saving";
    close(ready[0]);
    // Waits 0 to 40 milliseconds so that the kills land at different points of the save loop.
    usleep(std::uniform_int_distribution<int>(0, 40000)(random));
    kill(child, SIGKILL);
    int status = 0;
    // Waits until the child is really gone, so that nothing else is writing when the file is
    // opened below.
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "child stopped on its own, status " << status;

    // Opened after the fork and released at the end of the round, so no child inherits an open
    // database connection.
    auto preferences = std::make_shared<platform::SqlitePreferenceStore>(path);
    HandleLocalUserDataServices store(nullptr, preferences, registry);
    auto sound = store.Load<SoundData>();
    auto progress = store.Load<ProgressData>();
    auto blob = store.Load<BlobData>();
    SCOPED_TRACE("round " + std::to_string(round));
    EXPECT_FALSE(preferences->HasKey("LD-BlobData.corrupt"));
    // Since the delay may be 0, this holds only if the child has completed a new save before it
    // sends its byte.
    EXPECT_GT(blob->Generation, lastGeneration) << "each child goes on from the stored round";
    EXPECT_EQ(sound->Opened, blob->Generation);
    EXPECT_EQ(progress->CurrentLevel, blob->Generation);
    // For generation 123 the entry looked up is 23 and must hold 123. An entry left from
    // generation 73 would hold 73 and fail.
    EXPECT_EQ(progress->Stars.at(blob->Generation % 50), blob->Generation);
    // Length and letter both follow from the generation: 123 gives 20123 characters of 't', as 123
    // % 26 is 19. A truncated payload or one from a neighbouring generation does not match.
    EXPECT_EQ(blob->Payload,
              std::string(20000 + blob->Generation % 1000, static_cast<char>('a' + blob->Generation % 26)));
    lastGeneration = blob->Generation;
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace foundation
