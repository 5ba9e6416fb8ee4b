#pragma once
/// The saved sound volumes. Only MusicValue and SoundValue are stored; the three switches keep their defaults.

#include "foundation/userdata/HandleUserDataServices.h"
#include "platform/async/Reactive.h"

namespace platform {
class TypeRegistry;
}

namespace foundation {

class SoundSetting : public ILocalData {
 public:
  platform::ReactiveProperty<bool> MasterVolume{true};
  platform::ReactiveProperty<bool> MuteMusic{false};
  platform::ReactiveProperty<bool> MuteSound{false};
  /// 0..1 as stored; a stored value outside is clamped where it is handed on.
  platform::ReactiveProperty<float> MusicValue{1.0f};
  platform::ReactiveProperty<float> SoundValue{1.0f};

  void Init() override {}

  /// As a saved data class: "foundation.SoundSetting", stored members MusicValue and SoundValue.
  static void Register(platform::TypeRegistry& registry);
};

}  // namespace foundation
