/*
 * Runs the manager over tables from the resource folder, with the configuration left in its
 * default resource mode, so no server takes part. The tests look at what a load leaves behind:
 * rows, the status of each table, signals and console lines. Where signals matter they subscribe
 * first, then load and step frames until the task ends. A table that cannot be read must neither
 * stop the others nor fail the task. The last two tests check what the installer registers and
 * which addresses the configuration makes.
 */
#include "datatables/loading/BlueprintReaderManager.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "LoadingFixture.h"

namespace datatables::testkit {
namespace {

using platform::ConsoleLevel;

class BlueprintReaderManagerTest : public LoadingTest {};

TEST_F(BlueprintReaderManagerTest, TenTablesOnWorkersMatchReadingThemOneByOne) {
  SignalLog log;
  Listen(log);
  auto tables = TenTables();
  auto manager = MakeManager(tables);

  auto load = manager->LoadBlueprint();
  RunToEnd(load);
  ASSERT_TRUE(load.IsCompletedSuccessfully());

  for (int n = 0; n < kTables; ++n) {
    ItemTableBase alone;
    // The same text is read again on this thread, with no other table in play. Equal rows show
    // that reading ten tables at once mixes nothing up.
    alone.DeserializeFromCsv(ItemsCsv(n, "res"));
    const auto& loaded = static_cast<const ItemTableBase&>(*tables[n]);
    EXPECT_EQ(Rows(loaded), Rows(alone)) << "table " << n;
    EXPECT_TRUE(manager->IsBlueprintLoaded(*tables[n]));
  }
  EXPECT_TRUE(manager->IsBlueprintLoaded<ItemBlueprint<7>>());

  EXPECT_EQ(log.loadProgress, std::vector<float>{1.0f}) << "resource mode reports the download as done";
  // The list is compared in full, so the signals also have to arrive in rising order, although
  // workers may finish in any order. A new value of kTables needs a new list here.
  EXPECT_EQ(log.readProgress, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10})) << "the count only rises";
  EXPECT_TRUE(std::all_of(log.readMax.begin(), log.readMax.end(), [](int m) { return m == kTables; }));
  EXPECT_TRUE(log.readOffMain) << "tables are read on worker threads";
  EXPECT_EQ(log.succeeded, 1);

  auto logs = console_.Texts(ConsoleLevel::Log);
  auto start = std::find(logs.begin(), logs.end(), "[BlueprintReader] Start loading");
  ASSERT_NE(start, logs.end());
  EXPECT_EQ(logs.back(), "[BlueprintReader] All blueprint are loaded");
  // Together with the check before it, this puts the start line ahead of the closing line.
  EXPECT_NE(start, logs.end() - 1);
  EXPECT_EQ(console_.Count(ConsoleLevel::Warning, " is not exists!!!, Continue load from resource"), 1);
  // The notice about going on from resources comes once per load, not once per table, and no other
  // warning joins it.
  EXPECT_EQ(console_.Count(ConsoleLevel::Warning), 1);
}

