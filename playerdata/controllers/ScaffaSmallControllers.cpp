/*
 * Implements small controllers that each wrap one saved data object, and registers them with the
 * type registry. The settings controller flips values in place, and the session controller counts
 * a start each time the user data has been loaded. For that count, Initialize must run before
 * UserDataManager fires UserDataLoadedSignal. Every Register names the field holding the saved
 * object, which is how loading reaches the instance the controller works on.
 */
#include "playerdata/controllers/ScaffaSmallControllers.h"

#include "foundation/signals/FoundationSignals.h"
#include "playerdata/controllers/OwnedData.h"

namespace playerdata {

ScaffaSettingDataController::ScaffaSettingDataController(std::shared_ptr<ScaffaUserSettingData> userSettingData,
                                                         std::shared_ptr<foundation::SoundSetting> soundSetting)
    : userSettingData(std::move(userSettingData)), soundSetting(std::move(soundSetting)) {}

bool ScaffaSettingDataController::IsSoundOn() const { return soundSetting->SoundValue.Value() > 0; }
bool ScaffaSettingDataController::IsMusicOn() const { return soundSetting->MusicValue.Value() > 0; }
// The new value depends on the current one: 0.4 turns to 0, then to 1, so a partial volume is lost
// after two calls.
void ScaffaSettingDataController::SetSoundOnOff() { soundSetting->SoundValue = IsSoundOn() ? 0.0f : 1.0f; }
void ScaffaSettingDataController::SetMusicOnOff() { soundSetting->MusicValue = IsMusicOn() ? 0.0f : 1.0f; }
void ScaffaSettingDataController::SetVibrationOnOff() {
  userSettingData->IsVibrationEnable = !userSettingData->IsVibrationEnable;
}

ScaffaGameSessionDataController::ScaffaGameSessionDataController(
    std::shared_ptr<ScaffaGameSessionData> gameSessionData, std::shared_ptr<foundation::SignalBus> signalBus)
    : gameSessionData(std::move(gameSessionData)), signalBus(std::move(signalBus)) {}

ScaffaGameSessionDataController::~ScaffaGameSessionDataController() {
  // The bus may outlive this controller; its callback holds a raw pointer to us.
  if (subscribed_ && signalBus)
    (void)signalBus->TryUnsubscribe<foundation::UserDataLoadedSignal>(
        this, &ScaffaGameSessionDataController::OnUserDataLoadedHandler);
}

void ScaffaGameSessionDataController::Initialize() {
  signalBus->Subscribe<foundation::UserDataLoadedSignal>(this, &ScaffaGameSessionDataController::OnUserDataLoadedHandler);
  // Set after Subscribe returns, so if Subscribe throws, the destructor has nothing to undo.
  subscribed_ = true;
}

// Runs after the stored values were copied in: a stored count of 4 becomes 5. Counting earlier
// would be overwritten by the load.
void ScaffaGameSessionDataController::OnUserDataLoadedHandler() { SaturatingIncrement(gameSessionData->OpenTime); }

ScaffaAdsController::ScaffaAdsController(std::shared_ptr<ScaffaAdsData> adsData) : adsData(std::move(adsData)) {}

void ScaffaSettingDataController::Register(platform::TypeRegistry& r) {
  auto b = r.Register<ScaffaSettingDataController>()
               .Interface<IScaffaControllerData>()
               .Constructor<ScaffaUserSettingData, foundation::SoundSetting>();
  OwnedDataField(b, "userSettingData", &ScaffaSettingDataController::userSettingData);
}

void ScaffaGameSessionDataController::Register(platform::TypeRegistry& r) {
  // The class name must equal ScaffaGameSessionData::ControllerTypeName, and the interface is
  // needed too, since ControllerType skips types not assignable to IScaffaControllerData.
  auto b = r.Register<ScaffaGameSessionDataController>()
               .Interface<IScaffaControllerData>()
               .Constructor<ScaffaGameSessionData, foundation::SignalBus>();
  OwnedDataField(b, "gameSessionData", &ScaffaGameSessionDataController::gameSessionData);
}

void ScaffaAdsController::Register(platform::TypeRegistry& r) {
  auto b = r.Register<ScaffaAdsController>().Interface<IScaffaControllerData>().Constructor<ScaffaAdsData>();
  // Without a matching owned field, LiveInstance throws for this data type and the whole load
  // ends.
  OwnedDataField(b, "adsData", &ScaffaAdsController::adsData);
}

void ScaffaCommonController::Register(platform::TypeRegistry& r) {
  auto b = r.Register<ScaffaCommonController>().Interface<IScaffaControllerData>().Constructor<ScaffaCommonData>();
  OwnedDataField(b, "commonData", &ScaffaCommonController::commonData);
}

}  // namespace playerdata
