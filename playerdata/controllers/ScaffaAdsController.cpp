/*
 * Registers the ads controller under IScaffaControllerData, built from a ScaffaAdsData, and marks
 * adsData as the saved record it owns.
 */
#include "playerdata/controllers/ScaffaAdsController.h"

namespace playerdata {

ScaffaAdsController::ScaffaAdsController(std::shared_ptr<ScaffaAdsData> adsData) : adsData(std::move(adsData)) {}

void ScaffaAdsController::Register(platform::TypeRegistry& r) {
  auto b = r.Register<ScaffaAdsController>().Interface<IScaffaControllerData>().Constructor<ScaffaAdsData>();
  OwnedDataField(b, "adsData", &ScaffaAdsController::adsData);
}

}  // namespace playerdata
