#pragma once
/// The sound, music and vibration settings.

#include <memory>

#include "foundation/audio/SoundSetting.h"
#include "playerdata/controllers/OwnedData.h"
#include "playerdata/data/ScaffaLocalData.h"
#include "playerdata/signals/ScaffaSignals.h"

namespace playerdata {

class ScaffaSettingDataController : public IScaffaControllerData {
 public:
  ScaffaSettingDataController(std::shared_ptr<ScaffaUserSettingData> userSettingData,
                              std::shared_ptr<foundation::SoundSetting> soundSetting);

  /// Any volume above 0 counts as on.
  [[nodiscard]] bool IsSoundOn() const;
  [[nodiscard]] bool IsMusicOn() const;
  [[nodiscard]] bool IsVibrationOn() const { return userSettingData->IsVibrationEnable; }
  /// Off sets 0; on always sets full volume 1.
  void SetSoundOnOff();
  void SetMusicOnOff();
  void SetVibrationOnOff();

  static void Register(platform::TypeRegistry& registry);

 private:
  std::shared_ptr<ScaffaUserSettingData> userSettingData;
  std::shared_ptr<foundation::SoundSetting> soundSetting;
};

}  // namespace playerdata
