/*
 * Connects the stock gameplay, lose and win screens, and two alternative end-game screens, to
 * their buttons, ads, sounds and player data. In each presenter OnViewReady attaches the click
 * handlers, BindData fills the view or plays the screen's sound, and Dispose, where overridden,
 * releases ad buttons and tweens or brings the banner back. An ad button is set up in two steps:
 * it gets the ad service in OnViewReady and its placement in BindData. Handlers call virtual
 * methods, so a subclass changes what a button does without wiring it again. The win screen alone
 * writes player data, storing the item's new status once its progress is known. The two functions
 * at the end register the presenters' constructors and the views' fields.
 */
#include "featurescreens/stock/ScaffaEndGameScreens.h"

#include <cmath>
#include <stdexcept>

#include "ads/wrapper/ScaffaAdServiceWrapper.h"
#include "featurescreens/presenters/ViewBinding.h"
#include "featurescreens/stock/ScaffaStockScreens.h"
#include "featureservices/feedback/Feedback.h"
#include "foundation/assets/IGameAssets.h"
#include "platform/di/TypeRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectTemplate.h"
#include "platform/graphics/Sprite.h"
#include "platform/tween/TweenTargets.h"
#include "playerdata/controllers/ScaffaInventoryDataController.h"
#include "playerdata/controllers/ScaffaLevelDataController.h"
#include "screenflow/screens/SceneDirector.h"

