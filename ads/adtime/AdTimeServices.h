#pragma once
/// What happens around a full-screen ad beside the ad itself: input locked and sound paused while it is up,
/// the break-ads popup that announces an interstitial, and the toast that says there is no ad.

#include <memory>
#include <string>

#include "foundation/audio/AudioService.h"
#include "foundation/di/Lifecycle.h"
#include "foundation/log/LogService.h"
#include "foundation/signals/SignalBus.h"
#include "platform/async/Cancellation.h"
#include "platform/async/Task.h"
#include "platform/core/Disposable.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/tween/Tween.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "screenflow/screens/BaseView.h"
#include "screenflow/screens/ScreenPresenter.h"

namespace ads {

/// Switches the UI event system off while an interstitial or rewarded ad is being shown.
class LockInputService : public foundation::IInitializable {
 public:
  LockInputService(std::shared_ptr<foundation::SignalBus> signalBus,
                   std::shared_ptr<platform::EventSystem> eventSystem);
  void Initialize() override;
  /// False locks the input, true releases it; nothing once the event system is gone.
  void SetLockInput(bool value);

 private:
  std::shared_ptr<foundation::SignalBus> signalBus;
  platform::Ref<platform::EventSystem> eventSystem;
};

/// Pauses all audio while an app-open, interstitial, rewarded or rewarded-interstitial ad is up.
class ScaffaHandleSoundWhenOpenAdsServices : public foundation::IInitializable, public platform::IDisposable {
 public:
  ScaffaHandleSoundWhenOpenAdsServices(std::shared_ptr<foundation::SignalBus> signalBus,
                                       std::shared_ptr<foundation::IAudioService> audioService);
  void Initialize() override;
  void Dispose() override;
  void PauseSound() { audioService->PauseEverything(); }
  void ResumeSound() { audioService->ResumeEverything(); }

 private:
  std::shared_ptr<foundation::SignalBus> signalBus;
  std::shared_ptr<foundation::IAudioService> audioService;
  bool subscribed_ = false;
};

enum class ToastPosition { Bottom = 0, Top = 1, Center = 2 };

/// A short message that floats up 100 units over one second of unscaled time and hides.
class ToastController : public platform::Behaviour {
 public:
  platform::Ref<platform::GameObject> bottomObj;
  platform::Ref<platform::GameObject> topObj;
  platform::Ref<platform::GameObject> centerObj;
  platform::Ref<platform::GameObject> toastObj;
  platform::Ref<platform::Text> txtToast;

  /// The asset key of the toast's template: an object with its own canvas and a `ToastController` whose
  /// fields name the anchors, the panel and its label.
  static constexpr const char* kTemplateAddress = "ToastController";

  void ShowToast(const std::string& message, float offsetX, float offsetY, ToastPosition position);
  platform::GameObject* GetParentObj(ToastPosition position) const;
  /// Lays this controller out from the toast template (its canvas, anchors, panel and label, placed under
  /// this object); when the template is missing or broken, logs why and builds bare anchors and a panel in
  /// code so that toasts still work (unseen).
  void BuildDefaultLayout();

 private:
  bool LoadTemplateLayout();

 public:
 private:
  platform::TweenPtr tween_;
};

class BreakAdsPopupView : public screenflow::BaseView {};

class BreakAdsPopupPresenter;

/// The break popup's behaviour, replaceable by a subclass: it closes the popup on the interstitial's
/// displayed, closed or failed signal, or after 2 s of scaled time.
class BreakAdsViewHelper {
 public:
  explicit BreakAdsViewHelper(std::shared_ptr<foundation::SignalBus> signalBus) : SignalBus(std::move(signalBus)) {}
  virtual ~BreakAdsViewHelper();
  virtual void OnViewReady(BreakAdsPopupView* view, BreakAdsPopupPresenter* presenter);
  virtual platform::Task<void> BindData();
  virtual void Dispose();

  BreakAdsPopupView* View = nullptr;
  BreakAdsPopupPresenter* Presenter = nullptr;
  std::unique_ptr<platform::CancellationTokenSource> Cts;
  std::shared_ptr<foundation::SignalBus> SignalBus;

 protected:
  virtual void ClosePopup();
  platform::Task<void> AutoClose(platform::CancellationToken token);

 private:
  void Unsubscribe();
  foundation::SubscriptionToken displayed_, closed_, failed_;
};

class BreakAdsPopupPresenter : public screenflow::BasePopupPresenter<BreakAdsPopupView> {
 public:
  BreakAdsPopupPresenter(std::shared_ptr<foundation::SignalBus> signalBus,
                         std::shared_ptr<foundation::ILogService> logger, std::shared_ptr<BreakAdsViewHelper> helper);
  platform::Task<void> BindData() override { return helper->BindData(); }
  void Dispose() override { helper->Dispose(); }

 protected:
  void OnViewReady() override;

 private:
  std::shared_ptr<BreakAdsViewHelper> helper;
};

}  // namespace ads
