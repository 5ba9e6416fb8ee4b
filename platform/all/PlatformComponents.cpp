#include "platform/all/PlatformComponents.h"

#include "platform/all/ComponentModule.h"
#include "platform/audio/AudioSource.h"
#include "platform/graphics/Renderers.h"
#include "platform/paths/PathComponent.h"
#include "platform/sequencer/WorldText.h"
#include "platform/ui/Selectable.h"

namespace platform {

namespace {
struct PlatformModule {};
}  // namespace

void RegisterPlatformComponents(ComponentRegistry& registry) {
  // The sequencer has no built-in track or clip types: the layers register theirs in SequenceTypeRegistry.
  RegisterComponentModule<PlatformModule>(registry, "module:platform", [](ComponentRegistry& r) {
    RegisterGraphicsComponents(r);
    RegisterPathComponents(r);
    AudioSource::Register(r);
    RegisterSequencerComponents(r);
    RegisterUiComponents(r);
  });
}

}  // namespace platform
