/*
 * Puts the version into the endpoint address and the archive path: "/data" and "0.0.1" give
 * "/data/Blueprints_v0.0.1.zip".
 */
#include "datatables/loading/BlueprintConfig.h"

#include "platform/core/Format.h"

namespace datatables {

std::string BlueprintConfig::FetchBlueprintUri() const {
  return platform::Format(fetchBlueprintUri, currentBlueprintVersion);
}

std::string BlueprintConfig::BlueprintZipFilepath() const {
  return persistentDataPath + "/Blueprints_v" + currentBlueprintVersion + ".zip";
}

}  // namespace datatables