namespace featurescreens {

// ---- gameplay screen -------------------------------------------------------------------------------

ScaffaGameplayScreenPresenter::ScaffaGameplayScreenPresenter(
    std::shared_ptr<foundation::SignalBus> signalBus, std::shared_ptr<foundation::ILogService> logger,
    std::shared_ptr<screenflow::SceneDirector> director, std::shared_ptr<screenflow::IScreenManager> manager,
    std::shared_ptr<ads::ScaffaAdServiceWrapper> ads, std::shared_ptr<featureservices::ScaffaSoundServices> sounds,
    std::shared_ptr<playerdata::ScaffaInventoryDataController> inventory,
    std::shared_ptr<playerdata::ScaffaLevelDataController> levels)
    : ScaffaBaseScreenPresenter(std::move(signalBus), std::move(logger)),
      sceneDirector(std::move(director)),
      screenManager(std::move(manager)),
      adService(std::move(ads)),
      soundServices(std::move(sounds)),
      inventoryDataController(std::move(inventory)),
      levelDataController(std::move(levels)) {}

// The handlers capture the bare presenter pointer, so they must not fire after the presenter is
// gone. The skip button is optional and needs the ad service as well as a handler, hence its own
// null check.
void ScaffaGameplayScreenPresenter::OnViewReady() {
  ScaffaBaseScreenPresenter::OnViewReady();
  auto* v = View();
  if (v->btnSkip) {
    v->btnSkip->OnViewReady(adService);
    v->btnSkip->onClick().Add([this] { OnClickSkip(); });
  }
  OnClick(v->btnHome, [this] { OnOpenHome().Forget(); });
  OnClick(v->btnReplay, [this] { OnClickReplay(); });
}

// Both widgets are optional. The level number is read once here, so a level that changes later
// does not alter the text; level 7 shows as "Level 7". AdPlacement is virtual, so a subclass can
// report its skip ad under another name.
platform::Task<void> ScaffaGameplayScreenPresenter::BindData() {
  auto* v = View();
  if (v->btnSkip) v->btnSkip->BindData(AdPlacement());
  if (v->levelText) v->levelText->text = "Level " + std::to_string(levelDataController->GetCurrentLevelData()->Level);
  co_return;
}

// The home button forgets this task, but an override or another caller can await it and continue
// once the home screen is open. The opened presenter itself is dropped.
platform::Task<void> ScaffaGameplayScreenPresenter::OnOpenHome() {
  platform::Task<std::shared_ptr<ScaffaHomeTapToPlayScreenPresenter>> opening =
      screenManager->OpenScreen<ScaffaHomeTapToPlayScreenPresenter>();
  co_await opening;
}

// View() is tested as well as the button, so disposing a presenter that has no view does nothing
// here.
void ScaffaGameplayScreenPresenter::Dispose() {
  if (auto* v = View(); v && v->btnSkip) v->btnSkip->Dispose();
}

// ---- lose screen -----------------------------------------------------------------------------------

ScaffaLoseScreenPresenter::ScaffaLoseScreenPresenter(
    std::shared_ptr<foundation::SignalBus> signalBus, std::shared_ptr<foundation::ILogService> logger,
    std::shared_ptr<ads::ScaffaAdServiceWrapper> ads, std::shared_ptr<featureservices::ScaffaSoundServices> sounds,
    std::shared_ptr<screenflow::IScreenManager> manager,
    std::shared_ptr<playerdata::ScaffaInventoryDataController> inventory)
    : ScaffaBaseScreenPresenter(std::move(signalBus), std::move(logger)),
      adService(std::move(ads)),
      soundServices(std::move(sounds)),
      screenManager(std::move(manager)),
      inventoryDataController(std::move(inventory)) {}

// Same wiring as the gameplay screen: the skip button takes the ad service here and its placement
// in BindData, so both methods must run before its ad can be requested under the right name.
void ScaffaLoseScreenPresenter::OnViewReady() {
  ScaffaBaseScreenPresenter::OnViewReady();
  auto* v = View();
  if (v->SkipButton) {
    v->SkipButton->OnViewReady(adService);
    v->SkipButton->onClick().Add([this] { OnClickSkip(); });
  }
  OnClick(v->HomeButton, [this] { OnClickHome(); });
  OnClick(v->ReplayButton, [this] { OnClickReplay(); });
}

// The sound plays on each bind, so binding the same screen again repeats it. A missing sound
// service just leaves the screen silent.
platform::Task<void> ScaffaLoseScreenPresenter::BindData() {
  if (auto* v = View(); v->SkipButton) v->SkipButton->BindData(AdPlacement());
  if (soundServices) soundServices->PlaySoundLose();
  co_return;
}

void ScaffaLoseScreenPresenter::OnClickHome() { screenManager->OpenScreen<ScaffaHomeSimpleScreenPresenter>().Forget(); }

// The base is disposed first and the view is fetched afterwards, so the null check also covers a
// base that has let go of its view.
void ScaffaLoseScreenPresenter::Dispose() {
  ScaffaBaseScreenPresenter::Dispose();
  if (auto* v = View(); v && v->SkipButton) v->SkipButton->Dispose();
}

// ---- win screen ------------------------------------------------------------------------------------

ScaffaWinScreenPresenter::ScaffaWinScreenPresenter(std::shared_ptr<foundation::SignalBus> signalBus,
                                                   std::shared_ptr<foundation::ILogService> logger,
                                                   std::shared_ptr<screenflow::IScreenManager> manager,
                                                   std::shared_ptr<foundation::IGameAssets> assets,
                                                   std::shared_ptr<playerdata::ScaffaInventoryDataController> inventory,
                                                   std::shared_ptr<featureservices::ScaffaSoundServices> sounds,
                                                   std::shared_ptr<ads::ScaffaAdServiceWrapper> ads)
    : ScaffaBaseScreenPresenter(std::move(signalBus), std::move(logger)),
      screenManager(std::move(manager)),
      gameAssets(std::move(assets)),
      inventoryDataController(std::move(inventory)),
      soundServices(std::move(sounds)),
      adService(std::move(ads)) {}

// Covers a presenter destroyed without Dispose: the glow tween drives a transform of the view and
// would otherwise not be stopped from here. After Dispose the pointer is null and nothing is left
// to kill.
ScaffaWinScreenPresenter::~ScaffaWinScreenPresenter() {
  if (tweenSpin) tweenSpin->Kill();
}

// The ad button is optional at this point, but BindData passes it through Required, so a win view
// needs one before it can be bound.
void ScaffaWinScreenPresenter::OnViewReady() {
  ScaffaBaseScreenPresenter::OnViewReady();
  auto* v = View();
  if (v->btnAds) {
    v->btnAds->OnViewReady(adService);
    v->btnAds->onClick().Add([this] { OnClickAds(); });
  }
  OnClick(v->btnHome, [this] { OnClickHome(); });
  OnClick(v->btnReplay, [this] { OnClickReplay(); });
  OnClick(v->btnNext, [this] { OnClickNext(); });
}

// Builds the digits from the absolute value and adds the sign last, so grouping never counts a
// minus. 0.125 gives 12.5, rounds to 13 and shows "13%". A small negative such as -0.004 rounds to
// negative zero, which is not below zero, so it shows "0%" without a sign.
std::string ScaffaWinScreenPresenter::FormatProgress(float value) {
  const double scaled = std::round(static_cast<double>(value) * 100.0);  // halves away from zero
  const bool negative = scaled < 0;
  std::string digits = std::to_string(static_cast<long long>(std::fabs(scaled)));
  std::string grouped;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes before a digit when the number of digits left, this one included, is a multiple
    // of three. For "1250" that is at i = 1, with three left, giving "1,250"; the i > 0 test keeps
    // "125" from becoming ",125".
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
    grouped += digits[i];
  }
  return (negative ? "-" : "") + grouped + "%";
}

