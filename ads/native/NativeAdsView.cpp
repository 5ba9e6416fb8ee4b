#include "ads/native/NativeAdsView.h"

#include "foundation/di/DIExtensions.h"
#include "platform/async/Awaiters.h"
#include "platform/core/Console.h"
#include "platform/engine/GameObject.h"
#include "screenflow/screens/ScreenManager.h"

namespace ads {

void NativeAdsView::Awake() {
  // The screen manager of the current scope, when there is one (a bare scene in a tool has none).
  try {
    if (auto container = foundation::DIExtensions::GetCurrentContainer()) {
      std::shared_ptr<screenflow::IScreenManager> manager;
      if (container->TryResolve(manager)) SetScreenManager(manager);
    }
  } catch (const std::exception&) {
  }
}

void NativeAdsView::SetScreenManager(std::shared_ptr<screenflow::IScreenManager> manager) {
  if (changeScreenDisposable) changeScreenDisposable->Dispose();
  changeScreenDisposable.reset();
  screenManager = std::move(manager);
  if (!screenManager) return;
  changeScreenDisposable =
      screenManager->CurrentActiveScreen().Subscribe([this](const screenflow::ScreenPresenterPtr& p) {
        if (visibleScreen) ShowAds(p == visibleScreen);
      });
}

const std::vector<platform::Selectable*>& NativeAdsView::Colliders() {
  if (!collidersFound) {
    colliders = GetComponentsInChildren<platform::Selectable>(true);
    collidersFound = true;
  }
  return colliders;
}

void NativeAdsView::Init(std::shared_ptr<INativeAdsService> service) {
  // A grid binds its cells again on every refresh; an ad already drawn by the same service keeps its icon and
  // marks, since the service draws into a slot only once.
  const bool sameService = isInit && service == nativeAdsService;
  nativeAdsService = std::move(service);
  if (!sameService) {
    if (iconImage) iconImage->gameObject()->SetActive(false);
    if (adChoicesImage) adChoicesImage->gameObject()->SetActive(false);
  }
  ShowFilledParts();
  isEnable = true;
  isInit = true;
  StartLoop();
  ShowAds(true);
}

void NativeAdsView::ShowAds(bool isShow) {
  if (nonAdsHolder) nonAdsHolder->SetActive(!isShow);
  if (adsHolder) adsHolder->SetActive(isShow);
  if (isShow && isInit && !isEnable) {
    isEnable = true;
    StartLoop();
  }
  isEnable = isShow;
  if (!isShow) loopCts.Cancel();
  for (platform::Selectable* c : Colliders()) c->setInteractable(isShow);
}

void NativeAdsView::StartLoop() {
  loopCts.Cancel();
  loopCts = platform::CancellationTokenSource();
  RedrawLoop(loopCts.Token()).Forget();
}

platform::Task<void> NativeAdsView::RedrawLoop(platform::CancellationToken token) {
  // The token is cancelled when the view hides or is destroyed, so the loop never touches a dead view.
  while (isEnable && !token.IsCancellationRequested()) {
    // A slot whose layout is hidden (a cell shows one of its two) takes no ad from the network.
    if (nativeAdsService && gameObject()->activeInHierarchy()) {
      ++redraws_;
      nativeAdsService->DrawNativeAds(*this);
      ShowFilledParts();
    }
    co_await platform::Delay(1.0f, platform::DelayType::Scaled, token);
  }
}

void NativeAdsView::ShowFilledParts() {
  if (callToActionButton) callToActionButton->SetActive(callToActionText && !callToActionText->text.empty());
}

void NativeAdsView::OnDestroy() {
  ShowAds(false);
  loopCts.Cancel();
  if (changeScreenDisposable) changeScreenDisposable->Dispose();
  changeScreenDisposable.reset();
  if (auto* owner = dynamic_cast<IForgetsNativeViews*>(nativeAdsService.get())) owner->ForgetView(this);
}

}  // namespace ads
