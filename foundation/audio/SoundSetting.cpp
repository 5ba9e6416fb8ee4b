/*
 * Describes the saved sound settings to the type registry; each volume sits inside a reactive
 * property, so a getter and setter pair reads and assigns the plain float in place of direct
 * member access.
 */
#include "foundation/audio/SoundSetting.h"

#include "platform/data/JsonSerializer.h"
#include "platform/di/TypeRegistry.h"

namespace foundation {

void SoundSetting::Register(platform::TypeRegistry& registry) {
  platform::JsonType(registry.Register<SoundSetting>().Interface<ILocalData>())
      .Property<float>(
          "MusicValue", [](const SoundSetting& s) { return s.MusicValue.Value(); },
          [](SoundSetting& s, float v) { s.MusicValue = v; })
      .Property<float>(
          "SoundValue", [](const SoundSetting& s) { return s.SoundValue.Value(); },
          [](SoundSetting& s, float v) { s.SoundValue = v; });
}

}  // namespace foundation