platform::Task<void> ScaffaWinScreenPresenter::BindData(std::shared_ptr<ScaffaWinScreenModel> model) {
  auto* v = View();
  Required(v->btnAds, "ScaffaWinScreenView", "btnAds").BindData(AdPlacement());
  // Not awaited, so the sound, glow and stars need not wait for the item's picture to load or for
  // the progress to finish. For the same reason, the end of BindData does not mean that the item's
  // status has been stored.
  ItemUnlockProgress(model->ItemUnlockLastValue, model->ItemUnlockNewValue).Forget();
  if (soundServices) soundServices->PlaySoundWin();
  if (v->useLightGlow) {
    platform::Transform* glow = Required(v->imgLightGlow, "ScaffaWinScreenView", "imgLightGlow").transform();
    // A second bind would otherwise leave two tweens turning the same transform, with the handle
    // to the first one lost.
    if (tweenSpin) tweenSpin->Kill();
    // Only z gets a new target; x and y are carried over so that a glow tilted in the scene keeps
    // its tilt.
    const platform::Vector3 euler = glow->localEulerAngles();
    tweenSpin = platform::Tweens::LocalRotate(glow, {euler.x, euler.y, -360.f}, kGlowSpinDuration);
    tweenSpin->SetEase(platform::Ease::Linear).SetLoops(-1, platform::LoopType::Yoyo);
  }
  if (v->useStarRate) {
    // This is awaited, so BindData completes after the star display has finished, and a failure
    // there reaches whoever awaits BindData.
    platform::Task<void> stars =
        Required(v->starRateView, "ScaffaWinScreenView", "starRateView").SetStarRate(model->StarRate);
    co_await stars;
  }
}

