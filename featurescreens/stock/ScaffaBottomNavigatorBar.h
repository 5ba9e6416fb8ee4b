#pragma once
/// A tab bar at the bottom of the screen that follows the screen flow: it slides up when the current screen
/// wants it and down out of sight otherwise, highlights the tab of the current screen and animates each tab.
/// A game derives from `ScaffaBottomNavigatorBarView` to map screens to tabs, pick the default tab, decide
/// when the bar shows and what a tab opens.
///
///   class MainBar : public ScaffaBottomNavigatorBarView {
///     void RegisterScreens() override { allcurrentScreen[platform::TypeId::Of<HomePresenter>()] = 0; }
///     void OnCLickButton(int index) override { ... open the tab's screen ... }
///     int DefaultActiveIndex() const override { return 0; }
///     bool IsShouldShowBar() override { ... }
///   };

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/signals/SignalBus.h"
#include "platform/di/TypeRegistry.h"
#include "platform/engine/Component.h"
#include "platform/engine/ObjectTemplate.h"
#include "platform/engine/Ref.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "screenflow/screens/ScreenSignals.h"

namespace ads {
class ScaffaAdServiceWrapper;
}
namespace featureservices {
class IVibrationService;
}
namespace foundation {
class IAudioService;
}
namespace platform {
class ComponentRegistry;
class RectTransform;
}  // namespace platform
namespace screenflow {
class IScreenManager;
}

namespace featurescreens {

class GameFeaturesSetting;

/// One tab: an icon that lifts and grows when active, and a name that pops in.
class BottomBarNavigatorTabButtonView : public platform::Behaviour {
 public:
  static constexpr float kAnimDuration = 0.3f;

  platform::Ref<platform::GameObject> lockObj;  // optional
  platform::Ref<platform::Button> Button;
  platform::Ref<platform::Text> TabName;
  platform::Ref<platform::Image> TabIcon;
  /// Optional: the UI has no materials, so a locked icon is drawn in the grey of its colour when this is set.
  std::string grayScaleMat;
  bool IsActive = false;

  void Init();
  void SetActive(bool isActive);
  virtual void SetAnimation();
  virtual void ActivateLockButton(bool isActivate);

  static void Register(platform::ComponentRegistry& registry);

 private:
  bool hasDefaultColor_ = false;
  platform::Color defaultColor_;
};

class ScaffaBottomNavigatorBarView : public platform::Behaviour {
 public:
  static constexpr float kSlideDuration = 0.5f;

  platform::Ref<platform::Transform> buttonParent;
  std::vector<platform::Ref<BottomBarNavigatorTabButtonView>> Buttons;
  int CurrentActiveIndex = -1;
  bool IsShowingBar = true;
  bool IsFirstTimeOpenDefaultTab = true;

  virtual const std::unordered_map<platform::TypeId, int, platform::TypeIdHash>& AllcurrentScreen() const {
    return allcurrentScreen;
  }
  virtual void Init();
  virtual void RegisterScreens() = 0;
  virtual void OnChangeBarState(bool isActive);
  /// The creation step: services from the current scene's container, the tabs, the default tab, the signals.
  void Awake() override;
  void OnDestroy() override;
  virtual void OnCLickButton(int index) = 0;
  virtual int DefaultActiveIndex() const = 0;
  virtual int HasBannerHeight() const { return 480; }
  virtual int NoBannerHeight() const { return 250; }
  virtual int HiddenHeight() const { return -200; }
  virtual bool IsShouldShowBar() = 0;

  [[nodiscard]] int Height() const;
  void OnClickBottomBarButton(int index);
  void OnChangeFocusScreen();
  void OnScreenShowSignalHandler(const screenflow::ScreenShowSignal& signal);
  void OnScreenCloseSignalHandler(const screenflow::ScreenCloseSignal& signal);

 protected:
  /// What a tab press runs: the highlight, the vibration and the click sound.
  void OnTabPressed(int index);

  std::shared_ptr<foundation::SignalBus> signalBus;
  std::shared_ptr<ads::ScaffaAdServiceWrapper> adService;
  std::shared_ptr<screenflow::IScreenManager> screenManager;
  std::shared_ptr<featureservices::IVibrationService> vibrationService;
  std::shared_ptr<GameFeaturesSetting> gameFeaturesSetting;
  std::shared_ptr<foundation::IAudioService> audioService;
  std::unordered_map<platform::TypeId, int, platform::TypeIdHash> allcurrentScreen;

 private:
  void Slide(float height, platform::Ease ease);
  bool subscribed_ = false;
  platform::TweenPtr slide_;
};

/// Registers the tab component and the bar's template fields for a subclass:
/// `RegisterBottomNavigatorBar<MainBar>(registry)`.
template <class TBar>
void RegisterBottomNavigatorBar(platform::ComponentRegistry& registry, std::string name = {}) {
  auto b = name.empty() ? registry.Register<TBar>() : registry.Register<TBar>(std::move(name));
  b.Field("buttonParent", &ScaffaBottomNavigatorBarView::buttonParent);
}
void RegisterBottomNavigatorTabComponent(platform::ComponentRegistry& registry);

}  // namespace featurescreens
