/*
 * Reads the game's configuration from a JSON resource and indexes its game configs by concrete
 * class. Load parses the text, fills the plain members, reads the config entries separately and
 * finally calls RefreshData to build the index. The serializer depends on the types having been
 * registered, which RegisterLogTypes does for this class and the two interfaces.
 */
#include "foundation/config/VantorConfig.h"

#include <stdexcept>

#include "foundation/log/LogService.h"
#include "platform/data/SettingsAssets.h"

namespace foundation {

std::string SimpleClassName(const std::type_info& type) {
  return platform::TypeRegistry::Instance().NameOf(platform::TypeId(type));
}

void VantorConfig::RefreshData() {
  if (gameConfigs.empty()) return;
  // Built aside and moved in at the end, so a duplicate that throws leaves the previous index
  // intact.
  std::unordered_map<std::type_index, std::shared_ptr<IGameConfig>> index;
  for (const auto& config : gameConfigs) {
    if (!config) continue;
    // Keyed by the object's dynamic class. emplace reports false when the class is already
    // present, so two entries of one class are an error, not a silent overwrite.
    if (!index.emplace(std::type_index(typeid(*config)), config).second)
      throw std::logic_error("VantorConfig: two game configs of one class: " +
                             platform::TypeRegistry::Instance().NameOf(platform::TypeId(typeid(*config))));
  }
  typeToGameConfig = std::move(index);
}

// Throws when the resource is missing, is not JSON or has a bad plain member; a bad single entry
// is only logged.
std::shared_ptr<VantorConfig> VantorConfig::Load(const std::string& path, const platform::TypeRegistry& registry) {
  auto text = platform::ReadResourceText(path);
  if (!text) throw platform::ResourceNotFoundError(path);
  platform::Json json;
  try {
    json = platform::Json::parse(*text);
  } catch (const platform::Json::exception& e) {
    throw platform::JsonReadError(path + ": not JSON: " + e.what());
  }
  auto config = std::make_shared<VantorConfig>();
  // A JSON document that is just `null` counts as a config with default values.
  if (json.is_null()) return config;
  // Entries are read one by one so that one unknown class does not cost the others.
  platform::Json entries;
  if (json.is_object() && json.contains("gameConfigs")) {
    entries = std::move(json["gameConfigs"]);
    // Removed from the object so that PopulateJson does not read the list as a whole, where one
    // bad entry would fail everything.
    json.erase("gameConfigs");
  }
  try {
    platform::JsonSerializer(registry).PopulateJson(json, platform::TypeId::Of<VantorConfig>(), config.get());
  } catch (const platform::JsonReadError& e) {
    throw platform::JsonReadError(path + ": " + e.what());
  }
  if (entries.is_array()) {
    for (std::size_t i = 0; i < entries.size(); ++i) {
      // The label puts the position into error messages: the third entry reads as
      // "gameConfigs[2]".
      platform::JsonContext ctx{&registry, {}, "gameConfigs[" + std::to_string(i) + "]"};
      std::shared_ptr<IGameConfig> entry;
      try {
        platform::json_detail::Read(entries[i], entry, ctx);
      } catch (const platform::JsonReadError& e) {
        platform::Console::LogError(path + ": " + e.what());
        continue;
      }
      // Null entries are dropped, so the list can be shorter than the JSON array.
      if (entry) config->gameConfigs.push_back(std::move(entry));
    }
  }
  // Must follow the loop, since it indexes the finished list. Its exception for duplicate classes
  // leaves Load uncaught.
  config->RefreshData();
  return config;
}

void RegisterLogTypes(platform::TypeRegistry& registry) {
  // Another registration may have added this interface already, so it is looked up first.
  if (!registry.Find<ILogService>()) registry.Register<ILogService>().AsInterface();
  registry.Register<LogService>().Interface<ILogService>();
  registry.Register<IGameConfig>().AsInterface();
  // apiKey and gameId come from the asset only; nothing here logs them.
  platform::JsonType(registry.Register<VantorConfig>())
      .Member("configVersion", &VantorConfig::configVersion)
      .Member("apiKey", &VantorConfig::apiKey)
      .Member("gameName", &VantorConfig::gameName)
      .Member("gameId", &VantorConfig::gameId)
      .Member("gameConfigs", &VantorConfig::gameConfigs);
}

}  // namespace foundation
