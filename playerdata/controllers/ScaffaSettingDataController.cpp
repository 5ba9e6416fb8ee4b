/*
 * Reads and flips the sound, music and vibration switches: volumes go straight to the shared
 * SoundSetting, vibration to the saved ScaffaUserSettingData.
 */
#include "playerdata/controllers/ScaffaSettingDataController.h"

namespace playerdata {

ScaffaSettingDataController::ScaffaSettingDataController(std::shared_ptr<ScaffaUserSettingData> userSettingData,
                                                         std::shared_ptr<foundation::SoundSetting> soundSetting)
    : userSettingData(std::move(userSettingData)), soundSetting(std::move(soundSetting)) {}

bool ScaffaSettingDataController::IsSoundOn() const { return soundSetting->SoundValue.Value() > 0; }
bool ScaffaSettingDataController::IsMusicOn() const { return soundSetting->MusicValue.Value() > 0; }
// A volume of 0.4 counts as on, so the first call writes 0 and the next writes 1; the 0.4 is not
// remembered.
void ScaffaSettingDataController::SetSoundOnOff() { soundSetting->SoundValue = IsSoundOn() ? 0.0f : 1.0f; }
void ScaffaSettingDataController::SetMusicOnOff() { soundSetting->MusicValue = IsMusicOn() ? 0.0f : 1.0f; }
void ScaffaSettingDataController::SetVibrationOnOff() {
  userSettingData->IsVibrationEnable = !userSettingData->IsVibrationEnable;
}

void ScaffaSettingDataController::Register(platform::TypeRegistry& r) {
  auto b = r.Register<ScaffaSettingDataController>()
               .Interface<IScaffaControllerData>()
               .Constructor<ScaffaUserSettingData, foundation::SoundSetting>();
  // UserDataManager::LiveInstance finds the live settings object through this field, so loaded
  // values land in the object used here.
  OwnedDataField(b, "userSettingData", &ScaffaSettingDataController::userSettingData);
}

}  // namespace playerdata
