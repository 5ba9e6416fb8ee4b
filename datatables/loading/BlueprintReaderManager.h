#pragma once
/// Fills every blueprint table at start-up: from the app's resources or from a downloaded, checked zip archive,
/// each table on a worker thread, with the two progress signals and the end signal.
///
///   co_await manager->LoadBlueprint();        // once, on the main thread
///   if (!manager->IsBlueprintLoaded<ScaffaItemBlueprint>()) { ... }   // a table that failed or was skipped
///
/// Whatever goes wrong with the archive (no info, a failed download, a wrong checksum, an unreadable zip),
/// every table is then read from the resources and `LoadBlueprintDataSucceedSignal` still fires.

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <typeinfo>
#include <vector>

#include "datatables/blueprints/Blueprints.h"
#include "datatables/download/BlueprintDownloader.h"
#include "datatables/download/FetchBlueprintInfo.h"
#include "datatables/loading/BlueprintConfig.h"
#include "datatables/loading/BlueprintSignals.h"
#include "foundation/log/LogService.h"
#include "foundation/signals/SignalBus.h"
#include "foundation/userdata/HandleUserDataServices.h"
#include "platform/async/Task.h"

namespace datatables {

/// CSV texts by file name (with its ending), as taken from the archive.
using RawBlueprints = std::map<std::string, std::string>;

/// How one table's reading ended in the latest `LoadBlueprint`.
enum class BlueprintLoadStatus {
  NotRead,  ///< loading has not reached it (or it is not among the manager's tables)
  Loaded,   ///< read in full
  Skipped,  ///< no attribute, server-only, or no text to read
  Failed,   ///< reading stopped at an error; the rows before it are in the table
};

class BlueprintReaderManager {
 public:
  BlueprintReaderManager(std::shared_ptr<foundation::SignalBus> signalBus,
                         std::shared_ptr<foundation::ILogService> logService,
                         std::shared_ptr<foundation::IHandleUserDataServices> handleUserDataServices,
                         std::shared_ptr<BlueprintConfig> blueprintConfig,
                         std::shared_ptr<FetchBlueprintInfo> fetchBlueprintInfo,
                         std::shared_ptr<BlueprintDownloader> blueprintDownloader,
                         std::vector<std::shared_ptr<IGenericBlueprintReader>> blueprints);
  virtual ~BlueprintReaderManager() = default;
  BlueprintReaderManager(const BlueprintReaderManager&) = delete;
  BlueprintReaderManager& operator=(const BlueprintReaderManager&) = delete;

  /// Loads all tables; ends with `LoadBlueprintDataSucceedSignal`. Main thread.
  [[nodiscard]] virtual platform::Task<void> LoadBlueprint();
  /// True when the saved info has this address and the cached archive's MD5 is exactly `hash`.
  [[nodiscard]] virtual platform::Task<bool> IsCachedBlueprintUpToDate(std::string url, std::string hash);
  /// Downloads into a temporary file, checks it against `hash` (letter case ignored) and only then renames it
  /// over the cached archive. Throws on any failure; the cached archive is then untouched.
  [[nodiscard]] platform::Task<void> DownloadBlueprint(std::string blueprintDownloadLink, std::string hash);
  /// The archive's CSV entries by bare file name; empty when there is no archive. Throws for an unreadable
  /// archive or two entries with one file name.
  [[nodiscard]] virtual platform::Task<RawBlueprints> UnzipBlueprint();
  /// Reads every table, each on a worker thread; `fromArchive` false reads them all from the resources.
  /// Fails with the first table error after all have finished. Completes on the main thread.
  [[nodiscard]] platform::Task<void> ReadAllBlueprint(std::shared_ptr<const RawBlueprints> listRawBlueprints,
                                                      bool fromArchive);

  [[nodiscard]] BlueprintLoadStatus GetBlueprintStatus(const IGenericBlueprintReader& table) const;
  [[nodiscard]] bool IsBlueprintLoaded(const IGenericBlueprintReader& table) const {
    return GetBlueprintStatus(table) == BlueprintLoadStatus::Loaded;
  }
  /// By the table's class: the status of the manager's table of exactly that class.
  [[nodiscard]] BlueprintLoadStatus GetBlueprintStatus(const std::type_info& tableClass) const;
  template <class T>
  [[nodiscard]] bool IsBlueprintLoaded() const {
    return GetBlueprintStatus(typeid(T)) == BlueprintLoadStatus::Loaded;
  }

  [[nodiscard]] const std::vector<std::shared_ptr<IGenericBlueprintReader>>& Blueprints() const { return blueprints; }
  [[nodiscard]] const BlueprintConfig& Config() const { return *blueprintConfig; }

 protected:
  /// One table on a worker thread; `index` is its place in `blueprints`.
  platform::Task<void> OpenReadBlueprint(size_t index, std::shared_ptr<const RawBlueprints> listRawBlueprints,
                                         bool fromArchive);
  /// The resource text of a table, loaded on the main thread (and completing there); empty on any failure,
  /// which is logged.
  platform::Task<std::string> LoadRawCsvFromResourceFolder(std::string dataPath);

 private:
  void SetStatus(size_t index, BlueprintLoadStatus status);
  /// The archive to read, or nothing when no valid one can be had (the reason is logged).
  platform::Task<bool> PrepareArchive();

  std::shared_ptr<foundation::SignalBus> signalBus;
  std::shared_ptr<foundation::ILogService> logService;
  std::shared_ptr<foundation::IHandleUserDataServices> handleUserDataServices;
  std::shared_ptr<BlueprintConfig> blueprintConfig;
  std::shared_ptr<FetchBlueprintInfo> fetchBlueprintInfo;
  std::shared_ptr<BlueprintDownloader> blueprintDownloader;
  std::vector<std::shared_ptr<IGenericBlueprintReader>> blueprints;
  ReadBlueprintProgressSignal readBlueprintProgressSignal;
  /// The lock of `readBlueprintProgressSignal`: its count and its firing.
  std::mutex readBlueprintProgressLock_;
  mutable std::mutex statusLock_;
  std::vector<BlueprintLoadStatus> statuses_;
};

}  // namespace datatables