// Runs in order: resolve the enabled indicators, show the old text, load the picture, start the
// tween, then store the status. An exception on the way ends the method before the tween and the
// status change, so the item keeps the status it had.
platform::Task<void> ScaffaWinScreenPresenter::ItemUnlockProgress(float lastValue, float newValue) {
  // The sprite load suspends this coroutine while nobody awaits it, so it holds its own reference
  // to the presenter. The model is copied for the same reason: the item id used after the load is
  // still the one this call began with, even if Model has been replaced.
  auto self = shared_from_this();
  auto model = Model;
  auto* v = View();
  // An indicator that is switched off becomes an empty reference, even if the view has the object.
  // The tween callback then needs to test only the references, not the switches.
  platform::Ref<platform::Text> text =
      v->useItemUnlockProgressText ? v->txtItemUnlockProgress : platform::Ref<platform::Text>();
  platform::Ref<platform::Image> fill =
      v->useItemUnlockProgressImage ? v->imgItemUnlockProgress : platform::Ref<platform::Image>();
  platform::Ref<platform::Slider> slider =
      v->useItemUnlockProgressSlider ? v->sliderItemUnlockProgress : platform::Ref<platform::Slider>();
  // Taken from the switches, not from the references. It decides whether there is a tween at all,
  // and so whether the unlock waits for one.
  const bool anyIndicator =
      v->useItemUnlockProgressText || v->useItemUnlockProgressImage || v->useItemUnlockProgressSlider;

  // Written before the picture loads, so the player sees the old percentage during the load
  // instead of whatever text the scene holds.
  if (v->useItemUnlockProgressText)
    Required(v->txtItemUnlockProgress, "ScaffaWinScreenView", "txtItemUnlockProgress").text = FormatProgress(lastValue);
  if (v->useItemUnlockProgressImage) {
    // Called just for its check; the image itself is used through `fill` once the sprite has
    // arrived.
    Required(v->imgItemUnlockProgress, "ScaffaWinScreenView", "imgItemUnlockProgress");
    auto item = inventoryDataController->GetItemData(model->ItemId);
    if (!item->ItemBlueprintRecord)
      throw std::runtime_error("ScaffaWinScreenPresenter: item '" + model->ItemId + "' has no row in the item table");
    const std::string address = item->ItemBlueprintRecord->ImageAddress;
    auto handle = gameAssets->LoadAssetAsync<platform::Sprite>(address, true, "");
    co_await handle;
    std::shared_ptr<platform::Sprite> sprite = handle.Result();
    if (!sprite) throw std::runtime_error("ScaffaWinScreenPresenter: no sprite at '" + address + "'");
    if (fill) fill->sprite = sprite;
    // The background is optional, unlike the main image, and gets the same sprite. The view is
    // fetched again because time has passed during the load.
    if (auto* screen = View(); screen && screen->imgItemUnlockProgressBackground)
      screen->imgItemUnlockProgressBackground->sprite = sprite;
  }
  if (v->useItemUnlockProgressSlider)
    Required(v->sliderItemUnlockProgress, "ScaffaWinScreenView", "sliderItemUnlockProgress");

  // The completion callback lives in the tween, which can outlast this coroutine and its strong
  // reference. A weak pointer lets the presenter go in the meantime, and the callback then does
  // nothing.
  std::weak_ptr<screenflow::IScreenPresenter> weak = self;
  // From 0.2 to 0.6 the item is in progress; from 0.8 to 1.0 it unlocks. Reaching exactly 1
  // counts, and values above 1 unlock too.
  const bool unlocks = newValue >= 1;
  if (anyIndicator) {
    // Captures the widget references by value and not the presenter, so updating the indicators
    // does not depend on the presenter being alive.
    auto show = [text, fill, slider](float value) {
      if (text) text->text = FormatProgress(value);
      if (fill) fill->setFillAmount(value);
      if (slider) slider->setValue(value);
    };
    auto group = platform::Tweens::Virtual(lastValue, newValue, kProgressDuration, show);
    // The fill and the slider have not been set before this point, so without the start callback
    // they could show an old value until the tween's first update.
    group->SetEase(platform::Ease::Linear).OnStart([show, lastValue] { show(lastValue); });
    // Ownership is granted after the bar has filled, so an override of OnItemUnlock can show its
    // own effect without cutting the animation short.
    if (unlocks)
      group->OnComplete([this, weak] {
        if (weak.lock()) OnItemUnlock();
      });
  }
  // A partial gain is stored at once, without waiting for the tween. A full unlock is stored by
  // the completion callback when there is a tween, and right here when every indicator is off;
  // otherwise a screen without indicators would never grant the item.
  if (!unlocks)
    inventoryDataController->UpdateStatusItemData(model->ItemId, playerdata::ScaffaItemData::Status::InProgress);
  else if (!anyIndicator)
    OnItemUnlock();
}

// Reads the current Model, not the copy held by ItemUnlockProgress, and does nothing when there is
// none. An override that does not call this version has to store the ownership itself.
void ScaffaWinScreenPresenter::OnItemUnlock() {
  if (Model) inventoryDataController->UpdateStatusItemData(Model->ItemId, playerdata::ScaffaItemData::Status::Owned);
}

void ScaffaWinScreenPresenter::OnClickHome() { screenManager->OpenScreen<ScaffaHomeSimpleScreenPresenter>().Forget(); }
// Home, replay and next all open the same simple home screen in the stock version; a game
// overrides the ones that should lead elsewhere.
void ScaffaWinScreenPresenter::OnClickReplay() {
  screenManager->OpenScreen<ScaffaHomeSimpleScreenPresenter>().Forget();
}
void ScaffaWinScreenPresenter::OnClickNext() { screenManager->OpenScreen<ScaffaHomeSimpleScreenPresenter>().Forget(); }

// The reward callback is deliberately empty, so a game that doubles the reward must override this
// whole method. Without an ad service the click does nothing.
void ScaffaWinScreenPresenter::OnClickAds() {
  if (adService)
    adService->ShowRewardedAd(
        AdPlacement(), [] {}, nullptr);
}

// Clearing the pointer after the kill makes GlowTween return null and leaves the destructor
// nothing to do, so calling Dispose more than once does not kill the tween again.
void ScaffaWinScreenPresenter::Dispose() {
  ScaffaBaseScreenPresenter::Dispose();
  if (auto* v = View(); v && v->btnAds) v->btnAds->Dispose();
  if (tweenSpin) {
    tweenSpin->Kill();
    tweenSpin.reset();
  }
}

