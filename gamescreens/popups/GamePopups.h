#pragma once
/// The game's popups: settings, the special-level offer, the creative level browser and the blocking
/// no-internet popup, with the zoom-and-fade popup view base the last one uses.

#include <atomic>
#include <memory>

#include "analytics/connectivity/InternetService.h"
#include "featurescreens/presenters/ScaffaBasePresenters.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "screenflow/screens/BaseView.h"

namespace ads {
class ScaffaAdServiceWrapper;
}
namespace gameplay {
class GameManager;
}  // namespace gameplay
namespace playerdata {
class ScaffaSettingDataController;
}
namespace screenflow {
class IScreenManager;
}

namespace gamescreens {

/// A screen view with a switch for raycast blocking.
class UIBaseView : public screenflow::BaseView {
 public:
  void BlocksRayCasts(bool isBlock);
};

/// Zooms from 1.1 and fades in on open, zooms to 1.1 and fades out on close, in 0.3 s of unscaled time,
/// so it animates while the game's time is stopped.
class BasePopupView : public UIBaseView {
 public:
  static constexpr float AnimationSeconds = 0.3f;
  /// The group the fade drives; the view's own group when unset.
  platform::Ref<platform::CanvasGroup> contentCanvasGroup;

  platform::Task<void> Open() override;
  platform::Task<void> Close() override;

 protected:
  void AwakeViewEvent() override;

 private:
  platform::Task<void> Fade(float from, float to);
};

// Settings.

class SettingsPopupView : public screenflow::BaseView {
 public:
  platform::Ref<platform::Button> btnClose;
  platform::Ref<platform::Toggle> tglMusic;
  platform::Ref<platform::Toggle> tglSound;
  platform::Ref<platform::Toggle> tglHaptic;
  static void Register(platform::ComponentRegistry& registry);
};

class SettingsPopupPresenter : public featurescreens::ScaffaBasePopupPresenter<SettingsPopupView> {
 public:
  SettingsPopupPresenter(std::shared_ptr<foundation::SignalBus> signalBus,
                         std::shared_ptr<foundation::ILogService> logger,
                         std::shared_ptr<ads::ScaffaAdServiceWrapper> adServiceWrapper,
                         std::shared_ptr<playerdata::ScaffaSettingDataController> settingDataController);
  platform::Task<void> BindData() override;
  void Refresh();
  void OnToggleMusic(bool value);
  void OnToggleSound(bool value);
  void OnToggleHaptic(bool value);
  void OnClickBtnClose();
  static void Register(platform::TypeRegistry& registry);

 protected:
  /// Only the screen kit's step: no click sound or `ButtonClick` from the feature base.
  void OnViewReady() override;

 private:
  std::shared_ptr<ads::ScaffaAdServiceWrapper> adServiceWrapper;
  std::shared_ptr<playerdata::ScaffaSettingDataController> settingDataController;
};

// Special level.

class SpecialLevelPopupView : public screenflow::BaseView {
 public:
  platform::Ref<platform::Button> BtnPlayNow;
  platform::Ref<platform::Button> BtnNoThanks;
  static void Register(platform::ComponentRegistry& registry);
};

class SpecialLevelPopupPresenter : public featurescreens::ScaffaBasePopupPresenter<SpecialLevelPopupView> {
 public:
  SpecialLevelPopupPresenter(std::shared_ptr<foundation::SignalBus> signalBus,
                             std::shared_ptr<ads::ScaffaAdServiceWrapper> adServiceWrapper,
                             std::shared_ptr<foundation::ILogService> logger);
  platform::Task<void> BindData() override;
  void OnClickLater();
  void OnClickPlayNow();
  static void Register(platform::TypeRegistry& registry);

 protected:
  void OnViewReady() override;

 private:
  std::shared_ptr<ads::ScaffaAdServiceWrapper> adServiceWrapper;
};

// Creative.

class CreativePopupView : public screenflow::BaseView {
 public:
  platform::Ref<platform::Button> btnPrev;
  platform::Ref<platform::Button> btnNext;
  platform::Ref<platform::Toggle> tglUI;
  platform::Ref<platform::Button> btnClose;
  static void Register(platform::ComponentRegistry& registry);
};

class CreativeScreenPresenter : public screenflow::BasePopupPresenter<CreativePopupView> {
 public:
  static constexpr int MinLevel = 1;
  static constexpr int MaxLevel = 27;
  CreativeScreenPresenter(std::shared_ptr<foundation::SignalBus> signalBus,
                          std::shared_ptr<foundation::ILogService> logger,
                          std::shared_ptr<screenflow::IScreenManager> screenManager,
                          std::shared_ptr<gameplay::GameManager> gameManager);
  platform::Task<void> BindData() override { co_return; }
  void OnClickBtnPrev();
  void OnClickBtnNext();
  void OnToggleUI(bool value);
  void OnClickBtnClose() { CloseView(); }
  int CurLevel() const { return curLevel; }
  static void Register(platform::TypeRegistry& registry);

 protected:
  void OnViewReady() override;

 private:
  platform::Task<void> SetCreativeUIs(bool value);

  std::shared_ptr<screenflow::IScreenManager> screenManager;
  std::shared_ptr<gameplay::GameManager> gameManager;
  int curLevel = 1;
};

// No internet.

class NoInternetPopupView : public BasePopupView {
 public:
  platform::Ref<platform::Button> reconnect;
  platform::Ref<platform::Text> buttonText;
  platform::Ref<platform::Image> connectErrorImage;
  platform::Ref<platform::Image> connectingImage;
  static void Register(platform::ComponentRegistry& registry);
};

class NoInternetPopupPresenter : public featurescreens::ScaffaBasePopupPresenter<NoInternetPopupView> {
 public:
  static constexpr float CheckTimeout = 5;
  static constexpr const char* ReconnectButtonMessage = "Reconnect";
  static constexpr const char* ReconnectingButtonMessage = "Reconnecting";

  NoInternetPopupPresenter(std::shared_ptr<foundation::SignalBus> signalBus,
                           std::shared_ptr<foundation::ILogService> logger,
                           std::shared_ptr<analytics::IInternetService> internetService);

  platform::Task<void> BindData() override;
  /// Every close (the button, CloseView, the screen manager) gives the game its time back.
  platform::Task<void> CloseViewAsync() override;
  void OnClickReconnect();
  void UpdateContent(bool isConnecting);
  void UpdateImage(bool isConnecting);
  void OnConnectSuccess() { CloseView(); }
  /// Checks started by reconnect attempts since creation.
  int ChecksStarted() const { return checksStarted_.load(); }

  static void Register(platform::TypeRegistry& registry);

 protected:
  void OnViewReady() override;

 private:
  platform::Task<void> Reconnect();

  std::shared_ptr<analytics::IInternetService> internetService;
  std::atomic<int> checksStarted_{0};
};

}  // namespace gamescreens
