/*
 * Loads every table, from a downloaded archive when one can be had and from the app's resources
 * otherwise. LoadBlueprint chooses the source: PrepareArchive makes sure the cached archive
 * matches the published hash, UnzipBlueprint turns it into a map from file name to text, and
 * ReadAllBlueprint starts one OpenReadBlueprint for each table. Hashing, unzipping and parsing run
 * on worker threads, while resource loads run on the main thread. The workers share the statuses
 * and the progress signal, each behind its own lock, and the two locks are not held together.
 */
#include "datatables/loading/BlueprintReaderManager.h"

#include <filesystem>
#include <system_error>
#include <unordered_map>

#include "foundation/utils/Reflection.h"
#include "platform/assets/Resources.h"
#include "platform/assets/TextAsset.h"
#include "platform/async/Awaiters.h"
#include "platform/core/Format.h"
#include "platform/core/Invariant.h"
#include "platform/net/Md5.h"
#include "platform/net/Zip.h"

namespace datatables {
namespace {

namespace fs = std::filesystem;

// The error_code overload makes a missing or unreachable path answer false instead of throwing; a
// folder answers false too.
bool FileExists(const std::string& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

// The length test must come first: the subtraction below is unsigned and would wrap for a text
// shorter than the ending. "ITEM.CSV" matches ".csv".
bool EndsWithIgnoreCase(std::string_view text, std::string_view ending) {
  if (ending.size() > text.size()) return false;
  return platform::ToLower(text.substr(text.size() - ending.size())) == platform::ToLower(ending);
}

// Tables are looked up without their folder, so "Data/Item.csv" becomes "Item.csv". Both kinds of
// slash are cut, and a name without one is returned whole.
std::string BareFileName(const std::string& entryName) {
  size_t slash = entryName.find_last_of("/\\");
  return slash == std::string::npos ? entryName : entryName.substr(slash + 1);
}

}  // namespace

// The status list is sized from the member blueprints, not from the parameter, which the move has
// emptied; this needs blueprints to be declared before statuses_. The log, signal and user data
// services are used without a null test, so they must be given.
BlueprintReaderManager::BlueprintReaderManager(
    std::shared_ptr<foundation::SignalBus> signalBus_, std::shared_ptr<foundation::ILogService> logService_,
    std::shared_ptr<foundation::IHandleUserDataServices> handleUserDataServices_,
    std::shared_ptr<BlueprintConfig> blueprintConfig_, std::shared_ptr<FetchBlueprintInfo> fetchBlueprintInfo_,
    std::shared_ptr<BlueprintDownloader> blueprintDownloader_,
    std::vector<std::shared_ptr<IGenericBlueprintReader>> blueprints_)
    : signalBus(std::move(signalBus_)),
      logService(std::move(logService_)),
      handleUserDataServices(std::move(handleUserDataServices_)),
      blueprintConfig(std::move(blueprintConfig_)),
      fetchBlueprintInfo(std::move(fetchBlueprintInfo_)),
      blueprintDownloader(std::move(blueprintDownloader_)),
      blueprints(std::move(blueprints_)),
      statuses_(blueprints.size(), BlueprintLoadStatus::NotRead) {
  // The default configuration is in resource mode, so a manager without a configuration makes no
  // network request.
  if (!blueprintConfig) blueprintConfig = std::make_shared<BlueprintConfig>();
}

platform::Task<void> BlueprintReaderManager::LoadBlueprint() {
  logService->Log("[BlueprintReader] Start loading");
  auto raw = std::make_shared<RawBlueprints>();
  bool fromArchive = false;
  if (blueprintConfig->IsResourceMode()) {
    // No download happens in this mode, so its progress is reported as complete at once for
    // listeners that show it.
    LoadBlueprintDataProgressSignal done;
    done.percent = 1;
    signalBus->Fire(done);
  } else {
    platform::Task<bool> prepare = PrepareArchive();
    fromArchive = co_await prepare;
    if (fromArchive) {
      std::string unzipError;
      try {
        platform::Task<RawBlueprints> unzip = UnzipBlueprint();
        *raw = co_await unzip;
      } catch (const std::exception& e) {
        unzipError = e.what();
      }
      if (!unzipError.empty()) {
        logService->Error("[BlueprintReader] Unable to read " + blueprintConfig->BlueprintZipFilepath() + ": " +
                          unzipError + ", load every blueprint from resource folder");
        // An archive that cannot be unpacked is given up as a whole: the map is emptied and the
        // flag cleared, so every table comes from the resources and none is mixed in from a
        // partial read.
        raw->clear();
        fromArchive = false;
      }
    }
  }

  try {
    platform::Task<void> readAll = ReadAllBlueprint(raw, fromArchive);
    co_await readAll;
  } catch (const std::exception& e) {
    // A failure of the whole read is logged and not passed on, so the end of loading is still
    // announced below.
    logService->Exception(e);
  }
  logService->Log("[BlueprintReader] All blueprint are loaded");
  // This tells listeners that loading has ended, not that each table was read; GetBlueprintStatus
  // gives the outcome of a single table.
  signalBus->Fire<LoadBlueprintDataSucceedSignal>();
}

// Returns true only when the archive on disk matches the published hash, either because the cached
// file already did or because a new one was downloaded and checked. False sends every table to the
// resources, and failures of the download end here as a log line.
platform::Task<bool> BlueprintReaderManager::PrepareArchive() {
  // Every awaited task is a named local: temporaries inside a co_await expression are not safe with every compiler.
  std::string fetchUri = blueprintConfig->FetchBlueprintUri();
  platform::Task<BlueprintInfoData> fetch = fetchBlueprintInfo->GetBlueprintInfo(fetchUri);
  BlueprintInfoData info = co_await fetch;
  if (!info.IsUsable()) {
    logService->Error("[BlueprintReader] No blueprint info for version " + blueprintConfig->currentBlueprintVersion +
                      ", load every blueprint from resource folder");
    co_return false;
  }
  platform::Task<bool> upToDate = IsCachedBlueprintUpToDate(info.Url, info.Hash);
  if (!co_await upToDate) {
    std::string failure;
    try {
      platform::Task<void> download = DownloadBlueprint(info.Url, info.Hash);
      co_await download;
    } catch (const std::exception& e) {
      failure = e.what();
    }
    if (!failure.empty()) {
      // An older cached archive stays on disk after a failed download, but this load does not read
      // it, since it is not the one the endpoint named.
      logService->Error("[BlueprintReader] " + failure + ", load every blueprint from resource folder");
      co_return false;
    }
  }
  // Only an archive that passed its check is recorded, so the record never vouches for a bad file.
  if (!handleUserDataServices->Save(std::make_shared<BlueprintInfoData>(info), /*force*/ true)) {
    // A failed save does not make the archive unusable, so loading goes on; without a record of
    // this address, the next load downloads again.
    logService->Warning("[BlueprintReader] Unable to save the blueprint info");
  }
  co_return true;
}

platform::Task<bool> BlueprintReaderManager::IsCachedBlueprintUpToDate(std::string url, std::string hash) {
  std::shared_ptr<BlueprintInfoData> saved = handleUserDataServices->Load<BlueprintInfoData>();
  // The cheap test of the address comes first and spares hashing a file that would be replaced
  // anyway.
  if (!saved || saved->Url != url) co_return false;
  std::string path = blueprintConfig->BlueprintZipFilepath();
  auto md5 = [path] { return platform::Md5FileHex(path); };
  platform::Task<std::optional<std::string>> digestTask = platform::RunOnThreadPool(std::move(md5));
  std::optional<std::string> digest = co_await digestTask;
  // The digest is taken from the file itself rather than from the saved record, so a damaged or
  // deleted archive is noticed. No digest becomes an empty text, which cannot equal the hash,
  // because PrepareArchive has already refused an empty one.
  co_return digest.value_or(std::string()) == hash;
}

// Works in stages on a temporary file: transfer, hash, trial read, then the swap. The cached
// archive is not touched before the final rename, so a failure at an earlier stage leaves it as it
// was and reaches PrepareArchive as an exception.
platform::Task<void> BlueprintReaderManager::DownloadBlueprint(std::string blueprintDownloadLink, std::string hash) {
  auto progressSignal = std::make_shared<LoadBlueprintDataProgressSignal>();
  progressSignal->percent = 0;
  signalBus->Fire(*progressSignal);

  const std::string archive = blueprintConfig->BlueprintZipFilepath();
  // Lies beside the archive, as in "Blueprints_v0.0.1.zip.download", so the rename stays within
  // one folder.
  const std::string temporary = archive + ".download";
  std::error_code ec;
  if (fs::path folder = fs::path(archive).parent_path(); !folder.empty()) fs::create_directories(folder, ec);

  auto bus = signalBus;
  // The callback holds the bus and the signal by shared pointer because posted reports can still
  // run after this coroutine has finished.
  BlueprintDownloader::Progress onProgress = [bus, progressSignal](std::int64_t received, std::int64_t total) {
    if (total <= 0) return;  // the peer did not announce a length
    // Divided as doubles, since whole numbers would give 0 until the very end: 256 of 1024 bytes
    // gives 0.25.
    progressSignal->percent = static_cast<float>(static_cast<double>(received) / static_cast<double>(total));
    bus->Fire(*progressSignal);
  };
  platform::Task<void> download =
      blueprintDownloader->DownloadBlueprintAsync(blueprintDownloadLink, temporary, std::move(onProgress));
  co_await download;

  auto md5 = [temporary] { return platform::Md5FileHex(temporary); };
  platform::Task<std::optional<std::string>> digestTask = platform::RunOnThreadPool(std::move(md5));
  std::optional<std::string> digest = co_await digestTask;
  // A file that could not be hashed is refused in the same way as one with the wrong hash.
  if (!digest || !platform::Md5Equal(*digest, hash)) {
    // Given an error_code so that a failed removal does not throw in place of the download error.
    fs::remove(temporary, ec);
    throw BlueprintDownloadError("The archive from " + blueprintDownloadLink + " has MD5 " +
                                 digest.value_or("(unreadable)") + ", expected " + hash);
  }
  // A file that matches its hash can still be broken at the source: it replaces the cached archive only
  // when it opens and its tables can be taken out.
  std::string ending = blueprintConfig->BlueprintFileType();
  // Every table the archive would feed is read into a fresh object of its class, so a table that does not
  // read keeps the cached archive instead of falling back on its own after the swap.
  struct TableCheck {
    platform::TypeId type;
    // The bare entry name to look for: data path "Item" with type ".csv" gives "Item.csv", the
    // same name OpenReadBlueprint builds.
    std::string fileName;
  };
  std::vector<TableCheck> tables;
  const platform::TypeRegistry& registry = platform::TypeRegistry::Instance();
  for (const auto& table : blueprints) {
    const platform::ObjectRef self = registry.Describe(*table);
    if (!self.type) continue;
    const auto* attribute =
        foundation::TypeExtension::GetCustomAttribute<BlueprintReaderAttribute>(self.type->id, registry);
    // These tables do not take their text from the archive, so they must not be able to reject it.
    // The conditions mirror the choices in OpenReadBlueprint and have to change together with
    // them.
    if (!attribute || attribute->BlueprintScope == BlueprintScope::Server || attribute->IsLoadFromResource) continue;
    tables.push_back(TableCheck{self.type->id, attribute->DataPath + ending});
  }
  // Returns an empty text when the archive passes, or else the rest of a sentence that the caller
  // puts after the address. The list of tables is moved in, so the worker does not touch the
  // manager.
  auto check = [temporary, ending, tables = std::move(tables)]() -> std::string {
    std::string error;
    auto zip = platform::ZipReader::Open(temporary, &error);
    if (!zip) return "does not open as a zip archive: " + error;
    auto entries =
        zip->ReadEntries([&ending](std::string_view name) { return EndsWithIgnoreCase(name, ending); }, &error);
    if (!entries) return "has entries that do not read: " + error;
    std::unordered_map<std::string, const platform::ZipEntry*> byName;
    // The map points into the entry list, which must therefore stay unchanged while the tables are
    // tried.
    for (const platform::ZipEntry& entry : *entries) byName.emplace(BareFileName(entry.name), &entry);
    for (const TableCheck& table : tables) {
      auto it = byName.find(table.fileName);
      if (it == byName.end()) continue;  // read from the resources, as before
      std::shared_ptr<IGenericBlueprintReader> probe;
      try {
        probe = platform::TypeRegistry::Instance().CreateInstance<IGenericBlueprintReader>(table.type);
      } catch (const std::exception&) {
        continue;  // a table without a plain constructor cannot be tried here
      }
      if (!probe) continue;
      try {
        probe->DeserializeFromCsv(it->second->contents, it->second->name + " in the downloaded archive");
      } catch (const std::exception& e) {
        // The first table that does not read ends the check, since one is enough to refuse the
        // archive.
        return std::string("has a table that does not read: ") + e.what();
      }
    }
    return {};
  };
  platform::Task<std::string> checkTask = platform::RunOnThreadPool(std::move(check));
  std::string broken = co_await checkTask;
  if (!broken.empty()) {
    fs::remove(temporary, ec);
    throw BlueprintDownloadError("The archive from " + blueprintDownloadLink + " " + broken);
  }
  // Renaming replaces an existing archive in one step, so there is no need to delete the old one
  // first.
  fs::rename(temporary, archive, ec);
  if (ec) {
    fs::remove(temporary, ec);
    throw BlueprintDownloadError("Unable to replace " + archive + " with the downloaded archive");
  }
}

// Gives the archive's tables as a map from bare file name to text. A missing file gives an empty
// map, and each table then falls back on the resources by itself, while an unreadable archive
// throws and makes LoadBlueprint drop it whole.
platform::Task<RawBlueprints> BlueprintReaderManager::UnzipBlueprint() {
  std::string path = blueprintConfig->BlueprintZipFilepath();
  std::string ending = blueprintConfig->BlueprintFileType();
  auto unzip = [path, ending] {
    RawBlueprints map;
    if (!FileExists(path)) return map;
    std::string error;
    auto zip = platform::ZipReader::Open(path, &error);
    if (!zip) throw std::runtime_error("not a readable zip archive: " + error);
    auto entries =
        zip->ReadEntries([&ending](std::string_view name) { return EndsWithIgnoreCase(name, ending); }, &error);
    if (!entries) throw std::runtime_error(error);
    for (platform::ZipEntry& entry : *entries) {
      std::string name = BareFileName(entry.name);
      // Cutting the folders can make names collide: "A/Item.csv" and "B/Item.csv" both become
      // "Item.csv". Neither can be preferred, so the archive is refused.
      if (!map.emplace(name, std::move(entry.contents)).second) {
        throw std::runtime_error("the archive holds two entries named " + name);
      }
    }
    return map;
  };
  platform::Task<RawBlueprints> unzipTask = platform::RunOnThreadPool(std::move(unzip));
  RawBlueprints map = co_await unzipTask;
  co_return map;
}

// Resets the shared state, starts all reads and waits for them together. It finishes on the main
// thread whether they succeed or not.
platform::Task<void> BlueprintReaderManager::ReadAllBlueprint(std::shared_ptr<const RawBlueprints> listRawBlueprints,
                                                              bool fromArchive) {
  const std::string archive = blueprintConfig->BlueprintZipFilepath();
  if (!FileExists(archive)) {
    // This only logs; where each table is read from depends on fromArchive and on the table's own
    // attribute.
    logService->Warning("[BlueprintReader] " + archive + " is not exists!!!, Continue load from resource");
  }
  {
    std::lock_guard lock(statusLock_);
    // Every slot goes back to NotRead, so a second load does not show results of the first.
    statuses_.assign(blueprints.size(), BlueprintLoadStatus::NotRead);
  }
  {
    std::lock_guard lock(readBlueprintProgressLock_);
    // Counts all tables, while CurrentProgress grows only for those that load: with 10 tables of
    // which 2 are skipped, it ends at 8 of 10.
    readBlueprintProgressSignal.MaxBlueprint = static_cast<int>(blueprints.size());
    readBlueprintProgressSignal.CurrentProgress = 0;
    signalBus->Fire(readBlueprintProgressSignal);
  }
  // The reads look into the map without a null test, so a null one is replaced by an empty one.
  if (!listRawBlueprints) listRawBlueprints = std::make_shared<const RawBlueprints>();
  std::vector<platform::Task<void>> reads;
  reads.reserve(blueprints.size());
  // Each read gets its index rather than the table, because the index also names its slot in
  // statuses_.
  for (size_t i = 0; i < blueprints.size(); ++i) reads.push_back(OpenReadBlueprint(i, listRawBlueprints, fromArchive));
  std::exception_ptr failure;
  try {
    platform::Task<void> all = platform::WhenAll(reads);
    co_await all;
  } catch (...) {
    // Kept for later because co_await is not allowed inside a handler, and the switch to the main
    // thread has to happen before the error is thrown on.
    failure = std::current_exception();
  }
  co_await platform::SwitchToMainThread();
  if (failure) std::rethrow_exception(failure);
}

// Reads one table and records how it ended: Skipped when it has no attribute, belongs to the
// server or has no text, Failed when its text does not read, and Loaded otherwise. Read errors are
// logged here and not thrown, so the other tables are unaffected.
platform::Task<void> BlueprintReaderManager::OpenReadBlueprint(size_t index,
                                                               std::shared_ptr<const RawBlueprints> listRawBlueprints,
                                                               bool fromArchive) {
  co_await platform::SwitchToThreadPool();
  // The reference is used across several suspensions, so the list of tables must not change while
  // reads are running.
  IGenericBlueprintReader& table = *blueprints[index];
  const platform::TypeRegistry& registry = platform::TypeRegistry::Instance();
  const platform::ObjectRef self = registry.Describe(table);
  const BlueprintReaderAttribute* attribute =
      self.type ? foundation::TypeExtension::GetCustomAttribute<BlueprintReaderAttribute>(self.type->id, registry)
                : nullptr;
  if (!attribute) {
    logService->Warning(platform::Format("[BlueprintReader] Class {0} does not have BlueprintReaderAttribute yet",
                                         BlueprintName(typeid(table), /*full*/ true)));
    SetStatus(index, BlueprintLoadStatus::Skipped);
    co_return;
  }
  if (attribute->BlueprintScope == BlueprintScope::Server) {
    SetStatus(index, BlueprintLoadStatus::Skipped);
    co_return;
  }

  const std::string& dataPath = attribute->DataPath;
  // A table can insist on the resources even when an archive was unpacked; without an archive
  // every table uses them.
  const bool fromResource = !fromArchive || attribute->IsLoadFromResource;
  const std::string fileName = dataPath + blueprintConfig->BlueprintFileType();
  // Where the text came from, for the lines of a table that does not read.
  const std::string resourceFile = "Resources/" + blueprintConfig->ResourceBlueprintPath() + fileName;
  std::string source = resourceFile;
  std::string text;
  if (fromResource) {
    platform::Task<std::string> load = LoadRawCsvFromResourceFolder(dataPath);
    text = co_await load;
  } else if (auto it = listRawBlueprints->find(fileName); it != listRawBlueprints->end()) {
    // The text is copied because the map is shared, read-only, with the other running reads.
    text = it->second;
    source = fileName + " in " + blueprintConfig->BlueprintZipFilepath();
  } else {
    logService->Warning("[BlueprintReader] Blueprint " + dataPath +
                        " is not exists at the local folder, try to load from resource folder");
    platform::Task<std::string> load = LoadRawCsvFromResourceFolder(dataPath);
    text = co_await load;
  }
  // The awaited load ended on the main thread, and so does what follows it: go back to a worker.
  co_await platform::SwitchToThreadPool();
  // Covers both an empty file and a failed resource load, which returns an empty text after
  // logging its own error.
  if (text.empty()) {
    logService->Warning("[BlueprintReader] Unable to load " + dataPath + " from " +
                        (fromResource ? "resource folder" : "local folder") + "!!!");
    SetStatus(index, BlueprintLoadStatus::Skipped);
    co_return;
  }

  // Each failed table logs its own line (table, file, line and cause), so one failure never hides another.
  std::string failure;
  try {
    table.DeserializeFromCsv(text, source);
  } catch (const BlueprintReadError& e) {
    // These name the table, the file and the line themselves.
    SetStatus(index, BlueprintLoadStatus::Failed);
    logService->Exception(e);
    co_return;
  } catch (const FieldDontExistInBlueprint& e) {
    SetStatus(index, BlueprintLoadStatus::Failed);
    logService->Exception(e);
    co_return;
  } catch (const std::exception& e) {
    // Other errors do not say which table they belong to, so the text is kept and logged below
    // together with the class and the source.
    failure = e.what();
  } catch (...) {
    failure = "an unknown error";
  }
  if (!failure.empty()) {
    SetStatus(index, BlueprintLoadStatus::Failed);
    logService->Error("[BlueprintReader] " + BlueprintName(typeid(table), /*full*/ true) + " from " + source +
                      " does not read: " + failure);
    co_return;
  }
  SetStatus(index, BlueprintLoadStatus::Loaded);
  // Several workers can finish at once. Counting and firing under one lock keeps another worker
  // from changing the shared signal while it is being sent.
  std::lock_guard lock(readBlueprintProgressLock_);
  ++readBlueprintProgressSignal.CurrentProgress;
  signalBus->Fire(readBlueprintProgressSignal);
}

// Returns an empty text on failure instead of throwing, and leaves the caller on the main thread.
platform::Task<std::string> BlueprintReaderManager::LoadRawCsvFromResourceFolder(std::string dataPath) {
  // The resource loader belongs to the main thread.
  co_await platform::SwitchToMainThread();
  std::string text;
  try {
    // The path carries no file type, unlike the name in an archive: "BlueprintData/" and "Item"
    // give "BlueprintData/Item".
    const std::string path = blueprintConfig->ResourceBlueprintPath() + dataPath;
    std::shared_ptr<platform::TextAsset> asset = platform::Resources::Load<platform::TextAsset>(path);
    if (!asset) throw std::runtime_error(path + " not found");
    text = asset->text;
  } catch (const std::exception& e) {
    logService->Error("Load " + dataPath + " blueprint error!!!");
    logService->Exception(e);
    text.clear();
  }
  co_return text;
}

// Called from the workers while other threads may be asking for a status, hence the lock. The
// index must come from the loop over blueprints, since it is not checked.
void BlueprintReaderManager::SetStatus(size_t index, BlueprintLoadStatus status) {
  std::lock_guard lock(statusLock_);
  statuses_[index] = status;
}

// Finds the table by its address, not by its class. A table this manager does not hold also
// answers NotRead.
BlueprintLoadStatus BlueprintReaderManager::GetBlueprintStatus(const IGenericBlueprintReader& table) const {
  std::lock_guard lock(statusLock_);
  for (size_t i = 0; i < blueprints.size(); ++i)
    if (blueprints[i].get() == &table) return statuses_[i];
  return BlueprintLoadStatus::NotRead;
}

// Compares the exact class of each object, so asking for a base class does not find a derived
// table. If several tables share a class, the first one in the list answers.
BlueprintLoadStatus BlueprintReaderManager::GetBlueprintStatus(const std::type_info& tableClass) const {
  std::lock_guard lock(statusLock_);
  for (size_t i = 0; i < blueprints.size(); ++i)
    if (typeid(*blueprints[i]) == tableClass) return statuses_[i];
  return BlueprintLoadStatus::NotRead;
}

}  // namespace datatables
