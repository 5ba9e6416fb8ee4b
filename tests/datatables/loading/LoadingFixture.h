/*
 * Supplies the table types, the sample CSV data and the LoadingTest fixture that the loading tests
 * share. A test gets its own folder, a configuration left at its defaults and a scope made by
 * BuildScope. The usual order is to write files or change config_, then Listen, then MakeManager
 * and LoadBlueprint, then RunToEnd. BuildScope replaces scope_ and bus_, so subscriptions and
 * services from before it belong to the old scope. The preference store lives on, which is how a
 * test plays a restart.
 */
#pragma once
// A root scope with the table services over temporary resource and data folders, and a frame loop
// that runs in real time so worker threads and the local HTTP server can answer.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "datatables/loading/BlueprintReaderManager.h"
#include "datatables/loading/BlueprintsInstaller.h"
#include "platform/assets/AssetPaths.h"
#include "platform/core/Console.h"
#include "platform/data/PreferenceStore.h"
#include "tests/platform/async/FrameStepper.h"

namespace datatables::testkit {

struct ItemRecord {
  int Id = 0;
  std::string Name;
  int Price = 0;
};
// The common base lets a test cast any of these tables down and read its rows without knowing
// which one it is.
class ItemTableBase : public GenericBlueprintReaderByRow<int, ItemRecord> {};
// The number makes each table a type of its own, which is needed because tables are registered,
// resolved and asked for their status by type.
template <int N>
class ItemBlueprint : public ItemTableBase {};

/// Ten tables "Items0" .. "Items9", plus the odd ones the failure tests need.
class NoAttributeBlueprint : public ItemTableBase {};
class ServerBlueprint : public ItemTableBase {};
class MissingBlueprint : public ItemTableBase {};
class BrokenBlueprint : public ItemTableBase {};
class LocalOnlyBlueprint : public ItemTableBase {};

// A compile-time constant, since it also sets the length of the integer sequences below. Each
// number below it gets a type, a CSV file and a registration.
inline constexpr int kTables = 10;

// For N = 3 this registers loadingtests.ItemBlueprint3, the name seen in log lines, and ties it to
// the CSV file Items3.
template <int N>
void RegisterItemTable(platform::TypeRegistry& r) {
  r.Register<ItemBlueprint<N>>("ItemBlueprint" + std::to_string(N))
      .Namespace("loadingtests")
      .template Interface<IGenericBlueprintReader>()
      .Attribute(BlueprintReaderAttribute{"Items" + std::to_string(N)});
}

inline void RegisterTestTypes(platform::TypeRegistry& r) {
  BlueprintType(r.Register<ItemRecord>("ItemRecord").Namespace("loadingtests"))
      .Member("Id", &ItemRecord::Id)
      .Member("Name", &ItemRecord::Name)
      .Member("Price", &ItemRecord::Price);
  // Expands to one call per number from 0 to 9, in that order. The installer test relies on it
  // when it expects table 0 at the front.
  [&r]<int... N>(std::integer_sequence<int, N...>) { (RegisterItemTable<N>(r), ...); }
  (std::make_integer_sequence<int, kTables>{});
  // Left without a BlueprintReaderAttribute on purpose, so the manager has no file name for it and
  // must skip it with a warning.
  r.Register<NoAttributeBlueprint>("NoAttributeBlueprint")
      .Namespace("loadingtests")
      .Interface<IGenericBlueprintReader>();
  r.Register<ServerBlueprint>("ServerBlueprint")
      .Namespace("loadingtests")
      .Interface<IGenericBlueprintReader>()
      .Attribute(BlueprintReaderAttribute{"Server", false, BlueprintScope::Server});
  r.Register<MissingBlueprint>("MissingBlueprint")
      .Namespace("loadingtests")
      .Interface<IGenericBlueprintReader>()
      .Attribute(BlueprintReaderAttribute{"Missing"});
  r.Register<BrokenBlueprint>("BrokenBlueprint")
      .Namespace("loadingtests")
      .Interface<IGenericBlueprintReader>()
      .Attribute(BlueprintReaderAttribute{"Broken"});
  // The true flag sets this table apart from the others: it reads from resources even when an
  // archive holds a file of its name.
  r.Register<LocalOnlyBlueprint>("LocalOnlyBlueprint")
      .Namespace("loadingtests")
      .Interface<IGenericBlueprintReader>()
      .Attribute(BlueprintReaderAttribute{"LocalOnly", true});
}

/// "Id,Name,Price" with `rows` rows; names carry `origin` so a test can tell where a table came from.
inline std::string ItemsCsv(int table, const std::string& origin, int rows = 200) {
  // Row 2 of ItemsCsv(3, "res") is "2,res3_2,8": the price is the row number times the table
  // number plus one. With rows at 0 just the header is left.
  std::string text = "Id,Name,Price\n";
  for (int i = 1; i <= rows; ++i)
    text += std::to_string(i) + "," + origin + std::to_string(table) + "_" + std::to_string(i) + "," +
            std::to_string(i * (table + 1)) + "\n";
  return text;
}

inline void WriteText(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::create_directories(path.parent_path());
  // Binary mode keeps "\n" as one byte on any platform. The stream is a temporary, so the file is
  // closed and complete when the statement ends.
  std::ofstream(path, std::ios::binary) << text;
}

/// What the signals carried, in order. Read-progress handlers run on worker threads.
struct SignalLog {
  // Guards the fields below while a load is running, since handlers may run on several threads at
  // once.
  std::mutex mutex;
  std::vector<float> loadProgress;
  std::vector<int> readProgress;
  std::vector<int> readMax;
  int succeeded = 0;
  bool readOffMain = false;
};

class LoadingTest : public platform::testkit::FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    // The registry is shared by the whole process, so tests that run in one process pass it the
    // same module names again.
    platform::TypeRegistry& registry = platform::TypeRegistry::Instance();
    registry.RegisterModule("foundation-for-loading-tests", [](platform::TypeRegistry& r) {
      foundation::RegisterSignalTypes(r);
      foundation::RegisterLogTypes(r);
      foundation::RegisterUserDataTypes(r);
    });
    registry.RegisterModule("datatables", RegisterDataTablesTypes);
    registry.RegisterModule("loading-tests", RegisterTestTypes);