TEST_F(BlueprintReaderManagerTest, SkippedAndFailedTablesAreReportedAndTheOthersStillLoad) {
  // The server table gets a readable file, so it is its scope, and not a missing file, that makes
  // the manager skip it. Nothing writes a file for Missing.
  WriteResource("Server", ItemsCsv(0, "res"));
  // Row 2 has a Price that is no number. Reading stops there, so the table keeps one row and row 3
  // is not added.
  WriteResource("Broken", "Id,Name,Price\n1,first,10\n2,second,lots\n3,third,30\n");
  SignalLog log;
  Listen(log);
  auto noAttribute = std::make_shared<NoAttributeBlueprint>();
  auto server = std::make_shared<ServerBlueprint>();
  auto missing = std::make_shared<MissingBlueprint>();
  auto broken = std::make_shared<BrokenBlueprint>();
  auto good = std::make_shared<ItemBlueprint<3>>();
  auto manager = MakeManager({noAttribute, server, missing, broken, good});

  auto load = manager->LoadBlueprint();
  RunToEnd(load);
  ASSERT_TRUE(load.IsCompletedSuccessfully()) << "a table error is logged, not thrown";

  struct Expect {
    const IGenericBlueprintReader* table;
    BlueprintLoadStatus status;
    size_t rows;
  };
  const Expect expected[] = {
      {noAttribute.get(), BlueprintLoadStatus::Skipped, 0}, {server.get(), BlueprintLoadStatus::Skipped, 0},
      {missing.get(), BlueprintLoadStatus::Skipped, 0},     {broken.get(), BlueprintLoadStatus::Failed, 1},
      {good.get(), BlueprintLoadStatus::Loaded, 200},
  };
  for (const Expect& e : expected) {
    EXPECT_EQ(manager->GetBlueprintStatus(*e.table), e.status) << BlueprintName(typeid(*e.table));
    EXPECT_EQ(static_cast<const ItemTableBase*>(e.table)->Count(), e.rows) << BlueprintName(typeid(*e.table));
  }
  EXPECT_FALSE(manager->IsBlueprintLoaded<BrokenBlueprint>());

  EXPECT_EQ(log.readProgress.back(), 1) << "only the table read in full advances the count";
  EXPECT_EQ(log.readMax.back(), 5);
  EXPECT_EQ(log.succeeded, 1);

  EXPECT_EQ(console_.Count(ConsoleLevel::Warning,
                           "[BlueprintReader] Class loadingtests.NoAttributeBlueprint does not have "
                           "BlueprintReaderAttribute yet"),
            1);
  EXPECT_EQ(console_.Count(ConsoleLevel::Warning, "Server"), 0) << "server tables end silently";
  // A missing file ends as Skipped rather than Failed, yet it still leaves both an error and a
  // warning.
  EXPECT_EQ(console_.Count(ConsoleLevel::Error, "Load Missing blueprint error!!!"), 1);
  EXPECT_EQ(console_.Count(ConsoleLevel::Warning, "[BlueprintReader] Unable to load Missing from resource folder!!!"),
            1);
  EXPECT_EQ(console_.Count(ConsoleLevel::Exception, "loadingtests.BrokenBlueprint - Price- "), 1);
  EXPECT_EQ(console_.Texts(ConsoleLevel::Log).back(), "[BlueprintReader] All blueprint are loaded");
}

TEST_F(BlueprintReaderManagerTest, EveryFailedTableLogsOneLineNamingTableFileLineAndCause) {
  struct Broken {
    std::string csv;
    std::string cause;
    int line;
  };
  const Broken broken[] = {
      {"Id,Name,Price\n1,a,1\n2,b,lots\n", "Price", 3},
      {"Id,Name,Price\n1,a,1\n2,\"b,2\n", "quoted cell", 3},
      {"Id,Name,Price\n1,a,1\n1,b,2\n", "same key has already been added", 3},
      {"Id,Name\n1,a\n", "Field with name 'Price' does not exist", 2},
      {"Id,Name,Price\n1,a,1\n2,b,3\n3,c,9999999999999\n", "Price", 4},
  };
  // Overwrites five of the good files that SetUp wrote; tables 5 to 9 keep theirs.
  for (int n = 0; n < 5; ++n) WriteResource("Items" + std::to_string(n), broken[n].csv);
  auto tables = TenTables();
  auto manager = MakeManager(tables);
  auto load = manager->LoadBlueprint();
  RunToEnd(load);
  ASSERT_TRUE(load.IsCompletedSuccessfully());

  const auto lines = console_.Texts(ConsoleLevel::Exception);
  for (int n = 0; n < 5; ++n) {
    EXPECT_EQ(manager->GetBlueprintStatus(*tables[static_cast<size_t>(n)]), BlueprintLoadStatus::Failed) << n;
    // The " - " closes the name, so a table number that merely starts with the same digit would
    // not match.
    const std::string table = "loadingtests.ItemBlueprint" + std::to_string(n) + " - ";
    const std::string file = "Resources/BlueprintData/Items" + std::to_string(n) + ".csv";
    int found = 0;
    for (const auto& l : lines) {
      if (l.find(table) == std::string::npos) continue;
      ++found;
      EXPECT_NE(l.find(file), std::string::npos) << l;
      EXPECT_NE(l.find("line " + std::to_string(broken[n].line)), std::string::npos) << l;
      EXPECT_NE(l.find(broken[n].cause), std::string::npos) << l;
    }
    EXPECT_EQ(found, 1) << "table " << n << " in " << ::testing::PrintToString(lines);
  }
  // Rules out further exception lines, such as one that names no table.
  EXPECT_EQ(lines.size(), 5u) << ::testing::PrintToString(lines);
  for (size_t n = 5; n < tables.size(); ++n) EXPECT_TRUE(manager->IsBlueprintLoaded(*tables[n])) << n;
}

