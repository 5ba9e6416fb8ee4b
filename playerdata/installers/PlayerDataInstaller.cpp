/*
 * Fills the type registry with this layer's types and, in a separate step, turns registry entries
 * into singleton container registrations. The registry is the only link between the two: the
 * installer asks it which types derive from a marker interface, so a saved class or controller
 * that was not registered is not found. Registration must therefore have run before the installer
 * is called.
 */
#include "playerdata/installers/PlayerDataInstaller.h"

#include "foundation/di/ContainerExtensions.h"
#include "foundation/userdata/HandleUserDataServices.h"
#include "foundation/utils/Reflection.h"
#include "playerdata/blueprints/ScaffaBlueprints.h"
#include "playerdata/controllers/ScaffaInventoryDataController.h"
#include "playerdata/controllers/ScaffaLevelDataController.h"
#include "playerdata/controllers/ScaffaSmallControllers.h"
#include "playerdata/data/ScaffaLocalData.h"
#include "playerdata/data/UserDataManager.h"
#include "playerdata/flying/ScaffaFlyingAnimationController.h"
#include "playerdata/signals/ScaffaSignals.h"
#include "playerdata/statemachine/StateMachine.h"

namespace playerdata {

void RegisterPlayerDataTypes(platform::TypeRegistry& registry) {
  RegisterScaffaSignalTypes(registry);
  RegisterStateMachineTypes(registry);
  RegisterScaffaBlueprintTypes(registry);
  RegisterScaffaLocalDataTypes(registry);
  ScaffaFlyingAnimationController::Register(registry);
  ScaffaInventoryDataController::Register(registry);
  ScaffaLevelDataController::Register(registry);
  ScaffaAdsController::Register(registry);
  ScaffaSettingDataController::Register(registry);
  ScaffaCommonController::Register(registry);
  ScaffaGameSessionDataController::Register(registry);
  UserDataManager::Register(registry);
}

void ScaffaLocalDataInstaller::RegisterScaffaLocalData(platform::ContainerBuilder& builder) {
  const platform::TypeRegistry& registry = builder.Registry();
  for (const platform::TypeInfo* type :
       foundation::ReflectionExtensions::GetDerivedTypes(platform::TypeId::Of<foundation::ILocalData>(), registry))
    if (type->IsClass()) builder.Register(type->id, platform::Lifetime::Singleton);
  // Controllers are exposed under their interfaces as well as their own class, so they can be
  // resolved through the marker too; the saved classes above get their own type only. The manager
  // below derives from neither search and is named outright.
  for (const platform::TypeInfo* type :
       foundation::ReflectionExtensions::GetDerivedTypes(platform::TypeId::Of<IScaffaControllerData>(), registry))
    if (type->IsClass())
      foundation::ContainerExtensions::AsInterfacesAndSelf(builder.Register(type->id, platform::Lifetime::Singleton));
  builder.Register<UserDataManager>(platform::Lifetime::Singleton);
}

}  // namespace playerdata