    // The process id and the test name keep the folders of tests running side by side apart. What
    // an earlier run may have left under the same name is removed first.
    root_ = std::filesystem::temp_directory_path() / ("tintora-loading-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(root_);
    // WriteResource puts its files below this same folder, so the two paths have to agree.
    platform::SetAssetsRoot(root_ / "content");
    for (int n = 0; n < kTables; ++n) WriteResource("Items" + std::to_string(n), ItemsCsv(n, "res"));
    WriteResource("LocalOnly", ItemsCsv(0, "res"));

    kit_ = std::make_shared<foundation::VantorConfig>();
    config_ = std::make_shared<BlueprintConfig>();
    config_->persistentDataPath = (root_ / "data").string();
    kit_->gameConfigs.push_back(config_);
    // The configuration entry has to be in the kit before this refresh and before the scope is
    // built from it.
    kit_->RefreshData();
    preferences_ = std::make_shared<platform::InMemoryPreferenceStore>();
    BuildScope();
  }
  void TearDown() override {
    // The scope goes first, while the folders its services may use still exist.
    if (scope_) scope_->Dispose();
    scope_.reset();
    FrameTest::TearDown();
    platform::SetAssetsRoot({});
    std::error_code ec;
    // The overload with an error code reports a failed cleanup there instead of throwing, so it
    // does not fail the test.
    std::filesystem::remove_all(root_, ec);
  }

  /// A fresh root scope over the same preference store, as on the next start of the app.
  void BuildScope() {
    if (scope_) scope_->Dispose();
    // Local copies let the lambda hold the shared pointers themselves instead of the fixture.
    auto kit = kit_;
    auto preferences = preferences_;
    scope_ = platform::Container::CreateRoot([kit, preferences](platform::ContainerBuilder& b) {
      foundation::SignalBusInstaller::RegisterSignalBus(b);
      b.RegisterInstance(kit);
      b.RegisterInstance(std::static_pointer_cast<foundation::ILogService>(std::make_shared<foundation::LogService>()));
      b.RegisterInstance(std::static_pointer_cast<foundation::IHandleUserDataServices>(
          std::make_shared<foundation::HandleLocalUserDataServices>(std::make_shared<foundation::LogService>(),
                                                                    preferences)));
      BlueprintsInstaller::RegisterBlueprints(b);
    });
    bus_ = scope_->Resolve<foundation::SignalBus>();
    // Set again for each new scope. With limits of 2 and 3 seconds, a server that does not answer
    // is given up well before RunToEnd's 30 seconds are over.
    platform::HttpOptions quick;
    quick.connectTimeout = std::chrono::milliseconds(2000);
    quick.stallTimeout = std::chrono::milliseconds(3000);
    scope_->Resolve<FetchBlueprintInfo>()->SetHttpOptions(quick);
    scope_->Resolve<BlueprintDownloader>()->SetHttpOptions(quick);
  }

