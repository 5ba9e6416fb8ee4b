#pragma once
// Shared set-up of the player-data tests: the registry modules, the shipped tables, a recording log and
// a small root scope with the framework's signals and the saved-data store.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "datatables/loading/BlueprintSignals.h"
#include "datatables/loading/BlueprintsInstaller.h"
#include "foundation/audio/SoundSetting.h"
#include "foundation/config/VantorConfig.h"
#include "foundation/di/ContainerWrapper.h"
#include "foundation/di/FoundationDiTypes.h"
#include "foundation/log/LogService.h"
#include "foundation/signals/FoundationSignals.h"
#include "foundation/signals/SignalBus.h"
#include "foundation/userdata/HandleUserDataServices.h"
#include "platform/data/PreferenceStore.h"
#include "platform/di/Container.h"
#include "playerdata/blueprints/ScaffaBlueprints.h"
#include "playerdata/installers/PlayerDataInstaller.h"
#include "playerdata/module/PlayerDataModule.h"
#include "playerdata/signals/ScaffaSignals.h"

namespace playerdata::testkit {

inline void RegisterModules() { UsePlayerData(); }

inline std::filesystem::path AssetsFolder() {
  const char* env = std::getenv("TINTORA_ASSETS");
  return env && *env ? std::filesystem::path(env) : std::filesystem::path("assets");
}

inline std::string ShippedCsv(const std::string& name) {
  std::ifstream in(AssetsFolder() / "Resources" / "BlueprintData" / (name + ".csv"), std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

/// A table filled from the shipped CSV of its name.
template <class Table>
std::shared_ptr<Table> ShippedTable(const std::string& csvName) {
  auto table = std::make_shared<Table>();
  table->DeserializeFromCsv(ShippedCsv(csvName));
  return table;
}

/// Keeps every line, by level. Services may log from worker threads (the remote config's dependency check
/// answers on one), so every line goes in under a lock; read through Texts()/Lines()/Clear().
class RecordingLog : public foundation::ILogService {
 public:
  void Log(const std::string& text, foundation::LogLevel level = foundation::LogLevel::LOG) override {
    Add(level, text);
  }
  void LogWithColor(const std::string& text, std::optional<platform::Color> = std::nullopt) override {
    Add(foundation::LogLevel::LOG, text);
  }
  void Warning(const std::string& text) override { Add(foundation::LogLevel::WARNING, text); }
  void Error(const std::string& text) override { Add(foundation::LogLevel::ERROR, text); }
  void Exception(const std::exception& e) override { Add(foundation::LogLevel::EXCEPTION, e.what()); }

  std::vector<std::string> Texts() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> texts;
    for (const auto& l : lines) texts.push_back(l.second);
    return texts;
  }
  std::vector<std::pair<foundation::LogLevel, std::string>> Lines() const {
    std::lock_guard lock(mutex_);
    return lines;
  }
  void Clear() {
    std::lock_guard lock(mutex_);
    lines.clear();
  }
  /// Direct access for tests that run on the main thread alone; prefer Lines().
  std::vector<std::pair<foundation::LogLevel, std::string>> lines;

 private:
  void Add(foundation::LogLevel level, const std::string& text) {
    std::lock_guard lock(mutex_);
    lines.push_back({level, text});
  }
  mutable std::mutex mutex_;
};

/// Declares the framework's, the foundation's and the tables' signals, and registers the bus over the scope.
inline void DeclareSignals(platform::ContainerBuilder& builder) {
  builder.Register<foundation::ContainerWrapper>(platform::Lifetime::Singleton).As<foundation::IDependencyContainer>();
  foundation::SignalBusInstaller::RegisterSignalBus(builder);
  foundation::SignalBusInstaller::DeclareSignal<foundation::UserDataLoadedSignal>(builder);
  foundation::SignalBusInstaller::DeclareSignal<datatables::LoadBlueprintDataSucceedSignal>(builder);
  ScaffaSignalInstaller::DeclareScaffaSignals(builder);
}

}  // namespace playerdata::testkit
