/*
 * Drives six stock popups: two settings popups, a reconnect prompt, an item unlock by rewarded ad,
 * a star rating and an item suggestion. The usual path is that OnViewReady attaches click
 * listeners and BindData then writes the current state into the view. Clicks go on to shared
 * services: settings toggles flip values in the setting controller, and a finished unlock ad marks
 * the item owned in the inventory. Work that outlasts a click, such as polling, sprite loads or
 * ads, has to allow for the view or presenter being gone when it resumes. The two functions at the
 * end register the presenters with their dependencies and the views with their named fields.
 */
#include "featurescreens/stock/ScaffaStockPopups.h"

#include <stdexcept>

#include "ads/wrapper/ScaffaAdServiceWrapper.h"
#include "analytics/connectivity/InternetService.h"
#include "featurescreens/presenters/ViewBinding.h"
#include "featurescreens/stock/ScaffaStockScreens.h"
#include "featureservices/storerating/StoreRating.h"
#include "foundation/assets/IGameAssets.h"
#include "platform/async/Awaiters.h"
#include "platform/core/Time.h"
#include "platform/di/TypeRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectTemplate.h"
#include "platform/graphics/Sprite.h"
#include "platform/tween/TweenTargets.h"
#include "playerdata/blueprints/ScaffaBlueprints.h"
#include "playerdata/controllers/ScaffaInventoryDataController.h"
#include "playerdata/controllers/ScaffaSmallControllers.h"

