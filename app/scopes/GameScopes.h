#pragma once
/// The game's two container scopes: `GameLifeTimeScope`, the root that lives for the whole run with every
/// framework service, and `MainSceneScope`, the main scene's child scope with the gameplay.

#include <filesystem>
#include <memory>
#include <string>

#include "foundation/di/SceneScope.h"
#include "platform/di/LifetimeScope.h"
#include "platform/engine/Object.h"

namespace platform {
class ComponentRegistry;
}

namespace app {

class GameLifeTimeScope : public platform::LifetimeScope {
 public:
  /// The three event names the Adjust tracker sends in place of the raw level events.
  struct AnalyticsConfig {
    std::string levelStart = "level_start";
    std::string levelComplete = "level_complete";
    std::string levelFailed = "level_failed";
  };

  /// Editor-set; handed to the feature framework's installer (a default toast without one).
  platform::ObjectTemplatePtr toastControllerTemplate;
  AnalyticsConfig AnalyticsConfigAndroid;
  /// Kept for iOS builds; not read here.
  AnalyticsConfig AnalyticsConfigIOS;

  /// Where the player's data is kept; the executable points it at its profile folder before the build.
  static inline std::filesystem::path PreferencesFile = "preferences.sqlite";

  bool IsRoot() const override { return true; }
  void Configure(platform::ContainerBuilder& builder) override;
  virtual const AnalyticsConfig& AnalyticsConfigs() const { return AnalyticsConfigAndroid; }
  void RebindAnalyticsConfig(platform::ContainerBuilder& builder);

  static void Register(platform::ComponentRegistry& registry);
};

class MainSceneScope : public foundation::SceneScope {
 public:
  void Configure(platform::ContainerBuilder& builder) override;
  static void Register(platform::ComponentRegistry& registry);
};

/// The scopes' types and component types in the global registries, after the layers they compose. Idempotent.
void UseScopes();

}  // namespace app
