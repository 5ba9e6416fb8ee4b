/*
 * Registers the sequencer's three component types in one call, which has to run before the
 * registry can supply them; WorldText's own step binds each field name to its member.
 */
#include "platform/sequencer/WorldText.h"

#include "platform/engine/ObjectTemplate.h"
#include "platform/sequencer/Animation.h"
#include "platform/sequencer/PlayableDirector.h"

namespace platform {

void WorldText::Register(ComponentRegistry& registry) {
  registry.Register<WorldText>()
      .Field("text", &WorldText::text)
      .Field("fontSize", &WorldText::fontSize)
      .Field("color", &WorldText::color);
}

void RegisterSequencerComponents(ComponentRegistry& registry) {
  PlayableDirector::Register(registry);
  Animation::Register(registry);
  WorldText::Register(registry);
}

}  // namespace platform
