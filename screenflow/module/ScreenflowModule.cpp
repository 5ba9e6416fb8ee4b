/*
 * Gathers the registration functions of the screen, queue and widget code into two passes, one for
 * container types and one for components. The start-up call runs the foundation's registration
 * first and then applies both passes to the process-wide registries. Each pass can also be called
 * alone with a registry of the caller's choice.
 */
#include "screenflow/module/ScreenflowModule.h"

#include "foundation/module/FoundationModule.h"
#include "platform/all/ComponentModule.h"
#include "screenflow/queue/GameQueueAction.h"
#include "screenflow/screens/ScreenManager.h"
#include "screenflow/widgets/AnimationButton.h"
#include "screenflow/widgets/LayoutElements.h"
#include "screenflow/widgets/MechEffects.h"
#include "screenflow/widgets/NotificationPopup.h"
#include "screenflow/widgets/OrientationWidgets.h"
#include "screenflow/widgets/ScaleScreenRatio.h"

namespace screenflow {

namespace {
// An empty tag that serves only as the template argument of the component registration below; it
// has no state and is never instantiated here.
struct ScreenflowModule {};
}  // namespace

void RegisterScreenflowModuleTypes(platform::TypeRegistry& registry) {
  registry.RegisterModule("screenflow", [](platform::TypeRegistry& r) {
    RegisterScreenflowTypes(r);
    RegisterQueueTypes(r);
    // The notification popup takes part in both passes: its types are registered here, its view
    // component in the function below.
    RegisterNotificationPopupTypes(r);
  });
}

void RegisterScreenflowModuleComponents(platform::ComponentRegistry& registry) {
  // The callback works on the registry it is handed, not on the global instance, so a separate
  // registry gets the same components. A new widget component has to be added to this list to be
  // covered by the start-up call.
  platform::RegisterComponentModule<ScreenflowModule>(registry, "module:screenflow",
                                                      [](platform::ComponentRegistry& r) {
                                                        RegisterScreenflowComponents(r);
                                                        AnimationButton::Register(r);
                                                        NotificationPopupUIView::Register(r);
                                                        DetectRotateOrientation::Register(r);
                                                        RotateUIFollowOrientation::Register(r);
                                                        CameraStacker::Register(r);
                                                        BaseMechSFX::Register(r);
                                                        MechButton::Register(r);
                                                        MechPointerEvent::Register(r);
                                                        ScaleScreenRatio::Register(r);
                                                        TextLayoutElement::Register(r);
                                                        FollowLayoutElementPreferredSize::Register(r);
                                                      });
}

void UseScreenflow() {
  foundation::UseFoundation();
  RegisterScreenflowModuleTypes(platform::TypeRegistry::Instance());
  RegisterScreenflowModuleComponents(platform::ComponentRegistry::Instance());
}

}  // namespace screenflow
