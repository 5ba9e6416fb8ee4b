/*
 * Ties game-side reactions to the ad signals that travel over a shared signal bus. Two services
 * turn signals straight into calls, one on the UI event system and one on the audio service, so an
 * opening signal has to be followed by a closing or failure signal to undo its effect. The break
 * popup runs from presenter to helper, and the helper asks the presenter to close when a signal
 * arrives or a cancellable timer ends. The toast is driven by direct calls instead, and it shows
 * nothing until its layout fields are filled.
 */
#include "ads/adtime/AdTimeServices.h"

#include "ads/contracts/AdSignals.h"
#include "platform/assets/AddressLoader.h"
#include "platform/async/Awaiters.h"
#include "platform/core/Console.h"
#include "platform/tween/TweenTargets.h"
#include "playerdata/signals/ScaffaSignals.h"

namespace ads {

// ---- LockInputService ----

LockInputService::LockInputService(std::shared_ptr<foundation::SignalBus> bus,
                                   std::shared_ptr<platform::EventSystem> system)
    : signalBus(std::move(bus)), eventSystem(system.get()) {}

// Locking starts on the called signal, before the ad is displayed, so input is already off while
// the ad opens. Both ways out, failure and closing, must release it, or the UI would stay dead
// after an ad that could not be shown.
void LockInputService::Initialize() {
  signalBus->Subscribe<InterstitialAdCalledSignal>([this] { SetLockInput(false); });
  signalBus->Subscribe<InterstitialAdDisplayedFailedSignal>([this] { SetLockInput(true); });
  signalBus->Subscribe<InterstitialAdClosedSignal>([this] { SetLockInput(true); });
  signalBus->Subscribe<RewardedAdCalledSignal>([this] { SetLockInput(false); });
  signalBus->Subscribe<RewardedAdShowFailedSignal>([this] { SetLockInput(true); });
  signalBus->Subscribe<RewardedAdClosedSignal>([this] { SetLockInput(true); });
}

void LockInputService::SetLockInput(bool value) {
  if (platform::EventSystem* system = eventSystem.get()) system->setEnabled(value);
}

// ---- ScaffaHandleSoundWhenOpenAdsServices ----

ScaffaHandleSoundWhenOpenAdsServices::ScaffaHandleSoundWhenOpenAdsServices(
    std::shared_ptr<foundation::SignalBus> bus, std::shared_ptr<foundation::IAudioService> audio)
    : signalBus(std::move(bus)), audioService(std::move(audio)) {}

void ScaffaHandleSoundWhenOpenAdsServices::Initialize() {
  // A second Initialize without a Dispose in between must not add handlers again, or one signal
  // would reach the audio service twice.
  if (subscribed_) return;
  using S = ScaffaHandleSoundWhenOpenAdsServices;
  signalBus->Subscribe<AppOpenFullScreenContentClosedSignal>(this, &S::ResumeSound);
  signalBus->Subscribe<AppOpenFullScreenContentOpenedSignal>(this, &S::PauseSound);
  // Called and displayed both pause, so one rewarded ad can send two pause calls and a single
  // resume. The calls are not counted or paired here.
  signalBus->Subscribe<RewardedAdCalledSignal>(this, &S::PauseSound);
  signalBus->Subscribe<RewardedAdDisplayedSignal>(this, &S::PauseSound);
  signalBus->Subscribe<RewardedAdClosedSignal>(this, &S::ResumeSound);
  signalBus->Subscribe<RewardedAdShowFailedSignal>(this, &S::ResumeSound);
  signalBus->Subscribe<RewardInterstitialAdCalledSignal>(this, &S::PauseSound);
  signalBus->Subscribe<RewardInterstitialAdClosedSignal>(this, &S::ResumeSound);
  signalBus->Subscribe<InterstitialAdDisplayedSignal>(this, &S::PauseSound);
  signalBus->Subscribe<InterstitialAdCalledSignal>(this, &S::PauseSound);
  signalBus->Subscribe<InterstitialAdDisplayedFailedSignal>(this, &S::ResumeSound);
  signalBus->Subscribe<InterstitialAdClosedSignal>(this, &S::ResumeSound);
  // A level start resumes the sound whatever the ad signals did before, so a pause whose closing
  // signal did not arrive ends here at the latest.
  signalBus->Subscribe<playerdata::LevelStartedSignal>(this, &S::ResumeSound);
  subscribed_ = true;
}

// Mirrors Initialize pair by pair: a handler is named by its signal type, object and method, so a
// subscription added there needs its line here too. Clearing the flag lets Initialize subscribe
// again.
void ScaffaHandleSoundWhenOpenAdsServices::Dispose() {
  if (!subscribed_) return;
  using S = ScaffaHandleSoundWhenOpenAdsServices;
  signalBus->TryUnsubscribe<AppOpenFullScreenContentClosedSignal>(this, &S::ResumeSound);
  signalBus->TryUnsubscribe<AppOpenFullScreenContentOpenedSignal>(this, &S::PauseSound);
  signalBus->TryUnsubscribe<RewardedAdCalledSignal>(this, &S::PauseSound);
  signalBus->TryUnsubscribe<RewardedAdDisplayedSignal>(this, &S::PauseSound);
  signalBus->TryUnsubscribe<RewardedAdClosedSignal>(this, &S::ResumeSound);
  signalBus->TryUnsubscribe<RewardedAdShowFailedSignal>(this, &S::ResumeSound);
  signalBus->TryUnsubscribe<RewardInterstitialAdCalledSignal>(this, &S::PauseSound);
  signalBus->TryUnsubscribe<RewardInterstitialAdClosedSignal>(this, &S::ResumeSound);
  signalBus->TryUnsubscribe<InterstitialAdDisplayedSignal>(this, &S::PauseSound);
  signalBus->TryUnsubscribe<InterstitialAdCalledSignal>(this, &S::PauseSound);
  signalBus->TryUnsubscribe<InterstitialAdDisplayedFailedSignal>(this, &S::ResumeSound);
  signalBus->TryUnsubscribe<InterstitialAdClosedSignal>(this, &S::ResumeSound);
  signalBus->TryUnsubscribe<playerdata::LevelStartedSignal>(this, &S::ResumeSound);
  subscribed_ = false;
}

// ---- ToastController ----

platform::GameObject* ToastController::GetParentObj(ToastPosition position) const {
  if (position == ToastPosition::Top) return topObj.get();
  if (position == ToastPosition::Center) return centerObj.get();
  // Bottom is also the answer for a value outside the enum.
  return bottomObj.get();
}

// Restarts the single shared panel for each message: hide, stop the old motion, place, set the
// text, show, then animate. Without a panel it returns at once, and a standard exception on the
// way is swallowed.
void ToastController::ShowToast(const std::string& message, float offsetX, float offsetY, ToastPosition position) {
  try {
    platform::GameObject* panel = toastObj.get();
    if (!panel) return;
    // Hidden first so that the change of parent, position and text is not seen on screen.
    panel->SetActive(false);
    // A second toast cuts the running one short without completing it.
    platform::TweenManager::Instance().Kill(panel->transform(), false);
    if (tween_) tween_->Kill(false);
    tween_.reset();
    // With no anchor for this position the panel stays under its current parent, and the offsets
    // below count from there.
    if (platform::GameObject* parent = GetParentObj(position))
      panel->transform()->SetParent(parent->transform(), false);
    panel->transform()->setLocalPosition(platform::Vector3{offsetX, offsetY, 0});
    if (platform::Text* label = txtToast.get()) label->text = message;
    panel->SetActive(true);
    // The end height is a fixed local y of 100, not offsetY plus 100: a toast that starts at 0
    // travels 100 units, one that starts at 40 travels 60.
    auto tween = platform::Tweens::LocalMove(panel->transform(), platform::Vector3{offsetX, 100, 0}, 1.0f);
    // Unscaled time lets the toast move and hide even while the game's time scale is 0.
    tween->SetUpdate(true);
    // The panel may be destroyed before the second is over, so the callback holds a Ref and checks
    // it instead of keeping the raw pointer.
    platform::Ref<platform::GameObject> weak(panel);
    tween->OnComplete([weak] {
      if (platform::GameObject* p = weak.get()) p->SetActive(false);
    });
    tween_ = tween;
  } catch (const std::exception&) {
    // A toast never stops the caller.
  }
}

// Returns true only if the template supplied all five references. The fields are written after
// that check, so a failure leaves this controller as it was and the caller can build its own
// layout. The load is waited for, which blocks the caller until it ends.
bool ToastController::LoadTemplateLayout() {
  platform::ObjectTemplatePtr tpl;
  try {
    tpl = platform::AddressLoader::Instance()
              .LoadAssetAsync<platform::ObjectTemplate>(kTemplateAddress)
              .WaitForCompletion();
  } catch (const std::exception& e) {
    platform::Console::LogError(std::string("ToastController: the toast template \"") + kTemplateAddress +
                                "\" could not be loaded: " + e.what());
    return false;
  }
  if (!tpl) {
    platform::Console::LogError(std::string("ToastController: no toast template at \"") + kTemplateAddress + "\"");
    return false;
  }
  platform::GameObject* made = platform::Object::Instantiate(*tpl, gameObject()->transform());
  auto* laidOut = made ? made->GetComponent<ToastController>() : nullptr;
  if (!laidOut || !laidOut->toastObj || !laidOut->txtToast || !laidOut->bottomObj || !laidOut->topObj ||
      !laidOut->centerObj) {
    platform::Console::LogError(std::string("ToastController: the template \"") + kTemplateAddress +
                                "\" does not name its anchors, panel and label");
    // The incomplete copy already hangs under this object, so it is removed before the fallback
    // layout is built there.
    if (made) platform::Object::Destroy(made);
    return false;
  }
  // The references are taken over before laidOut is destroyed; the objects they name stay in the
  // copy under this object.
  bottomObj = laidOut->bottomObj;
  topObj = laidOut->topObj;
  centerObj = laidOut->centerObj;
  toastObj = laidOut->toastObj;
  txtToast = laidOut->txtToast;
  // This controller drives the copied layout; the template's own controller would be a second toast.
  platform::Object::DestroyImmediate(laidOut);
  toastObj->SetActive(false);
  return true;
}

void ToastController::BuildDefaultLayout() {
  if (LoadTemplateLayout()) return;
  platform::Transform* root = gameObject()->transform();
  auto anchor = [root](const char* name, float y) {
    platform::GameObject* o = platform::GameObject::Create(name, root);
    o->transform()->setLocalPosition(platform::Vector3{0, y, 0});
    return o;
  };
  // The anchors sit at local heights -600, 600 and 0, so a Top toast with offsetY 0 moves from 600
  // to 700 as seen from the root.
  bottomObj = anchor("Bottom", -600);
  topObj = anchor("Top", 600);
  centerObj = anchor("Center", 0);
  platform::GameObject* panel = platform::GameObject::Create("Toast", centerObj->transform());
  platform::GameObject* label = platform::GameObject::Create("Text", panel->transform());
  txtToast = label->AddComponent<platform::Text>();
  panel->SetActive(false);
  toastObj = panel;
}

// ---- Break ads ----

BreakAdsViewHelper::~BreakAdsViewHelper() {
  // Stops a pending AutoClose, which would otherwise resume on a destroyed helper.
  if (Cts) Cts->Cancel();
}

void BreakAdsViewHelper::OnViewReady(BreakAdsPopupView* view, BreakAdsPopupPresenter* presenter) {
  View = view;
  Presenter = presenter;
}

void BreakAdsViewHelper::ClosePopup() {
  if (Presenter) Presenter->CloseView();
}

// The tokens are reset at the end, so a repeated call finds nothing left to remove.
void BreakAdsViewHelper::Unsubscribe() {
  if (displayed_) SignalBus->TryUnsubscribe<InterstitialAdDisplayedSignal>(displayed_);
  if (closed_) SignalBus->TryUnsubscribe<InterstitialAdClosedSignal>(closed_);
  if (failed_) SignalBus->TryUnsubscribe<InterstitialAdDisplayedFailedSignal>(failed_);
  displayed_ = closed_ = failed_ = {};
}

platform::Task<void> BreakAdsViewHelper::BindData() {
  // A popup opened again before it closed keeps one set of subscriptions.
  Unsubscribe();
  closed_ = SignalBus->Subscribe<InterstitialAdClosedSignal>([this] { ClosePopup(); });
  failed_ = SignalBus->Subscribe<InterstitialAdDisplayedFailedSignal>([this] { ClosePopup(); });
  displayed_ = SignalBus->Subscribe<InterstitialAdDisplayedSignal>([this] { ClosePopup(); });
  // The old timer is cancelled before its source is replaced. Otherwise a popup reopened after 1.5
  // s would be closed 0.5 s later by the first timer.
  if (Cts) Cts->Cancel();
  Cts = std::make_unique<platform::CancellationTokenSource>();
  // Not awaited, so BindData finishes at once and the popup does not wait for its own timeout.
  AutoClose(Cts->Token()).Forget();
  co_return;
}

platform::Task<void> BreakAdsViewHelper::AutoClose(platform::CancellationToken token) {
  try {
    // Scaled time stretches with the game: at a time scale of 0.5 the wait takes 4 real seconds,
    // and at 0 it does not end, which leaves closing to the signals.
    co_await platform::Delay(2.0f, platform::DelayType::Scaled, token);
  } catch (const platform::OperationCanceledException&) {
    // Cancellation means the popup was disposed or opened again, so nothing may be closed here.
    co_return;
  }
  ClosePopup();
}

// Ends the signal handlers, which capture this helper, as well as the timer; the destructor
// cancels only the timer.
void BreakAdsViewHelper::Dispose() {
  Unsubscribe();
  if (Cts) Cts->Cancel();
}

BreakAdsPopupPresenter::BreakAdsPopupPresenter(std::shared_ptr<foundation::SignalBus> signalBus,
                                               std::shared_ptr<foundation::ILogService> logger,
                                               std::shared_ptr<BreakAdsViewHelper> helper_)
    : screenflow::BasePopupPresenter<BreakAdsPopupView>(std::move(signalBus), std::move(logger)),
      helper(std::move(helper_)) {}

// The helper gets the view and this presenter after the base has run; until then its ClosePopup
// has no presenter to call and does nothing.
void BreakAdsPopupPresenter::OnViewReady() {
  screenflow::BasePopupPresenter<BreakAdsPopupView>::OnViewReady();
  helper->OnViewReady(View(), this);
}

}  // namespace ads
