/*
 * Stores two registration functions in the foundation installer's shared slots, so that layer can
 * call them without naming a screenflow class; a repeated call assigns the same pointers.
 */
#include "screenflow/screens/ScreenflowSetup.h"

#include "foundation/installers/FoundationInstallers.h"
#include "screenflow/queue/GameQueueAction.h"
#include "screenflow/screens/ScreenManager.h"

namespace screenflow {

void UseScreenflowInstallers() {
  auto& slots = foundation::PlintheInstaller::Slots();
  slots.RegisterScreenManager = &ScreenManagerInstaller::RegisterScreenManager;
  slots.RegisterGameQueueActionService = &GameQueueActionInstaller::RegisterGameQueueActionService;
}

}  // namespace screenflow
