/*
 * Keeps a shared ScaffaCommonData record alive without offering accessors to it; Register makes
 * the private member known as owned data.
 */
#pragma once
/// The common record.

#include <memory>
#include <utility>

#include "playerdata/controllers/OwnedData.h"
#include "playerdata/data/ScaffaLocalData.h"
#include "playerdata/signals/ScaffaSignals.h"

namespace playerdata {

class ScaffaCommonController : public IScaffaControllerData {
 public:
  explicit ScaffaCommonController(std::shared_ptr<ScaffaCommonData> commonData) : commonData(std::move(commonData)) {}

  static void Register(platform::TypeRegistry& registry);

 private:
  std::shared_ptr<ScaffaCommonData> commonData;
};

}  // namespace playerdata
