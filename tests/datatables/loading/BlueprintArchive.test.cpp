/*
 * Checks loading in download mode: the info reply gives a hash and an address, the archive is
 * fetched when needed, and the tables are read from it, from a cached archive or from the resource
 * folder. A test prepares the cached state and the server's routes, then calls Listen, then loads;
 * the saved record is read last, because the helpers that touch it replace the scope and its
 * signal bus. The origin word in the row names, "new", "old" or "res", proves where a table came
 * from. Two tests check the reply parser and the downloader on their own.
 */
#include <gtest/gtest.h>

#include "LoadingFixture.h"
#include "platform/core/Invariant.h"
#include "platform/net/Md5.h"
#include "tests/platform/net/TestHttpServer.h"
#include "tests/platform/net/TestZip.h"

namespace datatables::testkit {
namespace {

using platform::ConsoleLevel;
using testing_net::TestRoute;

// Entry n holds table n, so a test can spoil one table by its index, such as entries[3] for
// Items3.csv. These tables lie in a folder, while LocalOnly.csv lies at the root of the archive.
std::vector<std::pair<std::string, std::string>> ArchiveEntries(const std::string& origin) {
  std::vector<std::pair<std::string, std::string>> entries;
  for (int n = 0; n < kTables; ++n)
    entries.emplace_back("tables/Items" + std::to_string(n) + ".csv", ItemsCsv(n, origin));
  // LocalOnly is packed with the archive's origin although its table reads from resources. Were
  // the archive used for it, row 1 would be named "new0_1" and not "res0_1".
  entries.emplace_back("LocalOnly.csv", ItemsCsv(0, origin));
  return entries;
}

// Both values go into the JSON text without escaping, so neither may hold a quote or a backslash.
std::string InfoReply(const std::string& hash, const std::string& url) {
  return R"({"data":{"blueprint":{"Hash":")" + hash + R"(","Url":")" + url + R"("}}})";
}

/// Download mode against the local server, with an older archive already cached and recorded.
class BlueprintArchiveTest : public LoadingTest {
 protected:
  // The base SetUp has to run first, since it creates config_ and the scope. The settings are then
  // changed on the same object that kit_ holds. Nothing is cached here: a test that needs the
  // older archive calls CacheOldArchive.
  void SetUp() override {
    LoadingTest::SetUp();
    server_.Start();
    config_->isResourceMode = false;
    config_->currentBlueprintVersion = "2.0";
    // {0} stands for the version, so with "2.0" the request goes to the path that ServeInfo sets.
    // The version, this pattern and that path have to change together.
    config_->fetchBlueprintUri = server_.Url("/api/v1/projects/dunmere-development/blueprints/{0}/info");
    newArchive_ = testing_net::MakeZipBytes(ArchiveEntries("new"));
    newHash_ = platform::Md5Hex(newArchive_);
  }
  void TearDown() override {
    server_.Stop();
    LoadingTest::TearDown();
  }

  std::string ArchivePath() const { return config_->BlueprintZipFilepath(); }

  /// An archive from an earlier run, with its saved record.
  void CacheOldArchive() {
    oldArchive_ = testing_net::MakeZipBytes(ArchiveEntries("old"));
    std::filesystem::create_directories(std::filesystem::path(ArchivePath()).parent_path());
    testing_net::WriteFileBytes(ArchivePath(), oldArchive_);
    // The hash is that of the cached bytes, so the archive still counts as valid when the server
    // gives no info. No route serves this address; it has to differ from the ones the tests offer
    // later.
    SaveInfo(platform::Md5Hex(oldArchive_), server_.Url("/old.zip"));
  }
  void SaveInfo(const std::string& hash, const std::string& url) {
    auto info = std::make_shared<BlueprintInfoData>();
    info->Hash = hash;
    info->Url = url;
    // A failed assertion leaves this helper but not the test that called it. On success BuildScope
    // replaces scope_ and bus_, so Listen and MakeManager have to come after this call.
    ASSERT_TRUE(scope_->Resolve<foundation::IHandleUserDataServices>()->Save(info, true));
    BuildScope();  // the next start reads what was stored
  }
  // Loads through the service of a new scope, so the answer comes from the preference store and
  // not from an object the earlier service may still hold. As this also replaces bus_, tests call
  // it after their load.
  std::shared_ptr<BlueprintInfoData> SavedInfo() {
    BuildScope();
    return scope_->Resolve<foundation::IHandleUserDataServices>()->Load<BlueprintInfoData>();
  }
  void ServeInfo(const std::string& hash, const std::string& url) {
    server_.SetRoute("/api/v1/projects/dunmere-development/blueprints/2.0/info",
                     TestRoute{200, InfoReply(hash, url), "application/json"});
  }

