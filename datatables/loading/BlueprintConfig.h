#pragma once
/// The data tables' entry of the kit configuration: where tables come from and where the archive is cached.

#include <string>

#include "foundation/config/VantorConfig.h"

namespace datatables {

class BlueprintConfig : public foundation::IGameConfig {
 public:
  /// The table version asked for.
  std::string currentBlueprintVersion = "0.0.1";
  /// Read every table from the app's resources; no network.
  bool isResourceMode = true;
  /// The blueprint-info endpoint, "{0}" standing for the version. The host is a setting; the default one
  /// never resolves, so a build without a configured host cannot reach anybody's server.
  std::string fetchBlueprintUri =
      "https://blueprint-service.invalid/api/v1/projects/dunmere-development/blueprints/{0}/info";
  std::string resourceBlueprintPath = "BlueprintData/";
  std::string blueprintFileType = ".csv";
  /// The app's data folder; filled from the platform when the entry is loaded without one.
  std::string persistentDataPath;

  virtual ~BlueprintConfig() = default;

  /// `fetchBlueprintUri` with the version filled in.
  [[nodiscard]] std::string FetchBlueprintUri() const;
  [[nodiscard]] bool IsResourceMode() const { return isResourceMode; }
  /// persistentDataPath + "/Blueprints_v" + version + ".zip".
  [[nodiscard]] virtual std::string BlueprintZipFilepath() const;
  [[nodiscard]] const std::string& ResourceBlueprintPath() const { return resourceBlueprintPath; }
  [[nodiscard]] const std::string& BlueprintFileType() const { return blueprintFileType; }
};

}  // namespace datatables