// ---- OP2 screens -----------------------------------------------------------------------------------

void ScaffaLoseOp2Presenter::OnViewReady() {
  // The base call attaches the next button, whose handler is empty on this screen until a game
  // overrides OnClickNext.
  BaseEndGameScreenPresenter::OnViewReady();
  OnClick(View()->btnContinue, [this] { OnContinue(); });
}

platform::Task<void> ScaffaLoseOp2Presenter::BindData() {
  if (SoundServices) SoundServices->PlaySoundLose();
  co_return;
}

// AfterWatchAd runs from the ad's callback, not from the click. The ad may end after this screen
// has gone, so the callback checks the weak pointer before it touches the presenter. Without an ad
// service the offer does nothing.
void ScaffaLoseOp2Presenter::OnContinue() {
  if (!ScaffaAdService) return;
  std::weak_ptr<screenflow::IScreenPresenter> weak = weak_from_this();
  ScaffaAdService->ShowRewardedAd(
      "Lose_Continue",
      [this, weak] {
        if (weak.lock()) AfterWatchAd();
      },
      nullptr);
}

void ScafFaWinOp2ScreenPresenter::OnViewReady() {
  BaseEndGameScreenPresenter::OnViewReady();
  OnClick(View()->btnX2Reward, [this] { OnX2Reward(); });
}

// Hiding the banner here is paired with Dispose, which shows it again; an override that skips this
// method leaves the banner up during the offer.
platform::Task<void> ScafFaWinOp2ScreenPresenter::BindData() {
  if (SoundServices) SoundServices->PlaySoundWin();
  if (ScaffaAdService) ScaffaAdService->HideBannerAd();
  co_return;
}

// Works like the lose screen's continue offer, with its own placement name. The doubling itself
// belongs in AfterWatchAdsX2Reward, which is empty here.
void ScafFaWinOp2ScreenPresenter::OnX2Reward() {
  if (!ScaffaAdService) return;
  std::weak_ptr<screenflow::IScreenPresenter> weak = weak_from_this();
  ScaffaAdService->ShowRewardedAd(
      "x2Reward",
      [this, weak] {
        if (weak.lock()) AfterWatchAdsX2Reward();
      },
      nullptr);
}

// Brings the banner back whenever there is an ad service, whether or not BindData ran before. An
// override must call this version or the banner stays hidden after the win screen.
void ScafFaWinOp2ScreenPresenter::Dispose() {
  BaseEndGameScreenPresenter::Dispose();
  if (ScaffaAdService) ScaffaAdService->ShowBannerAd(320, 50, false);
}

// ---- registration ----------------------------------------------------------------------------------

void RegisterEndGameScreenTypes(platform::TypeRegistry& r) {
  using foundation::ILogService;
  using foundation::SignalBus;
  using screenflow::ScreenInfoAttribute;
  // The constructor list must repeat the parameter order of the presenter's constructor. The
  // orders differ between screens, so a list cannot be copied from one to another: here the scene
  // director and screen manager come before the ads, while the lose screen takes ads and sounds
  // first.
  r.Register<ScaffaGameplayScreenPresenter>()
      .Constructor<SignalBus, ILogService, screenflow::SceneDirector, screenflow::IScreenManager,
                   ads::ScaffaAdServiceWrapper, featureservices::ScaffaSoundServices,
                   playerdata::ScaffaInventoryDataController, playerdata::ScaffaLevelDataController>()
      .Attribute(ScreenInfoAttribute("ScaffaGameplayScreen"));
  r.Register<ScaffaLoseScreenPresenter>()
      .Constructor<SignalBus, ILogService, ads::ScaffaAdServiceWrapper, featureservices::ScaffaSoundServices,
                   screenflow::IScreenManager, playerdata::ScaffaInventoryDataController>()
      .Attribute(ScreenInfoAttribute("ScaffaLoseScreenView"));
  r.Register<ScaffaWinScreenPresenter>()
      .Constructor<SignalBus, ILogService, screenflow::IScreenManager, foundation::IGameAssets,
                   playerdata::ScaffaInventoryDataController, featureservices::ScaffaSoundServices,
                   ads::ScaffaAdServiceWrapper>()
      .Attribute(ScreenInfoAttribute("ScaffaWinScreenView"));
  // The constructor is inherited from BaseEndGameScreenPresenter, so a parameter added to that
  // base has to be added to both OP2 registrations.
  r.Register<ScaffaLoseOp2Presenter>()
      .Constructor<SignalBus, ILogService, ads::ScaffaAdServiceWrapper, featureservices::ScaffaSoundServices>()
      .Attribute(ScreenInfoAttribute("ScaffaLoseOP2Screen"));
  r.Register<ScafFaWinOp2ScreenPresenter>()
      .Constructor<SignalBus, ILogService, ads::ScaffaAdServiceWrapper, featureservices::ScaffaSoundServices>()
      .Attribute(ScreenInfoAttribute("ScaffaWinOP2Screen"));
}

