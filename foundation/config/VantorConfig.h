#pragma once
/// The kit configuration: identification strings and the configuration objects of other subsystems,
/// looked up by their class. Loaded from the settings asset "GameConfigs/VantorConfig".
///
/// The API key and game id have no built-in values: they come only from the asset, and are never logged.
/// A configuration class registers with `.Interface<foundation::IGameConfig>()`; the asset lists its entries
/// with a "$type" tag naming the registered class.

#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "platform/core/Console.h"
#include "platform/di/TypeRegistry.h"

namespace foundation {

/// The simple name of a class: its registered name, else its C++ name without namespaces.
std::string SimpleClassName(const std::type_info& type);

/// Marker of every configuration object held by the kit configuration.
class IGameConfig {
 public:
  virtual ~IGameConfig() = default;
};

class VantorConfig {
 public:
  static constexpr const char* kResourcePath = "GameConfigs/VantorConfig";

  std::string configVersion;
  std::string apiKey;
  std::string gameName;
  std::string gameId;
  std::vector<std::shared_ptr<IGameConfig>> gameConfigs;

  const std::string& ConfigVersion() const { return configVersion; }
  const std::string& APIKey() const { return apiKey; }
  const std::string& GameName() const { return gameName; }
  const std::string& GameId() const { return gameId; }

  /// The entry whose run-time class is exactly `T`; else writes "Don't find any game config with type = "
  /// and the class's simple name to the console and returns null.
  template <class T>
  std::shared_ptr<T> GetGameConfig() const {
    if (typeToGameConfig) {
      if (auto it = typeToGameConfig->find(std::type_index(typeid(T))); it != typeToGameConfig->end())
        return std::dynamic_pointer_cast<T>(it->second);
    }
    platform::Console::Log("Don't find any game config with type = " + SimpleClassName(typeid(T)));
    return nullptr;
  }
  template <class T>
  bool HasGameConfig() const {
    return HasGameConfig(std::type_index(typeid(T)));
  }
  bool HasGameConfig(std::type_index type) const { return typeToGameConfig && typeToGameConfig->contains(type); }

  /// Indexes `gameConfigs` by run-time class; nothing when the list is empty. Two entries of one class throw.
  void RefreshData();

  /// Reads the asset at `path` and indexes it. Throws platform::ResourceNotFoundError ("<path> not found") when
  /// the asset is missing. An entry whose "$type" is not a registered game config is logged as an error and left out.
  static std::shared_ptr<VantorConfig> Load(
      const std::string& path = kResourcePath,
      const platform::TypeRegistry& registry = platform::TypeRegistry::Instance());

 private:
  std::optional<std::unordered_map<std::type_index, std::shared_ptr<IGameConfig>>> typeToGameConfig;
};

/// Registers IGameConfig, VantorConfig (with its saved members), ILogService and LogService.
void RegisterLogTypes(platform::TypeRegistry& registry);

}  // namespace foundation