namespace featurescreens {

// ---- blend-button setting popup --------------------------------------------------------------------

ScaffaBlendButtonSettingPopupPresenter::ScaffaBlendButtonSettingPopupPresenter(
    std::shared_ptr<foundation::SignalBus> signalBus, std::shared_ptr<foundation::ILogService> logger,
    std::shared_ptr<playerdata::ScaffaSettingDataController> settings)
    : BasePopupPresenter(std::move(signalBus), std::move(logger)), settingDataController(std::move(settings)) {}

// Attaches the three toggle listeners here and not in BindData, because a listener added on every
// bind would flip the setting several times per click: after two binds, on would go to off and
// straight back to on.
void ScaffaBlendButtonSettingPopupPresenter::OnViewReady() {
  BasePopupPresenter::OnViewReady();
  auto* v = View();
  // Takes the controller's toggle as a member pointer so the three buttons share one wiring
  // routine. The click listener copies that pointer, since the parameter no longer exists once
  // wire has returned.
  auto wire = [this](const platform::Ref<ScaffaBlendButton>& blend,
                     void (playerdata::ScaffaSettingDataController::*toggle)()) {
    // Both the slot in the view and the button inside it may be missing; such a toggle is left
    // unwired and the others still work.
    if (blend && blend->Button())
      blend->Button()->onClick().Add([this, toggle] { (settingDataController.get()->*toggle)(); });
  };
  wire(v->BtnMusic, &playerdata::ScaffaSettingDataController::SetMusicOnOff);
  wire(v->BtnSound, &playerdata::ScaffaSettingDataController::SetSoundOnOff);
  wire(v->BtnVibration, &playerdata::ScaffaSettingDataController::SetVibrationOnOff);
}

// Reads the stored settings again on each bind, so a value changed elsewhere since the last bind
// shows correctly. The click listeners only flip the setting; this is where the presenter hands
// the buttons their state.
platform::Task<void> ScaffaBlendButtonSettingPopupPresenter::BindData() {
  auto* v = View();
  if (v->BtnMusic) v->BtnMusic->Init(settingDataController->IsMusicOn());
  if (v->BtnSound) v->BtnSound->Init(settingDataController->IsSoundOn());
  if (v->BtnVibration) v->BtnVibration->Init(settingDataController->IsVibrationOn());
  // One close listener, however often the popup is bound.
  if (!closeBound_ && v->BtnClose) {
    // Set only when a close button exists, so a bind without one leaves the flag clear and a later
    // bind can still attach the listener.
    closeBound_ = true;
    v->BtnClose->onClick().Add([this] { CloseView(); });
  }
  // Nothing is awaited here; the co_return is what makes the function a coroutine and so produces
  // the Task it must return.
  co_return;
}

// ---- setting popup ---------------------------------------------------------------------------------

ScaffaSettingPopupPresenter::ScaffaSettingPopupPresenter(
    std::shared_ptr<foundation::SignalBus> signalBus, std::shared_ptr<foundation::ILogService> logger,
    std::shared_ptr<playerdata::ScaffaSettingDataController> settings)
    : ScaffaBasePopupPresenter(std::move(signalBus), std::move(logger)), settingDataController(std::move(settings)) {}

// Each click flips the setting and then redraws from the controller, so the buttons follow the
// stored value and keep no on/off state of their own in this presenter.
void ScaffaSettingPopupPresenter::OnViewReady() {
  auto* v = View();
  auto wire = [this](const platform::Ref<ScaffaOnOffButton>& toggle,
                     void (playerdata::ScaffaSettingDataController::*flip)()) {
    if (toggle && toggle->Button())
      toggle->Button()->onClick().Add([this, flip] {
        (settingDataController.get()->*flip)();
        // Has to come after the flip: redrawing first would show the value from before the click.
        RefreshToggles();
      });
  };
  wire(v->SoundButton, &playerdata::ScaffaSettingDataController::SetSoundOnOff);
  wire(v->MusicButton, &playerdata::ScaffaSettingDataController::SetMusicOnOff);
  wire(v->VibrationButton, &playerdata::ScaffaSettingDataController::SetVibrationOnOff);
}

// Redraws all three toggles from the controller, whichever one was clicked. Both BindData and the
// click listeners come through here, so the mapping from setting to button lives in one place.
void ScaffaSettingPopupPresenter::RefreshToggles() {
  auto* v = View();
  if (!v) return;
  if (v->SoundButton) v->SoundButton->SetOnOff(settingDataController->IsSoundOn());
  if (v->MusicButton) v->MusicButton->SetOnOff(settingDataController->IsMusicOn());
  if (v->VibrationButton) v->VibrationButton->SetOnOff(settingDataController->IsVibrationOn());
}

platform::Task<void> ScaffaSettingPopupPresenter::BindData() {
  RefreshToggles();
  co_return;
}

// ---- connect-error popup ---------------------------------------------------------------------------

ScaffaConnectErrorPresenter::ScaffaConnectErrorPresenter(std::shared_ptr<foundation::SignalBus> signalBus,
                                                         std::shared_ptr<foundation::ILogService> logger,
                                                         std::shared_ptr<screenflow::IScreenManager> manager,
                                                         std::shared_ptr<analytics::IInternetService> internet)
    : ScaffaBasePopupPresenter(std::move(signalBus), std::move(logger)),
      screenManager(std::move(manager)),
      internetService(std::move(internet)) {}

// Cancels the token that ReconnectAsync passes to its frame wait. That loop reads members after
// each wait, so it must not carry on once the presenter is destroyed.
ScaffaConnectErrorPresenter::~ScaffaConnectErrorPresenter() { lifetime_.Cancel(); }

// The click starts ReconnectAsync without waiting for it, as a click handler cannot await; the
// outcome is reported through OnConnectSuccess or the error look.
void ScaffaConnectErrorPresenter::OnViewReady() {
  ScaffaBasePopupPresenter::OnViewReady();
  OnClick(View()->Reconnect, [this] { ReconnectAsync().Forget(); });
}

// Each bind starts from the error look with the button enabled; polling begins only when the
// player presses Reconnect.
platform::Task<void> ScaffaConnectErrorPresenter::BindData() {
  ShowContent(false);
  co_return;
}

// Switches the whole popup between its two looks, connecting and failed, from one flag, so texts,
// images and button cannot disagree. The flag is stored before the view check and is therefore
// right even when there is no view to draw.
void ScaffaConnectErrorPresenter::ShowContent(bool isConnecting) {
  connecting_ = isConnecting;
  auto* v = View();
  if (!v) return;
  if (v->Message) v->Message->text = isConnecting ? ConnectingMessage() : ConnectErrorMessage();
  if (v->ButtonText) v->ButtonText->text = isConnecting ? ReconnectingButtonMessage() : ReconnectButtonMessage();
  // The button is disabled while connecting, so a second click cannot start another polling loop
  // beside the running one.
  if (v->Reconnect) v->Reconnect->setInteractable(!isConnecting);
  if (v->ConnectingImage) v->ConnectingImage->gameObject()->SetActive(isConnecting);
  if (v->ConnectErrorImage) v->ConnectErrorImage->gameObject()->SetActive(!isConnecting);
}

// Polls for a connection until one is found or the timeout passes. It wakes every frame but asks
// the internet service at most about once a second. With a timeout of 5, the checks fall at
// roughly 0.9, 1.9, 2.9, 3.9 and 4.9 seconds, and the first frame past 5 gives up.
platform::Task<void> ScaffaConnectErrorPresenter::ReconnectAsync() {
  auto token = lifetime_.Token();
  const float start = platform::Time::realtimeSinceStartup();
  // Backdating by 0.1 puts the first check about 0.9 seconds after the click, so the connecting
  // look stays up for a moment even when the network is already back. A timeout shorter than that
  // ends the loop without any check.
  float lastCheck = start - 0.1f;
  bool connected = false;
  ShowContent(true);
  const float timeout = CheckTimeout();
  while (true) {
    const float now = platform::Time::realtimeSinceStartup();
    if (now - lastCheck >= 1) {
      // A missing internet service counts as not connected, so the loop then runs to its timeout.
      connected = internetService && internetService->IsInternetAvailable();
      lastCheck = now;
    }
    // Tested after the check, so a connection found on the very frame the timeout passes still
    // counts as success.
    if (connected || now - start > timeout) break;
    co_await platform::NextFrame(platform::FramePoint::Update, token);
  }
  // On failure the error look returns and enables the button again, which lets the player retry.
  if (connected)
    OnConnectSuccess();
  else
    ShowContent(false);
}

// ---- item-unlock popup -----------------------------------------------------------------------------

ScaffaItemUnlockPopupPresenter::ScaffaItemUnlockPopupPresenter(
    std::shared_ptr<foundation::SignalBus> signalBus, std::shared_ptr<foundation::ILogService> logger,
    std::shared_ptr<screenflow::IScreenManager> manager, std::shared_ptr<foundation::IGameAssets> assets,
    std::shared_ptr<ads::ScaffaAdServiceWrapper> ads, std::shared_ptr<playerdata::ScaffaItemBlueprint> items,
    std::shared_ptr<playerdata::ScaffaInventoryDataController> inventory)
    : ScaffaBasePopupPresenter(std::move(signalBus), std::move(logger)),
      screenManager(std::move(manager)),
      gameAssets(std::move(assets)),
      adService(std::move(ads)),
      itemBlueprint(std::move(items)),
      inventoryDataController(std::move(inventory)) {}

// The get button receives the ad service here, before BindData gives it the placement.
void ScaffaItemUnlockPopupPresenter::OnViewReady() {
  ScaffaBasePopupPresenter::OnViewReady();
  auto* v = View();
  if (v->btnGet) v->btnGet->OnViewReady(adService);
  OnClick(v->btnHome, [this] { OnClickHome(); });
  if (v->btnGet) v->btnGet->onClick().Add([this] { OnClickGet(); });
  OnClick(v->btnSkip, [this] { OnClickSkip(); });
}

// Finds the item's row by id, then loads and shows its picture. The first matching row wins. An id
// absent from the table throws std::invalid_argument, which reaches whoever awaits the task, and
// no picture is loaded.
platform::Task<void> ScaffaItemUnlockPopupPresenter::BindData(std::shared_ptr<ScaffaItemUnlockPopupModel> model) {
  auto* v = View();
  if (v->btnGet) v->btnGet->BindData(AdPlacement());
  const playerdata::ScaffaItemRecord* record = nullptr;
  for (const playerdata::ScaffaItemRecord* row : itemBlueprint->Values())
    if (row->Id == model->ItemId) {
      record = row;
      break;
    }
  if (!record)
    throw std::invalid_argument("ScaffaItemUnlockPopupPresenter: no item '" + model->ItemId + "' in the item table");
  auto handle = gameAssets->LoadAssetAsync<platform::Sprite>(record->ImageAddress, true, "");
  co_await handle;
  // The view is fetched again because the popup may have lost it while the sprite was loading; the
  // pointer taken at the top must not be used after the wait.
  if (auto* view = View(); view && view->imgItem) view->imgItem->sprite = handle.Result();
}

void ScaffaItemUnlockPopupPresenter::OnClickHome() {
  screenManager->OpenScreen<ScaffaHomeSimpleScreenPresenter>().Forget();
}

void ScaffaItemUnlockPopupPresenter::OnClickGet() {
  // The ad is asked for and shown under the popup's own placement, so it is the one the button waited for.
  const std::string place = AdPlacement();
  // A click before an ad is ready is ignored and the popup stays open.
  if (!adService || !adService->IsRewardedAdReady(place)) return;
  std::weak_ptr<int> alive = alive_;
  adService->ShowRewardedAd(
      place,
      [this, alive] {
        // The weak pointer is tested first because Model is a member: with the presenter gone,
        // even reading it would be invalid. Without a model there is no item id to unlock.
        if (alive.expired() || !Model) return;
        inventoryDataController->UpdateStatusItemData(Model->ItemId, playerdata::ScaffaItemData::Status::Owned);
        CloseView();
      },
      nullptr);
}

void ScaffaItemUnlockPopupPresenter::Dispose() {
  if (auto* v = View(); v && v->btnGet) v->btnGet->Dispose();
}

// ---- rate-game popup -------------------------------------------------------------------------------

ScaffaRateGamePopupPresenter::ScaffaRateGamePopupPresenter(
    std::shared_ptr<foundation::SignalBus> signalBus, std::shared_ptr<foundation::ILogService> logger,
    std::shared_ptr<screenflow::IScreenManager> manager,
    std::shared_ptr<featureservices::ScaffaStoreRatingHandler> rating)
    : ScaffaBasePopupPresenter(std::move(signalBus), std::move(logger)),
      screenManager(std::move(manager)),
      storeRating(std::move(rating)) {}

// The pulse on the yes button loops without end, so it has to be killed here or it would go on
// driving a transform that may no longer exist.
ScaffaRateGamePopupPresenter::~ScaffaRateGamePopupPresenter() {
  if (pulse_) pulse_->Kill();
}

void ScaffaRateGamePopupPresenter::OnViewReady() {
  ScaffaBasePopupPresenter::OnViewReady();
  auto* v = View();
  OnClick(v->YesButton, [this] { OnClickYes(); });
  OnClick(v->LaterButton, [this] { OnClickLater(); });
  // Each listener copies its own index, and adding 1 turns the zero-based position into a star
  // count: the third button reports 3.
  for (std::size_t i = 0; i < v->StarButtons.size(); ++i)
    OnClick(v->StarButtons[i], [this, i] { OnClickStar(static_cast<int>(i) + 1); });
  if (v->YesButton) {
    platform::Transform* t = v->YesButton->transform();
    // The scale is reset before the tween starts, so the pulse runs between 1 and 1.1, one second
    // each way.
    t->setLocalScale({1, 1, 1});
    pulse_ = platform::Tweens::Scale(t, 1.1f, 1.f);
    pulse_->SetEase(platform::Ease::Linear).SetLoops(-1, platform::LoopType::Yoyo);
  }
}

// Clears the previous rating: the count returns to 0 and the star images shrink to nothing, ready
// for OnClickStar to grow them.
platform::Task<void> ScaffaRateGamePopupPresenter::BindData() {
  lastStarCount = 0;
  for (auto& image : View()->StarImages)
    if (image) image->transform()->setLocalScale({0, 0, 0});
  co_return;
}

// Stores the rating and animates the images to match. With five stars and a click on the third,
// images 0 to 2 grow to full size and images 3 and 4 shrink to zero, so a lower second choice
// takes stars away again. A count outside 1 to the number of buttons changes nothing.
void ScaffaRateGamePopupPresenter::OnClickStar(int count) {
  auto* v = View();
  const int stars = static_cast<int>(v->StarButtons.size());
  if (count < 1 || count > stars) return;
  lastStarCount = count;
  // Bounded by both lists, since a view may have fewer images than buttons.
  for (int i = 0; i < stars && i < static_cast<int>(v->StarImages.size()); ++i) {
    auto& image = v->StarImages[static_cast<std::size_t>(i)];
    if (!image) continue;
    if (i < count)
      platform::Tweens::Scale(image->transform(), 1.f, 0.5f)->SetEase(platform::Ease::OutElastic);
    else
      platform::Tweens::Scale(image->transform(), 0.f, 0.3f)->SetEase(platform::Ease::OutCirc);
  }
}

// Only a full rating leads to the store: with five buttons, 5 launches it, while 4 or no choice
// just closes the popup.
void ScaffaRateGamePopupPresenter::OnClickYes() {
  if (lastStarCount == static_cast<int>(View()->StarButtons.size()) && storeRating) storeRating->LaunchStoreRating();
  CloseView();
}

// ---- suggest popup ---------------------------------------------------------------------------------

ScaffaSuggestPopupPresenter::ScaffaSuggestPopupPresenter(std::shared_ptr<foundation::SignalBus> signalBus,
                                                         std::shared_ptr<foundation::ILogService> logger,
                                                         std::shared_ptr<foundation::IGameAssets> assets,
                                                         std::shared_ptr<ads::ScaffaAdServiceWrapper> ads)
    : ScaffaBasePopupPresenter(std::move(signalBus), std::move(logger)),
      gameAssets(std::move(assets)),
      adService(std::move(ads)) {}

void ScaffaSuggestPopupPresenter::OnViewReady() {
  ScaffaBasePopupPresenter::OnViewReady();
  OnClick(View()->buttonClaim, [this] { OnClaimButtonClicked(); });
  OnClick(View()->buttonClose, [this] { OnCloseButtonClicked(); });
}

// The name is set before the load, so it is readable while the icon is still on its way; the view
// is then fetched again in case it went away during the wait.
platform::Task<void> ScaffaSuggestPopupPresenter::BindData(std::shared_ptr<ScaffaSuggestPopupModel> model) {
  View()->SetItemName(model->ItemName);
  auto handle = gameAssets->LoadAssetAsync<platform::Sprite>(model->ItemIcon, true, "");
  co_await handle;
  if (auto* v = View()) v->SetItemIcon(handle.Result());
}

void ScaffaSuggestPopupPresenter::OnClaimButtonClicked() {
  if (adService)
    adService->ShowRewardedAd(
        "Suggest", [this] { OnClaimSuccess(); }, nullptr);
}

// ---- registration ----------------------------------------------------------------------------------

void RegisterStockPopupTypes(platform::TypeRegistry& r) {
  using foundation::ILogService;
  using foundation::SignalBus;
  using screenflow::PopupInfoAttribute;
  using screenflow::ScreenInfoAttribute;
  // In these registrations the Constructor list names the dependencies in the order of the
  // presenter's constructor parameters; a parameter added or moved there needs the same change
  // here.
  r.Register<ScaffaBlendButtonSettingPopupPresenter>()
      .Constructor<SignalBus, ILogService, playerdata::ScaffaSettingDataController>()
      .Attribute<PopupInfoAttribute, ScreenInfoAttribute>(
          PopupInfoAttribute("ScaffaBlendButtonSettingPopupView", true, false, false));
  r.Register<ScaffaSettingPopupPresenter>()
      .Constructor<SignalBus, ILogService, playerdata::ScaffaSettingDataController>()
      .Attribute<PopupInfoAttribute, ScreenInfoAttribute>(
          PopupInfoAttribute("ScaffaSettingPopupView", true, true, false));
  r.Register<ScaffaConnectErrorPresenter>()
      .Constructor<SignalBus, ILogService, screenflow::IScreenManager, analytics::IInternetService>()
      .Attribute<PopupInfoAttribute, ScreenInfoAttribute>(
          PopupInfoAttribute("ScaffaConnectErrorPopupView", true, false, false));
  r.Register<ScaffaItemUnlockPopupPresenter>()
      .Constructor<SignalBus, ILogService, screenflow::IScreenManager, foundation::IGameAssets,
                   ads::ScaffaAdServiceWrapper, playerdata::ScaffaItemBlueprint,
                   playerdata::ScaffaInventoryDataController>()
      .Attribute<PopupInfoAttribute, ScreenInfoAttribute>(
          PopupInfoAttribute("ScaffaItemUnlockPopupView", true, true, false));
  r.Register<ScaffaRateGamePopupPresenter>()
      .Constructor<SignalBus, ILogService, screenflow::IScreenManager, featureservices::ScaffaStoreRatingHandler>()
      .Attribute<PopupInfoAttribute, ScreenInfoAttribute>(
          PopupInfoAttribute("ScaffaRateGamePopupView", true, true, false));
  r.Register<ScaffaSuggestPopupPresenter>()
      .Constructor<SignalBus, ILogService, foundation::IGameAssets, ads::ScaffaAdServiceWrapper>()
      .Attribute<PopupInfoAttribute, ScreenInfoAttribute>(
          PopupInfoAttribute("ScaffaSuggestPopupView", true, true, false));
}

// Ties each view's members to field names given as strings. The compiler checks the member but not
// the string, so renaming a member means updating its name here by hand.
void RegisterStockPopupComponents(platform::ComponentRegistry& registry) {
  using screenflow::RegisterViewType;
  RegisterViewType<ScaffaBlendButtonSettingPopupView>(registry)
      .Field("BtnClose", &ScaffaBlendButtonSettingPopupView::BtnClose)
      .Field("BtnMusic", &ScaffaBlendButtonSettingPopupView::BtnMusic)
      .Field("BtnSound", &ScaffaBlendButtonSettingPopupView::BtnSound)
      .Field("BtnVibration", &ScaffaBlendButtonSettingPopupView::BtnVibration);
  RegisterViewType<ScaffaSettingPopupView>(registry)
      .Field("SoundButton", &ScaffaSettingPopupView::SoundButton)
      .Field("MusicButton", &ScaffaSettingPopupView::MusicButton)
      .Field("VibrationButton", &ScaffaSettingPopupView::VibrationButton)
      .Field("ReplayButton", &ScaffaSettingPopupView::ReplayButton)
      .Field("HomeButton", &ScaffaSettingPopupView::HomeButton);
  RegisterViewType<ScaffaConnectErrorPopupView>(registry)
      .Field("Reconnect", &ScaffaConnectErrorPopupView::Reconnect)
      .Field("Message", &ScaffaConnectErrorPopupView::Message)
      .Field("ButtonText", &ScaffaConnectErrorPopupView::ButtonText)
      .Field("ConnectErrorImage", &ScaffaConnectErrorPopupView::ConnectErrorImage)
      .Field("ConnectingImage", &ScaffaConnectErrorPopupView::ConnectingImage);
  RegisterViewType<ScaffaItemUnlockPopupView>(registry)
      .Field("currencyView", &ScaffaItemUnlockPopupView::currencyView)
      .Field("imgItem", &ScaffaItemUnlockPopupView::imgItem)
      .Field("btnHome", &ScaffaItemUnlockPopupView::btnHome)
      .Field("btnSkip", &ScaffaItemUnlockPopupView::btnSkip)
      .Field("btnGet", &ScaffaItemUnlockPopupView::btnGet);
  RegisterViewType<ScaffaRateGamePopupView>(registry)
      .Field("StarButtons", &ScaffaRateGamePopupView::StarButtons)
      .Field("StarImages", &ScaffaRateGamePopupView::StarImages)
      .Field("YesButton", &ScaffaRateGamePopupView::YesButton)
      .Field("LaterButton", &ScaffaRateGamePopupView::LaterButton);
  RegisterViewType<ScaffaSuggestPopupView>(registry)
      .Field("textItemName", &ScaffaSuggestPopupView::textItemName)
      .Field("imageItemIcon", &ScaffaSuggestPopupView::imageItemIcon)
      .Field("buttonClaim", &ScaffaSuggestPopupView::buttonClaim)
      .Field("buttonClose", &ScaffaSuggestPopupView::buttonClose);
}

}  // namespace featurescreens
