/*
 * Registers the controller with ScaffaCommonData as its constructor argument and marks commonData
 * as its owned-data member.
 */
#include "playerdata/controllers/ScaffaCommonController.h"

namespace playerdata {

void ScaffaCommonController::Register(platform::TypeRegistry& r) {
  auto b = r.Register<ScaffaCommonController>().Interface<IScaffaControllerData>().Constructor<ScaffaCommonData>();
  OwnedDataField(b, "commonData", &ScaffaCommonController::commonData);
}

}  // namespace playerdata
