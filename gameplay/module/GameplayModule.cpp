#include "gameplay/module/GameplayModule.h"

#include "gameplay/common/UserLocalData.h"
#include "gameplay/level/LevelComponents.h"
#include "platform/all/ComponentModule.h"
#include "playerdata/module/PlayerDataModule.h"

namespace gameplay {

namespace {
struct GameplayModule {};
}  // namespace

void RegisterGameplayModuleTypes(platform::TypeRegistry& registry) {
  registry.RegisterModule("gameplay", [](platform::TypeRegistry& r) { RegisterUserLocalData(r); });
}

void RegisterGameplayModuleComponents(platform::ComponentRegistry& registry) {
  platform::RegisterComponentModule<GameplayModule>(registry, "module:gameplay", RegisterLevelComponents);
}

void UseGameplay() {
  playerdata::UsePlayerData();
  RegisterGameplayModuleTypes(platform::TypeRegistry::Instance());
  RegisterGameplayModuleComponents(platform::ComponentRegistry::Instance());
}

}  // namespace gameplay