  /// Loads the ten tables and checks where each came from and that loading ended once.
  void LoadAndExpectOrigin(const std::string& origin, SignalLog& log) {
    // The log must be fresh and already subscribed to the current bus: one success is expected in
    // total, and readProgress.back() needs at least one entry.
    tables_ = TenTables();
    manager_ = MakeManager(tables_);
    auto load = manager_->LoadBlueprint();
    RunToEnd(load);
    ASSERT_TRUE(load.IsCompletedSuccessfully());
    for (int n = 0; n < kTables; ++n) {
      const auto& table = static_cast<const ItemTableBase&>(*tables_[n]);
      ASSERT_EQ(table.Count(), 200u) << "table " << n;
      // Row 5 of table 3 in the new archive is "5,new3_5,20", so the name expected here is
      // "new3_5". A single table from another source fails the check.
      EXPECT_EQ(table.GetDataById(5).Name, origin + std::to_string(n) + "_5") << "table " << n;
    }
    EXPECT_EQ(log.succeeded, 1);
    EXPECT_EQ(log.readProgress.back(), kTables);
  }

  testing_net::TestHttpServer server_;
  std::string oldArchive_, newArchive_, newHash_;
  std::vector<std::shared_ptr<IGenericBlueprintReader>> tables_;
  std::shared_ptr<BlueprintReaderManager> manager_;
};

TEST_F(BlueprintArchiveTest, GoodArchiveIsDownloadedCheckedRecordedAndUsed) {
  CacheOldArchive();
  // Lower-case hex in the reply still matches: the check ignores letter case.
  ServeInfo(platform::ToLower(newHash_), server_.Url("/new.zip"));
  TestRoute archive{200, newArchive_};
  // The + 1 keeps the number of pieces at four or fewer: 1000 bytes go out as 251, 251, 251 and
  // 247. The pauses between them leave time for progress to be reported in steps.
  archive.pieceSize = newArchive_.size() / 4 + 1;
  archive.pieceDelay = std::chrono::milliseconds(20);
  server_.SetRoute("/new.zip", archive);
  SignalLog log;
  Listen(log);

  LoadAndExpectOrigin("new", log);

  EXPECT_EQ(testing_net::ReadFileBytes(ArchivePath()), newArchive_);
  EXPECT_FALSE(std::filesystem::exists(ArchivePath() + ".download")) << "the temporary file is renamed";
  ASSERT_GE(log.loadProgress.size(), 2u);
  EXPECT_EQ(log.loadProgress.front(), 0.0f);
  EXPECT_EQ(log.loadProgress.back(), 1.0f);
  EXPECT_TRUE(std::is_sorted(log.loadProgress.begin(), log.loadProgress.end()));
  EXPECT_EQ(console_.Count(ConsoleLevel::Error), 0);
  auto saved = SavedInfo();
  EXPECT_EQ(saved->Url, server_.Url("/new.zip"));
  // The record keeps the hash as the reply spelled it, although the check of the archive ignored
  // letter case.
  EXPECT_EQ(saved->Hash, platform::ToLower(newHash_));
}

struct BadArchiveCase {
  // Becomes the last part of the test's name, so it must be unique and made of letters, digits or
  // underscores.
  const char* name;
  /// Sets up the server's side of the failure.
  std::function<void(BlueprintArchiveTest&)> serve;
  // A part of the message that exactly one console error has to contain.
  const char* errorNeedle;
};

// The using lines make protected members of the fixture public, so that the lambdas in the case
// list can reach them. Those lambdas take the base type, because BadArchiveCase is declared before
// this class, and cast down to it. The cast holds because serve is called from a test of this
// fixture.
class BadArchiveTest : public BlueprintArchiveTest, public ::testing::WithParamInterface<BadArchiveCase> {
 public:
  using BlueprintArchiveTest::newArchive_;
  using BlueprintArchiveTest::newHash_;
  using BlueprintArchiveTest::ServeInfo;
  using BlueprintArchiveTest::server_;
};

TEST_P(BadArchiveTest, EarlierArchiveStaysAndEveryTableComesFromResources) {
  CacheOldArchive();
  const std::string oldInfoUrl = server_.Url("/old.zip");
  GetParam().serve(*this);
  SignalLog log;
  Listen(log);

  // The old archive is still intact, yet the tables must come from resources: a new archive that
  // cannot be used is not replaced by the cached one, unlike the case where the info request
  // itself fails.
  LoadAndExpectOrigin("res", log);

  EXPECT_EQ(testing_net::ReadFileBytes(ArchivePath()), oldArchive_) << "the cached archive is untouched";
  EXPECT_FALSE(std::filesystem::exists(ArchivePath() + ".download"));
  EXPECT_EQ(console_.Count(ConsoleLevel::Error, GetParam().errorNeedle), 1) << "one error names the fault";
  EXPECT_EQ(console_.Count(ConsoleLevel::Error, "load every blueprint from resource folder"), 1);
  // The fallback is decided once for the whole set, so no table may report on its own that the
  // archive lacks it.
  EXPECT_EQ(console_.Count(ConsoleLevel::Warning, "is not exists at the local folder"), 0);
  auto saved = SavedInfo();
  EXPECT_EQ(saved->Url, oldInfoUrl) << "the record is saved only for an archive that passed its check";
}

INSTANTIATE_TEST_SUITE_P(
    Failures, BadArchiveTest,
    ::testing::Values(BadArchiveCase{"Truncated",
                                     [](BlueprintArchiveTest& fixture) {
                                       auto& s = static_cast<BadArchiveTest&>(fixture);
                                       s.ServeInfo(s.newHash_, s.server_.Url("/new.zip"));
                                       TestRoute route{200, s.newArchive_};
                                       // The hash in the reply fits the full archive, but the body
                                       // stops halfway. This has to show up as a failed download,
                                       // not as a wrong hash.
                                       route.truncateAt = static_cast<long>(s.newArchive_.size() / 2);
                                       s.server_.SetRoute("/new.zip", route);
                                     },
                                     "Download of"},
                      BadArchiveCase{"WrongHash",
                                     [](BlueprintArchiveTest& fixture) {
                                       auto& s = static_cast<BadArchiveTest&>(fixture);
                                       // The archive arrives whole and could be read; the
                                       // announced hash belongs to other bytes.
                                       s.ServeInfo(platform::Md5Hex(std::string_view("something else")),
                                                   s.server_.Url("/new.zip"));
                                       s.server_.SetRoute("/new.zip", TestRoute{200, s.newArchive_});
                                     },
                                     "has MD5"},
                      BadArchiveCase{"AlteredArchive",
                                     [](BlueprintArchiveTest& fixture) {
                                       auto& s = static_cast<BadArchiveTest&>(fixture);
                                       s.ServeInfo(s.newHash_, s.server_.Url("/new.zip"));
                                       std::string altered = s.newArchive_;
                                       // XOR with a mask other than zero changes the byte whatever
                                       // its value and leaves the length alone. The size therefore
                                       // cannot give the change away, but the hash does.
                                       altered[altered.size() / 2] ^= 0x5A;
                                       s.server_.SetRoute("/new.zip", TestRoute{200, altered});
                                     },
                                     "has MD5"},
                      BadArchiveCase{"MatchingHashButNotAZip",
                                     [](BlueprintArchiveTest& fixture) {
                                       auto& s = static_cast<BadArchiveTest&>(fixture);
                                       // The reply's hash is taken from these very bytes, so the
                                       // hash check passes and opening the archive is the step
                                       // that has to fail.
                                       const std::string broken = "PK but not an archive at all";
                                       s.ServeInfo(platform::Md5Hex(std::string_view(broken)),
                                                   s.server_.Url("/new.zip"));
                                       s.server_.SetRoute("/new.zip", TestRoute{200, broken});
                                     },
                                     "does not open as a zip archive"},
                      BadArchiveCase{"MatchingHashButATableDoesNotRead",
                                     [](BlueprintArchiveTest& fixture) {
                                       auto& s = static_cast<BadArchiveTest&>(fixture);
                                       auto entries = ArchiveEntries("new");
                                       // Id 201 follows the 200 good rows, so the key is new and
                                       // the fault is a Price that is no number. The other nine
                                       // tables would read, yet the whole archive is refused.
                                       entries[3].second += "201,bad,lots\n";
                                       const std::string broken = testing_net::MakeZipBytes(entries);
                                       s.ServeInfo(platform::Md5Hex(broken), s.server_.Url("/new.zip"));
                                       s.server_.SetRoute("/new.zip", TestRoute{200, broken});
                                     },
                                     "has a table that does not read: loadingtests.ItemBlueprint3 - "},
                      BadArchiveCase{"NotFound",
                                     [](BlueprintArchiveTest& fixture) {
                                       auto& s = static_cast<BadArchiveTest&>(fixture);
                                       s.ServeInfo(s.newHash_, s.server_.Url("/new.zip"));
                                       s.server_.SetRoute("/new.zip", TestRoute{404, "gone"});
                                     },
                                     "404"},
                      BadArchiveCase{"PlainHttpElsewhere",
                                     [](BlueprintArchiveTest& fixture) {
                                       auto& s = static_cast<BadArchiveTest&>(fixture);
                                       // No route is set, as the address has to be refused for
                                       // what it is: plain http to a host other than the local
                                       // one.
                                       s.ServeInfo(s.newHash_, "http://192.0.2.1/new.zip");
                                     },
                                     "Only https addresses are downloaded"}),
    [](const ::testing::TestParamInfo<BadArchiveCase>& testInfo) { return std::string(testInfo.param.name); });

// With neither an archive nor a record from an earlier run, resources are the one source left.
// TearDown stops the server a second time, which Stop has to allow.
TEST_F(BlueprintArchiveTest, FirstStartWithoutNetworkReadsTheResources) {
  server_.Stop();  // nothing listens on the configured port any more
  SignalLog log;
  Listen(log);

  LoadAndExpectOrigin("res", log);

  EXPECT_FALSE(std::filesystem::exists(ArchivePath()));
  EXPECT_EQ(console_.Count(ConsoleLevel::Exception, "Fetch blueprint info from"), 1);
  EXPECT_EQ(console_.Count(ConsoleLevel::Error, "[BlueprintReader] No blueprint info for version 2.0"), 1);
  EXPECT_TRUE(log.loadProgress.empty()) << "nothing was downloaded";
  auto saved = SavedInfo();
  // With nothing saved, Load has to give an empty record and not a null pointer.
  EXPECT_TRUE(saved->Hash.empty() && saved->Url.empty());
}

TEST_F(BlueprintArchiveTest, OfflineWithAValidCachedArchiveUsesIt) {
  CacheOldArchive();
  // The server stays up and answers with an error, so its request count can show that the archive
  // was not asked for.
  server_.SetRoute("/api/v1/projects/dunmere-development/blueprints/2.0/info", TestRoute{500, "down"});
  SignalLog log;
  Listen(log);

  LoadAndExpectOrigin("old", log);
  EXPECT_EQ(console_.Count(ConsoleLevel::Exception, "Fetch blueprint info from"), 1);
  EXPECT_EQ(server_.RequestCount("/old.zip"), 0);
}

TEST_F(BlueprintArchiveTest, MatchingRecordSkipsTheDownloadButADifferentlyCasedHashDoesNot) {
  struct Case {
    const char* name;
    bool lowerCaseReply;
    int downloads;
  };
  // Both passes share one fixture. SaveInfo builds a new scope and bus each time, so the second
  // load does not signal into the first pass's log, which no longer exists by then.
  for (const Case c : {Case{"same hash", false, 0}, Case{"hash in lower case", true, 1}}) {
    SCOPED_TRACE(c.name);
    std::filesystem::create_directories(std::filesystem::path(ArchivePath()).parent_path());
    // The cached bytes are right in both cases, so the rows are the same either way and the
    // request count is what tells whether a download took place.
    testing_net::WriteFileBytes(ArchivePath(), newArchive_);
    const std::string url = server_.Url(std::string("/archive-") + (c.lowerCaseReply ? "lower" : "same") + ".zip");
    SaveInfo(newHash_, url);
    // The saved record is matched against the reply letter by letter. A hash that differs in case
    // alone counts as another archive and is fetched again.
    ServeInfo(c.lowerCaseReply ? platform::ToLower(newHash_) : newHash_, url);
    // Cuts the path back out of the full address, for example "/archive-lower.zip".
    server_.SetRoute(url.substr(url.find("/archive-")), TestRoute{200, newArchive_});
    SignalLog log;
    Listen(log);

    LoadAndExpectOrigin("new", log);
    EXPECT_EQ(server_.RequestCount(url.substr(url.find("/archive-"))), c.downloads);
    EXPECT_EQ(log.loadProgress.empty(), c.downloads == 0) << "no download, no download progress";
  }
}

TEST_F(BlueprintArchiveTest, EntriesAreFoundByBareFileNameAndExactEnding) {
  auto entries = ArchiveEntries("new");
  entries[2].first = "Items2.CSV";  // read, but not under the name the table asks for
  std::string bytes = testing_net::MakeZipBytes(entries);
  ServeInfo(platform::Md5Hex(bytes), server_.Url("/mixed.zip"));
  server_.SetRoute("/mixed.zip", TestRoute{200, bytes});
  tables_ = TenTables();
  auto localOnly = std::make_shared<LocalOnlyBlueprint>();
  tables_.push_back(localOnly);
  manager_ = MakeManager(tables_);

  auto load = manager_->LoadBlueprint();
  RunToEnd(load);
  ASSERT_TRUE(load.IsCompletedSuccessfully());
  EXPECT_EQ(static_cast<const ItemTableBase&>(*tables_[1]).GetDataById(1).Name, "new1_1") << "found inside its folder";
  // This table alone falls back. An entry missing from a good archive costs one warning, while a
  // faulty archive is dropped as a whole.
  EXPECT_EQ(static_cast<const ItemTableBase&>(*tables_[2]).GetDataById(1).Name, "res2_1");
  EXPECT_EQ(console_.Count(ConsoleLevel::Warning,
                           "[BlueprintReader] Blueprint Items2 is not exists at the local folder, try to load from "
                           "resource folder"),
            1);
  EXPECT_EQ(localOnly->GetDataById(1).Name, "res0_1") << "a resource-only table ignores the archive";
}

TEST_F(BlueprintArchiveTest, ArchiveWithTwoEntriesOfOneNameFallsBackToResources) {
  auto entries = ArchiveEntries("new");
  // Entries are looked up without their folder, so this one collides with tables/Items4.csv.
  // Neither is preferred: the archive is refused and all ten tables come from resources.
  entries.emplace_back("other/Items4.csv", ItemsCsv(4, "dup"));
  std::string bytes = testing_net::MakeZipBytes(entries);
  ServeInfo(platform::Md5Hex(bytes), server_.Url("/dup.zip"));
  server_.SetRoute("/dup.zip", TestRoute{200, bytes});
  SignalLog log;
  Listen(log);

  LoadAndExpectOrigin("res", log);
  EXPECT_EQ(console_.Count(ConsoleLevel::Error, "two entries named Items4.csv"), 1);
}

TEST(FetchBlueprintInfoReply, ReadsTheRecordAndRefusesWhatIsNotOne) {
  struct Case {
    const char* body;
    bool ok;
  };
  // Keys match in any letter case and extra keys are ignored. A missing part, a hash that is not a
  // string or a body that is not JSON must throw, so that a bad reply does not become a
  // half-filled record.
  const Case cases[] = {
      {R"({"data":{"blueprint":{"Hash":"AB12","Url":"https://x/y.zip","Other":1}}})", true},
      {R"({"DATA":{"Blueprint":{"hash":"AB12","url":"https://x/y.zip"}}})", true},
      {"null", false},
      {"", false},
      {"<html>busy</html>", false},
      {R"({"data":{}})", false},
      {R"({"data":{"blueprint":{"Hash":"AB12"}}})", false},
      {R"({"data":{"blueprint":{"Hash":5,"Url":"https://x/y.zip"}}})", false},
  };
  for (const Case& c : cases) {
    if (c.ok) {
      BlueprintInfoData info = FetchBlueprintInfo::ParseReply(c.body);
      EXPECT_EQ(info.Hash, "AB12") << c.body;
      EXPECT_EQ(info.Url, "https://x/y.zip") << c.body;
    } else {
      EXPECT_THROW((void)FetchBlueprintInfo::ParseReply(c.body), std::runtime_error) << c.body;
    }
  }
}

TEST_F(BlueprintArchiveTest, DownloaderReportsBytesOnTheMainThreadAndRefusesBadAddresses) {
  auto downloader = scope_->Resolve<BlueprintDownloader>();
  TestRoute paced{200, std::string(200, 'x')};
  // The 200 bytes leave in four pieces of 50, so a report of (50, 200) has to turn up before the
  // final (200, 200).
  paced.pieceSize = 50;
  paced.pieceDelay = std::chrono::milliseconds(30);
  server_.SetRoute("/paced.bin", paced);
  std::vector<std::pair<std::int64_t, std::int64_t>> reports;
  bool offMain = false;
  const std::string target = (root_ / "paced.bin").string();
  auto download = downloader->DownloadBlueprintAsync(server_.Url("/paced.bin"), target,
                                                     [&](std::int64_t received, std::int64_t total) {
                                                       // The callback changes offMain and reports without a
                                                       // lock, which is sound as long as it runs on the
                                                       // main thread, the one that steps the frames.
                                                       if (!platform::MainThreadScheduler::IsMainThread())
                                                         offMain = true;
                                                       reports.emplace_back(received, total);
                                                     });
  RunToEnd(download);
  ASSERT_TRUE(download.IsCompletedSuccessfully());
  EXPECT_FALSE(offMain);
  EXPECT_NE(std::find(reports.begin(), reports.end(), std::make_pair<std::int64_t, std::int64_t>(50, 200)),
            reports.end());
  EXPECT_EQ(reports.back(), (std::pair<std::int64_t, std::int64_t>(200, 200)));
  EXPECT_EQ(testing_net::ReadFileBytes(target), std::string(200, 'x'));

  // These are an empty address, one without a scheme, plain http to another host, and a foreign
  // scheme even on the local machine. The refusal comes as a faulted task and leaves nothing at
  // the target path.
  for (const char* bad : {"", "blueprints.zip", "http://192.0.2.1/b.zip", "ftp://127.0.0.1/b.zip"}) {
    auto refused = downloader->DownloadBlueprintAsync(bad, (root_ / "refused.zip").string(), {});
    RunToEnd(refused, 5);
    EXPECT_TRUE(refused.IsFaulted()) << bad;
    EXPECT_FALSE(std::filesystem::exists(root_ / "refused.zip")) << bad;
  }
  EXPECT_GE(console_.Count(ConsoleLevel::Exception), 3);
}

}  // namespace
}  // namespace datatables::testkit