// Pairs each field name with its member. A widget added to a view class needs an entry here as
// well, and the names are case-sensitive: the lose view uses "HomeButton" where the others use
// "btnHome".
void RegisterEndGameScreenComponents(platform::ComponentRegistry& registry) {
  using screenflow::RegisterViewType;
  RegisterViewType<ScaffaGameplayScreen>(registry)
      .Field("btnHome", &ScaffaGameplayScreen::btnHome)
      .Field("btnReplay", &ScaffaGameplayScreen::btnReplay)
      .Field("btnSkip", &ScaffaGameplayScreen::btnSkip)
      .Field("currencyView", &ScaffaGameplayScreen::currencyView)
      .Field("levelText", &ScaffaGameplayScreen::levelText);
  RegisterViewType<ScaffaLoseScreenView>(registry)
      .Field("HomeButton", &ScaffaLoseScreenView::HomeButton)
      .Field("ReplayButton", &ScaffaLoseScreenView::ReplayButton)
      .Field("SkipButton", &ScaffaLoseScreenView::SkipButton)
      .Field("CurrencyView", &ScaffaLoseScreenView::CurrencyView);
  // The `use...` switches are registered beside their widgets and default to false, so an
  // indicator stays off until its switch is set.
  RegisterViewType<ScaffaWinScreenView>(registry)
      .Field("btnHome", &ScaffaWinScreenView::btnHome)
      .Field("btnReplay", &ScaffaWinScreenView::btnReplay)
      .Field("btnNext", &ScaffaWinScreenView::btnNext)
      .Field("btnAds", &ScaffaWinScreenView::btnAds)
      .Field("currencyView", &ScaffaWinScreenView::currencyView)
      .Field("useItemUnlockProgressText", &ScaffaWinScreenView::useItemUnlockProgressText)
      .Field("txtItemUnlockProgress", &ScaffaWinScreenView::txtItemUnlockProgress)
      .Field("useItemUnlockProgressImage", &ScaffaWinScreenView::useItemUnlockProgressImage)
      .Field("imgItemUnlockProgress", &ScaffaWinScreenView::imgItemUnlockProgress)
      .Field("imgItemUnlockProgressBackground", &ScaffaWinScreenView::imgItemUnlockProgressBackground)
      .Field("useItemUnlockProgressSlider", &ScaffaWinScreenView::useItemUnlockProgressSlider)
      .Field("sliderItemUnlockProgress", &ScaffaWinScreenView::sliderItemUnlockProgress)
      .Field("useLightGlow", &ScaffaWinScreenView::useLightGlow)
      .Field("imgLightGlow", &ScaffaWinScreenView::imgLightGlow)
      .Field("useStarRate", &ScaffaWinScreenView::useStarRate)
      .Field("starRateView", &ScaffaWinScreenView::starRateView);
  // btnNext is declared in the shared base view, so its member pointer names the base while the
  // entry belongs to the derived view; both OP2 views have to list it themselves.
  RegisterViewType<ScaffaLoseOP2Screen>(registry)
      .Field("btnNext", &BaseEndGameScreenView::btnNext)
      .Field("btnContinue", &ScaffaLoseOP2Screen::btnContinue);
  RegisterViewType<ScaffaWinOP2Screen>(registry)
      .Field("btnNext", &BaseEndGameScreenView::btnNext)
      .Field("btnX2Reward", &ScaffaWinOP2Screen::btnX2Reward)
      .Field("currencyView", &ScaffaWinOP2Screen::currencyView);
}

}  // namespace featurescreens
