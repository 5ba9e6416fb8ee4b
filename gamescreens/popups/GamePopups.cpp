/*
 * Implements the game's popups as pairs of a view, which holds references filled from a template,
 * and a presenter, which reacts to the controls. OnViewReady attaches the handlers and BindData
 * sets up what the popup shows or stops. BasePopupView adds an animated open and close that runs
 * on unscaled time, which the no-internet popup depends on because it sets the time scale to 0
 * while it is up. That popup's reconnect attempt polls on a worker thread and reports back through
 * shared state, then either closes the popup or offers the button again.
 */
#include "gamescreens/popups/GamePopups.h"

#include "ads/wrapper/ScaffaAdServiceWrapper.h"
#include "analytics/connectivity/InternetService.h"
#include "gameplay/manager/GameManager.h"
#include "gameplay/screens/IGameplayScreens.h"
#include "gamescreens/common/GameScreenKit.h"
#include "gamescreens/home/HomeScreen.h"
#include "platform/async/Awaiters.h"
#include "platform/core/Time.h"
#include "platform/tween/TweenTargets.h"
#include "playerdata/controllers/ScaffaSmallControllers.h"
#include "screenflow/screens/ScreenAttributes.h"
#include "screenflow/screens/ScreenManager.h"

namespace gamescreens {

namespace {
// Connects a toggle to a presenter method without making the toggle own the presenter. The
// listener holds a weak pointer and tests it on each change, so a toggle that outlives its
// presenter does nothing instead of calling into a destroyed object.
template <class P>
void BindToggle(P* presenter, platform::Ref<platform::Toggle>& toggle, void (P::*handler)(bool)) {
  // A toggle left unset in the template is skipped, and the rest of the popup still gets its
  // handlers.
  if (!toggle) return;
  std::weak_ptr<screenflow::IScreenPresenter> weak = presenter->weak_from_this();
  toggle->onValueChanged().Add([presenter, weak, handler](bool v) {
    if (weak.lock()) (presenter->*handler)(v);
  });
}
}  // namespace

// Popup view base.

void UIBaseView::BlocksRayCasts(bool isBlock) {
  if (auto* root = ViewRoot()) root->blocksRaycasts = isBlock;
}

void BasePopupView::AwakeViewEvent() {
  // Looks for a group on the view itself only if the template gave none, so a template can fade
  // just a part of the popup.
  if (!contentCanvasGroup)
    contentCanvasGroup = platform::Ref<platform::CanvasGroup>(GetComponent<platform::CanvasGroup>());
}

// Drives the group's alpha with a tween and finishes when the tween does. The callback captures
// the group and not the view, and tests it on each update, because the group may be destroyed
// while the tween still runs.
platform::Task<void> BasePopupView::Fade(float from, float to) {
  platform::Ref<BasePopupView> self(this);
  platform::Ref<platform::CanvasGroup> group = contentCanvasGroup;
  auto fade = platform::Tweens::Virtual(from, to, AnimationSeconds, [group](float v) {
    if (group) group->alpha = v;
  });
  // Makes the tween ignore the time scale. Without it, a fade under a time scale of 0 would not
  // advance and the wait below would not end.
  fade->SetUpdate(true);
  // A tween that was killed may not count as complete, so an inactive one ends the wait too;
  // otherwise Open or Close could hang on it.
  std::function<bool()> done = [fade] { return fade->IsComplete() || !fade->IsActive(); };
  auto waiting = platform::WaitUntil(done);
  co_await waiting;
}

// Runs the base open first, then zooms and fades together, and accepts input last. The zoom is not
// awaited: it has the same length as the fade, so waiting for the fade covers both.
platform::Task<void> BasePopupView::Open() {
  platform::Ref<BasePopupView> self(this);
  platform::Task<void> opening = UIBaseView::Open();
  co_await opening;
  // The view can be destroyed during an await. The reference then tests false, and leaving here
  // avoids touching the transform of a dead object.
  if (!self) co_return;
  transform()->setLocalScale({1.1f, 1.1f, 1.1f});
  platform::Tweens::Scale(transform(), 1.f, AnimationSeconds)->SetEase(platform::Ease::Linear).SetUpdate(true);
  platform::Task<void> fading = Fade(0, 1);
  co_await fading;
  if (!self) co_return;
  BlocksRayCasts(true);
}

platform::Task<void> BasePopupView::Close() {
  platform::Ref<BasePopupView> self(this);
  // Input goes off before the animation, so a tap during the fade-out cannot press a button of a
  // popup that is already closing.
  BlocksRayCasts(false);
  if (auto* root = ViewRoot()) root->alpha = 1;
  // Sets full size first, so the zoom runs from 1 to 1.1 whatever scale the view was left at.
  transform()->setLocalScale({1, 1, 1});
  platform::Tweens::Scale(transform(), 1.1f, AnimationSeconds)->SetEase(platform::Ease::Linear).SetUpdate(true);
  platform::Task<void> fading = Fade(1, 0);
  co_await fading;
  if (!self) co_return;
  // The base close comes after the fade; run earlier, it could end the view before the animation
  // was seen.
  platform::Task<void> closing = UIBaseView::Close();
  co_await closing;
}

// Settings.

void SettingsPopupView::Register(platform::ComponentRegistry& registry) {
  screenflow::RegisterViewType<SettingsPopupView>(registry)
      .Field("btnClose", &SettingsPopupView::btnClose)
      .Field("tglMusic", &SettingsPopupView::tglMusic)
      .Field("tglSound", &SettingsPopupView::tglSound)
      .Field("tglHaptic", &SettingsPopupView::tglHaptic);
}

SettingsPopupPresenter::SettingsPopupPresenter(
    std::shared_ptr<foundation::SignalBus> signalBus, std::shared_ptr<foundation::ILogService> logger,
    std::shared_ptr<ads::ScaffaAdServiceWrapper> adServiceWrapper_,
    std::shared_ptr<playerdata::ScaffaSettingDataController> settingDataController_)
    : ScaffaBasePopupPresenter(std::move(signalBus), std::move(logger)),
      adServiceWrapper(std::move(adServiceWrapper_)),
      settingDataController(std::move(settingDataController_)) {}

void SettingsPopupPresenter::OnViewReady() {
  screenflow::BasePopupPresenter<SettingsPopupView>::OnViewReady();
  SettingsPopupView* v = View();
  BindClick(this, v->btnClose, &SettingsPopupPresenter::OnClickBtnClose);
  BindToggle(this, v->tglMusic, &SettingsPopupPresenter::OnToggleMusic);
  BindToggle(this, v->tglSound, &SettingsPopupPresenter::OnToggleSound);
  BindToggle(this, v->tglHaptic, &SettingsPopupPresenter::OnToggleHaptic);
}

// Loads the stored settings into the toggles before asking for the banner.
platform::Task<void> SettingsPopupPresenter::BindData() {
  Refresh();
  adServiceWrapper->ShowBannerAd(320, 50, true);
  co_return;
}

// Copies the stored settings to the toggles, so the store and not the control decides what is
// shown. If setting a toggle raises its change event, the handler finds the value equal to the
// store and returns, which keeps this from looping.
void SettingsPopupPresenter::Refresh() {
  SettingsPopupView* v = View();
  if (!v) return;
  if (v->tglMusic) v->tglMusic->setIsOn(settingDataController->IsMusicOn());
  if (v->tglSound) v->tglSound->setIsOn(settingDataController->IsSoundOn());
  if (v->tglHaptic) v->tglHaptic->setIsOn(settingDataController->IsVibrationOn());
}

// SetMusicOnOff is given no target value, so it may run only when the toggle and the store differ.
// With music stored as on, a change to false differs and goes through, while a change to true
// returns at once. The sound and haptic handlers follow the same pattern.
void SettingsPopupPresenter::OnToggleMusic(bool value) {
  if (value == settingDataController->IsMusicOn()) return;
  settingDataController->SetMusicOnOff();
  Refresh();
}

void SettingsPopupPresenter::OnToggleSound(bool value) {
  if (value == settingDataController->IsSoundOn()) return;
  settingDataController->SetSoundOnOff();
  // Reads the store back after the change, so a toggle whose change did not take effect returns to
  // the stored state.
  Refresh();
}

void SettingsPopupPresenter::OnToggleHaptic(bool value) {
  if (value == settingDataController->IsVibrationOn()) return;
  settingDataController->SetVibrationOnOff();
  Refresh();
}

void SettingsPopupPresenter::OnClickBtnClose() { CloseView(); }

void SettingsPopupPresenter::Register(platform::TypeRegistry& registry) {
  // The types are listed in the order of the constructor's parameters; a change to one needs the
  // same change in the other.
  registry.Register<SettingsPopupPresenter>()
      .Constructor<foundation::SignalBus, foundation::ILogService, ads::ScaffaAdServiceWrapper,
                   playerdata::ScaffaSettingDataController>()
      .Attribute<screenflow::PopupInfoAttribute, screenflow::ScreenInfoAttribute>(
          screenflow::PopupInfoAttribute("SettingsPopupView", true, true, false));
}

// Special level.

void SpecialLevelPopupView::Register(platform::ComponentRegistry& registry) {
  screenflow::RegisterViewType<SpecialLevelPopupView>(registry)
      .Field("BtnPlayNow", &SpecialLevelPopupView::BtnPlayNow)
      .Field("BtnNoThanks", &SpecialLevelPopupView::BtnNoThanks);
}

SpecialLevelPopupPresenter::SpecialLevelPopupPresenter(std::shared_ptr<foundation::SignalBus> signalBus,
                                                       std::shared_ptr<ads::ScaffaAdServiceWrapper> adServiceWrapper_,
                                                       std::shared_ptr<foundation::ILogService> logger)
    : ScaffaBasePopupPresenter(std::move(signalBus), std::move(logger)),
      adServiceWrapper(std::move(adServiceWrapper_)) {}

void SpecialLevelPopupPresenter::OnViewReady() {
  ScaffaBasePopupPresenter::OnViewReady();
  SpecialLevelPopupView* v = View();
  BindClick(this, v->BtnNoThanks, &SpecialLevelPopupPresenter::OnClickLater);
  BindClick(this, v->BtnPlayNow, &SpecialLevelPopupPresenter::OnClickPlayNow);
}

platform::Task<void> SpecialLevelPopupPresenter::BindData() {
  adServiceWrapper->ShowBannerAd(320, 50, false);
  co_return;
}

void SpecialLevelPopupPresenter::OnClickLater() { CloseView(); }
void SpecialLevelPopupPresenter::OnClickPlayNow() { CloseView(); }

void SpecialLevelPopupPresenter::Register(platform::TypeRegistry& registry) {
  // Here the ad service comes before the log service, unlike in the settings popup, because this
  // constructor takes them in that order.
  registry.Register<SpecialLevelPopupPresenter>()
      .Constructor<foundation::SignalBus, ads::ScaffaAdServiceWrapper, foundation::ILogService>()
      .Attribute<screenflow::PopupInfoAttribute, screenflow::ScreenInfoAttribute>(
          screenflow::PopupInfoAttribute("SpecialLevelPopupView", true, true, false));
}

// Creative.

void CreativePopupView::Register(platform::ComponentRegistry& registry) {
  screenflow::RegisterViewType<CreativePopupView>(registry)
      .Field("btnPrev", &CreativePopupView::btnPrev)
      .Field("btnNext", &CreativePopupView::btnNext)
      .Field("tglUI", &CreativePopupView::tglUI)
      .Field("btnClose", &CreativePopupView::btnClose);
}

CreativeScreenPresenter::CreativeScreenPresenter(std::shared_ptr<foundation::SignalBus> signalBus,
                                                 std::shared_ptr<foundation::ILogService> logger,
                                                 std::shared_ptr<screenflow::IScreenManager> screenManager_,
                                                 std::shared_ptr<gameplay::GameManager> gameManager_)
    : BasePopupPresenter(std::move(signalBus), std::move(logger)),
      screenManager(std::move(screenManager_)),
      gameManager(std::move(gameManager_)) {}

void CreativeScreenPresenter::OnViewReady() {
  BasePopupPresenter::OnViewReady();
  CreativePopupView* v = View();
  BindClick(this, v->btnPrev, &CreativeScreenPresenter::OnClickBtnPrev);
  BindClick(this, v->btnNext, &CreativeScreenPresenter::OnClickBtnNext);
  BindToggle(this, v->tglUI, &CreativeScreenPresenter::OnToggleUI);
  BindClick(this, v->btnClose, &CreativeScreenPresenter::OnClickBtnClose);
}

// Steps a counter that belongs to this presenter and is not read from the game. It starts at 1, so
// the first press asks for level 2. At the top, 27 + 1 is clamped back to 27 and the last level is
// started again.
void CreativeScreenPresenter::OnClickBtnNext() {
  curLevel = std::clamp(curLevel + 1, MinLevel, MaxLevel);
  if (gameManager) gameManager->StartLevelAsync(curLevel).Forget();
}

void CreativeScreenPresenter::OnClickBtnPrev() {
  // At the bottom, 1 - 1 gives 0, which is clamped to 1, so level 1 is started again.
  curLevel = std::clamp(curLevel - 1, MinLevel, MaxLevel);
  if (gameManager) gameManager->StartLevelAsync(curLevel).Forget();
}

void CreativeScreenPresenter::OnToggleUI(bool value) { SetCreativeUIs(value).Forget(); }

// Shows or hides the home screen's creative objects, waiting for that screen if it is not
// available yet. The screen manager is copied to a local and no member is used after that, so the
// loop does not depend on this presenter staying alive.
platform::Task<void> CreativeScreenPresenter::SetCreativeUIs(bool value) {
  auto sm = screenManager;
  std::shared_ptr<HomeScreenPresenter> home;
  while (!home) {
    platform::Task<std::shared_ptr<HomeScreenPresenter>> getting = sm->GetScreen<HomeScreenPresenter>();
    home = co_await getting;
    if (home) break;
    // Gives up the rest of the frame before asking again; without this pause, lookups that finish
    // at once would spin and block the frame.
    auto frame = platform::NextFrame();
    co_await frame;
  }
  // A home screen without a view is left alone, and empty entries in its list are skipped.
  if (HomeScreenView* v = home->View())
    for (auto& ui : v->creativeUIs)
      if (ui) ui->SetActive(value);
}

void CreativeScreenPresenter::Register(platform::TypeRegistry& registry) {
  registry.Register<CreativeScreenPresenter>()
      .Constructor<foundation::SignalBus, foundation::ILogService, screenflow::IScreenManager, gameplay::GameManager>()
      .Attribute<screenflow::PopupInfoAttribute, screenflow::ScreenInfoAttribute>(
          screenflow::PopupInfoAttribute("CreativePopupView", true, true, false));
}

// No internet.

void NoInternetPopupView::Register(platform::ComponentRegistry& registry) {
  // The inherited group is named here as well, so this popup's template can choose what the fade
  // drives.
  screenflow::RegisterViewType<NoInternetPopupView>(registry)
      .Field("contentCanvasGroup", &BasePopupView::contentCanvasGroup)
      .Field("reconnect", &NoInternetPopupView::reconnect)
      .Field("buttonText", &NoInternetPopupView::buttonText)
      .Field("connectErrorImage", &NoInternetPopupView::connectErrorImage)
      .Field("connectingImage", &NoInternetPopupView::connectingImage);
}

NoInternetPopupPresenter::NoInternetPopupPresenter(std::shared_ptr<foundation::SignalBus> signalBus,
                                                   std::shared_ptr<foundation::ILogService> logger,
                                                   std::shared_ptr<analytics::IInternetService> internetService_)
    : ScaffaBasePopupPresenter(std::move(signalBus), std::move(logger)), internetService(std::move(internetService_)) {}

void NoInternetPopupPresenter::OnViewReady() {
  ScaffaBasePopupPresenter::OnViewReady();
  BindClick(this, View()->reconnect, &NoInternetPopupPresenter::OnClickReconnect);
}

// Stops the game's time while the popup is up. From here on, anything the popup animates or
// measures has to use unscaled or real time. CloseViewAsync is the counterpart that starts time
// again.
platform::Task<void> NoInternetPopupPresenter::BindData() {
  platform::Time::setTimeScale(0);
  UpdateContent(false);
  co_return;
}

platform::Task<void> NoInternetPopupPresenter::CloseViewAsync() {
  // Keeps the presenter alive until the awaited close has finished, even if its other owners let
  // go of it meanwhile.
  auto self = shared_from_this();
  // Read before the base close begins, because that call can change the status. A repeated close
  // of a closed popup then leaves the time scale alone and cannot undo a pause set by something
  // else.
  const bool wasOpen = GetScreenStatus() != screenflow::ScreenStatus::Closed;
  platform::Task<void> closing = ScaffaBasePopupPresenter::CloseViewAsync();
  // Set before the await, so the game's time runs again without waiting for the close to finish.
  if (wasOpen) platform::Time::setTimeScale(1);
  co_await closing;
}

// Switches the popup between its two states. While connecting, the button is disabled, which keeps
// a second attempt from being started over the first. The view is tested because Reconnect calls
// this after a wait, when the view may be gone.
void NoInternetPopupPresenter::UpdateContent(bool isConnecting) {
  NoInternetPopupView* v = View();
  if (!v) return;
  if (v->buttonText) v->buttonText->text = isConnecting ? ReconnectingButtonMessage : ReconnectButtonMessage;
  if (v->reconnect) v->reconnect->setInteractable(!isConnecting);
  UpdateImage(isConnecting);
}

void NoInternetPopupPresenter::UpdateImage(bool isConnecting) {
  NoInternetPopupView* v = View();
  if (!v) return;
  SetShown(v->connectingImage.get(), isConnecting);
  SetShown(v->connectErrorImage.get(), !isConnecting);
}

void NoInternetPopupPresenter::OnClickReconnect() { Reconnect().Forget(); }

// Polls for a connection about once a second until one is found or CheckTimeout has passed, then
// closes the popup or returns it to its idle state. The state of one attempt lives in a shared
// object, because a worker's check can still be running after the attempt has ended; its late
// result then goes to that old object and not to a newer attempt.
platform::Task<void> NoInternetPopupPresenter::Reconnect() {
  auto self = shared_from_this();
  struct Attempt {
    double time = 0;
    double timeSinceLastConnectCheck = 0;
    // Written by the worker's check, read by the frame.
    std::atomic<bool> isConnected{false};
  };
  auto attempt = std::make_shared<Attempt>();
  attempt->time = platform::Time::realtimeAsDouble();
  // Backdating by 0.1 makes the first check due after 0.9 s. For an attempt begun at 100.0, checks
  // start at about 100.9, 101.9, 102.9, 103.9 and 104.9, and the wait gives up just after 105.0.
  attempt->timeSinceLastConnectCheck = attempt->time - 0.1;
  UpdateContent(true);
  attempt->isConnected = false;
  auto service = internetService;
  std::function<bool()> finished = [this, attempt, service] {
    // Real time is needed because the game's clock stands still while this popup is open.
    const double now = platform::Time::realtimeAsDouble();
    if (now - attempt->timeSinceLastConnectCheck >= 1.0) {
      ++checksStarted_;
      // The check runs off the main thread, so a slow network call does not freeze the frame. It
      // captures only the attempt and the service, not the presenter, which may be gone when it
      // finishes. A null service counts as no connection.
      platform::RunOnThreadPool([attempt, service] {
        attempt->isConnected = service && service->IsInternetAvailable();
      }).Forget();
      // Records when the check started, not when it ended, so a slow answer does not delay the
      // next check.
      attempt->timeSinceLastConnectCheck = now;
    }
    return attempt->isConnected.load() || now - attempt->time > CheckTimeout;
  };
  auto waiting = platform::WaitUntil(finished);
  co_await waiting;
  // Reads the result again instead of assuming a timeout, so a success that arrives just as the
  // time runs out still closes the popup.
  if (attempt->isConnected.load())
    CloseView();
  else
    UpdateContent(false);
}

void NoInternetPopupPresenter::Register(platform::TypeRegistry& registry) {
  registry.Register<NoInternetPopupPresenter>()
      .Constructor<foundation::SignalBus, foundation::ILogService, analytics::IInternetService>()
      .Attribute<screenflow::PopupInfoAttribute, screenflow::ScreenInfoAttribute>(
          screenflow::PopupInfoAttribute("NoInternetPopupView", true, false, false));
}

}  // namespace gamescreens