  void WriteResource(const std::string& name, const std::string& text) {
    WriteText(root_ / "content" / "Resources" / "BlueprintData" / (name + ".csv"), text);
  }

  /// A manager over the scope's services and exactly these tables.
  std::shared_ptr<BlueprintReaderManager> MakeManager(std::vector<std::shared_ptr<IGenericBlueprintReader>> tables) {
    // This is a new manager on each call, separate from the one the container resolves. The caller
    // keeps its own pointers to the tables and can inspect them after the load.
    return std::make_shared<BlueprintReaderManager>(
        bus_, scope_->Resolve<foundation::ILogService>(), scope_->Resolve<foundation::IHandleUserDataServices>(),
        scope_->Resolve<BlueprintConfig>(), scope_->Resolve<FetchBlueprintInfo>(),
        scope_->Resolve<BlueprintDownloader>(), std::move(tables));
  }

  // Index n holds ItemBlueprint<n>. The tables are new and empty on each call and are not the ones
  // registered in the scope.
  static std::vector<std::shared_ptr<IGenericBlueprintReader>> TenTables() {
    std::vector<std::shared_ptr<IGenericBlueprintReader>> tables;
    [&tables]<int... N>(std::integer_sequence<int, N...>) {
      (tables.push_back(std::make_shared<ItemBlueprint<N>>()), ...);
    }
    (std::make_integer_sequence<int, kTables>{});
    return tables;
  }

  // The handlers keep a reference to the log, so it must outlive the signals sent on this bus.
  // They hear the current bus alone and have to be added again after BuildScope.
  void Listen(SignalLog& log) {
    bus_->Subscribe<LoadBlueprintDataProgressSignal>([&log](const LoadBlueprintDataProgressSignal& s) {
      std::lock_guard lock(log.mutex);
      log.loadProgress.push_back(s.Percent());
    });
    bus_->Subscribe<ReadBlueprintProgressSignal>([&log](const ReadBlueprintProgressSignal& s) {
      std::lock_guard lock(log.mutex);
      log.readProgress.push_back(s.CurrentProgress);
      log.readMax.push_back(s.MaxBlueprint);
      if (!platform::MainThreadScheduler::IsMainThread()) log.readOffMain = true;
    });
    bus_->Subscribe<LoadBlueprintDataSucceedSignal>([&log] {
      std::lock_guard lock(log.mutex);
      ++log.succeeded;
    });
  }

  /// Steps frames in real time until the task is done; fails the test after `seconds`.
  template <class T>
  static void RunToEnd(const platform::Task<T>& task, double seconds = 30) {
    // The limit is real time, while a pass steps 16 ms of frame time and sleeps about 1 ms. The
    // sleep gives worker threads and the server room to run.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!task.IsCompleted() && std::chrono::steady_clock::now() < deadline) {
      Step(0.016f);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // A faulted task also counts as completed, so callers check for success themselves. A failure
    // here returns from this helper and not from the test.
    ASSERT_TRUE(task.IsCompleted()) << "the task did not finish in time";
  }

  std::filesystem::path root_;
  std::shared_ptr<foundation::VantorConfig> kit_;
  std::shared_ptr<BlueprintConfig> config_;
  std::shared_ptr<platform::InMemoryPreferenceStore> preferences_;
  std::shared_ptr<platform::Container> scope_;
  // Belongs to the current scope_ and changes with it.
  std::shared_ptr<foundation::SignalBus> bus_;
  // Lives as long as the fixture and is not reset by BuildScope, so counts cover all loads of a
  // test.
  platform::ConsoleCapture console_;
};

/// The records of a row table in row order, as "id:name:price".
inline std::vector<std::string> Rows(const ItemTableBase& table) {
  std::vector<std::string> rows;
  // The key is printed from the table and not from the record's Id. Row 2 of table 3 gives
  // "2:res3_2:8", and comparing two lists checks the row order as well.
  for (const auto& [key, record] : table)
    rows.push_back(std::to_string(key) + ":" + record->Name + ":" + std::to_string(record->Price));
  return rows;
}

}  // namespace datatables::testkit
