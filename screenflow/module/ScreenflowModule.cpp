#include "screenflow/module/ScreenflowModule.h"

#include "foundation/module/FoundationModule.h"
#include "platform/all/ComponentModule.h"
#include "screenflow/queue/GameQueueAction.h"
#include "screenflow/screens/ScreenManager.h"

namespace screenflow {

namespace {
struct ScreenflowModule {};
}  // namespace

void RegisterScreenflowModuleTypes(platform::TypeRegistry& registry) {
  registry.RegisterModule("screenflow", [](platform::TypeRegistry& r) {
    RegisterScreenflowTypes(r);
    RegisterQueueTypes(r);
  });
}

void RegisterScreenflowModuleComponents(platform::ComponentRegistry& registry) {
  platform::RegisterComponentModule<ScreenflowModule>(registry, "module:screenflow", RegisterScreenflowComponents);
}

void UseScreenflow() {
  foundation::UseFoundation();
  RegisterScreenflowModuleTypes(platform::TypeRegistry::Instance());
  RegisterScreenflowModuleComponents(platform::ComponentRegistry::Instance());
}

}  // namespace screenflow
