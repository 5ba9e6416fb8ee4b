#pragma once
/// A settings button: opens the setting popup, or in drop-down mode unfolds the sound, music and vibration
/// toggles under it.

#include <memory>
#include <vector>

#include "featurescreens/widgets/ScaffaWidgets.h"
#include "platform/async/Cancellation.h"
#include "platform/async/Task.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

namespace screenflow {
class IScreenManager;
}
namespace playerdata {
class ScaffaSettingDataController;
}

namespace featurescreens {

class ScaffaSettingButtonView : public platform::Behaviour {
 public:
  platform::Ref<ScaffaOnOffButton> MusicButton, SoundButton, VibrateButton;
  platform::Ref<platform::Button> SettingButton;
  bool IsDropdown = false;
  platform::Ref<platform::Transform> BG;
  std::vector<platform::Ref<platform::RectTransform>> ButtonList;
  bool IsDropped = false;

  /// Takes the screen manager and settings from the current scene's container, then wires itself.
  void Awake() override;
  void OnDestroy() override { alive_.Cancel(); }
  /// Wires the buttons to these services (what Awake does with the container's).
  void Construct(std::shared_ptr<screenflow::IScreenManager> screenManager,
                 std::shared_ptr<playerdata::ScaffaSettingDataController> settings);

  void InitDropdown();
  void InitButton();
  platform::Task<void> OnClickSetting();

  static void Register(platform::ComponentRegistry& registry);

 private:
  std::shared_ptr<screenflow::IScreenManager> screenManager;
  std::shared_ptr<playerdata::ScaffaSettingDataController> settingDataController;
  std::vector<platform::Ref<platform::RectTransform>> reversed_;
  platform::CancellationTokenSource alive_;
  bool wired_ = false;
};

}  // namespace featurescreens