TEST_F(BlueprintReaderManagerTest, ZeroTablesEndAtOnceAsComplete) {
  SignalLog log;
  Listen(log);
  auto manager = MakeManager({});
  // Starts outside the range of a real percentage, so a signal that does not come cannot pass for
  // a result.
  float percent = -1;
  bus_->Subscribe<ReadBlueprintProgressSignal>(
      [&percent](const ReadBlueprintProgressSignal& s) { percent = s.Percent(); });

  auto load = manager->LoadBlueprint();
  RunToEnd(load, 5);
  ASSERT_TRUE(load.IsCompletedSuccessfully());
  EXPECT_EQ(log.readProgress, std::vector<int>{0});
  EXPECT_EQ(percent, 1.0f) << "no tables is no work left, not a division by zero";
  EXPECT_EQ(log.succeeded, 1);
}

TEST_F(BlueprintReaderManagerTest, InstallerRegistersEveryTableOnceAndTheManagerReadsThem) {
  auto manager = scope_->Resolve<BlueprintReaderManager>();
  EXPECT_EQ(manager.get(), scope_->Resolve<BlueprintReaderManager>().get());
  EXPECT_EQ(manager->Config().persistentDataPath, config_->persistentDataPath) << "the kit configuration's entry";

  const auto& tables = manager->Blueprints();
  // The ten item tables plus NoAttribute, Server, Missing, Broken and LocalOnly make 15. Tables
  // that a load will skip are registered too.
  ASSERT_EQ(tables.size(), static_cast<size_t>(kTables + 5));
  EXPECT_EQ(typeid(*tables.front()), typeid(ItemBlueprint<0>)) << "discovery order";
  // The resolved table is converted to the interface pointer first, so both sides compare the same
  // base address.
  EXPECT_EQ(tables[3].get(), static_cast<IGenericBlueprintReader*>(scope_->Resolve<ItemBlueprint<3>>().get()))
      << "the table a consumer injects is the one the manager fills";

  auto load = manager->LoadBlueprint();
  RunToEnd(load);
  // Server, Missing and Broken have no file in this test, and the load still has to succeed.
  ASSERT_TRUE(load.IsCompletedSuccessfully());
  EXPECT_EQ(scope_->Resolve<ItemBlueprint<3>>()->GetDataById(2).Name, "res3_2");
  EXPECT_EQ(scope_->Resolve<LocalOnlyBlueprint>()->Count(), 200u);
}

TEST(BlueprintConfigTest, AddressesAreMadeFromTheVersion) {
  BlueprintConfig config;
  config.currentBlueprintVersion = "1.2.0";
  config.persistentDataPath = "/data";
  config.fetchBlueprintUri = "https://tables.example/api/v1/projects/dunmere-development/blueprints/{0}/info";
  EXPECT_EQ(config.FetchBlueprintUri(),
            "https://tables.example/api/v1/projects/dunmere-development/blueprints/1.2.0/info");
  // The data path is given without a trailing slash, so the separator has to be added when the
  // file name is joined on.
  EXPECT_EQ(config.BlueprintZipFilepath(), "/data/Blueprints_v1.2.0.zip");
  EXPECT_TRUE(BlueprintConfig{}.IsResourceMode()) << "a fresh entry needs no network";
}

}  // namespace
}  // namespace datatables::testkit
