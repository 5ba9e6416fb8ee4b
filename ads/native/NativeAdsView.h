#pragma once
/// The scene slot in which one native ad is drawn: once initialised it asks its native ad service to draw into
/// it every second of scaled time, and switches between its ad holder and its stand-by holder.

#include <memory>
#include <vector>

#include "ads/contracts/AdServices.h"
#include "platform/async/Cancellation.h"
#include "platform/async/Reactive.h"
#include "platform/async/Task.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"

namespace screenflow {
class IScreenManager;
class IScreenPresenter;
}  // namespace screenflow

namespace ads {

/// A native ad service that keeps per-slot state; a destroyed slot tells it to drop that state.
class IForgetsNativeViews {
 public:
  virtual ~IForgetsNativeViews() = default;
  virtual void ForgetView(const class NativeAdsView* view) = 0;
};

class NativeAdsView : public platform::Behaviour {
 public:
  platform::Ref<platform::GameObject> nonAdsHolder;
  platform::Ref<platform::GameObject> adsHolder;
  platform::Ref<platform::Image> iconImage;
  platform::Ref<platform::Image> adChoicesImage;
  platform::Ref<platform::Text> headlineText;
  platform::Ref<platform::Text> advertiserText;
  platform::Ref<platform::Text> callToActionText;
  /// The button that carries `callToActionText`: hidden until a drawn ad gives it a call to action, so a slot
  /// still waiting for its ad shows no empty button.
  platform::Ref<platform::GameObject> callToActionButton;

  /// Binds the view to its service and starts it.
  void Init(std::shared_ptr<INativeAdsService> service);
  /// Names the screen on which the ad may show; nothing in this game calls it.
  void BindVisibleScreen(std::shared_ptr<screenflow::IScreenPresenter> screen) { visibleScreen = std::move(screen); }
  void ShowAds(bool isShow);
  /// The interactable parts of the view (its hit targets), looked up once.
  const std::vector<platform::Selectable*>& Colliders();
  /// Follows the screen manager's current screen (when a visible screen is bound).
  void SetScreenManager(std::shared_ptr<screenflow::IScreenManager> manager);

  bool IsEnable() const { return isEnable; }
  bool IsInit() const { return isInit; }
  int Redraws() const { return redraws_; }

  void Awake() override;
  void OnDestroy() override;

 private:
  platform::Task<void> RedrawLoop(platform::CancellationToken token);
  void StartLoop();
  void ShowFilledParts();

  std::shared_ptr<INativeAdsService> nativeAdsService;
  std::vector<platform::Selectable*> colliders;
  bool collidersFound = false;
  bool isEnable = false;
  bool isInit = false;
  std::shared_ptr<screenflow::IScreenPresenter> visibleScreen;
  std::shared_ptr<screenflow::IScreenManager> screenManager;
  platform::DisposablePtr changeScreenDisposable;
  platform::CancellationTokenSource loopCts;
  int redraws_ = 0;
};

}  // namespace ads
