/*
 * Runs the two screens after a won level. On the level-complete screen, `OnViewReady` wires the
 * buttons and starts a delayed interstitial. `BindData` then plays the win effects, pays the
 * finished level's coins through `GrantLevelCoins` and loads that level's picture without waiting
 * for it. The reward-brush screen loads two sprites of one brush, fills one of them over time and
 * hands the brush over in the callback of a rewarded ad. Ad callbacks and the delayed request can
 * outlive a screen, so they hold it weakly and carry shared copies of the services they need.
 */
#include "gamescreens/complete/LevelEndScreens.h"

#include "ads/wrapper/ScaffaAdServiceWrapper.h"
#include "analytics/handler/ScaffaAnalyticHandler.h"
#include "featurescreens/widgets/ScaffaCurrencyView.h"
#include "foundation/assets/IGameAssets.h"
#include "foundation/audio/AudioService.h"
#include "gameplay/common/GameGlobalConfiguration.h"
#include "gameplay/common/GameSignals.h"
#include "gameplay/common/Strings.h"
#include "gameplay/manager/GameManager.h"
#include "gamescreens/common/GameScreenKit.h"
#include "platform/async/Awaiters.h"
#include "platform/engine/FieldTraits.h"
#include "platform/graphics/Sprite.h"
#include "platform/tween/TweenTargets.h"
#include "playerdata/blueprints/ScaffaBlueprints.h"
#include "playerdata/controllers/ScaffaInventoryDataController.h"
#include "playerdata/controllers/ScaffaLevelDataController.h"
#include "screenflow/screens/ScreenAttributes.h"

namespace gamescreens {

// Level complete.

void LevelCompleteScreenView::Register(platform::ComponentRegistry& registry) {
  // The strings are keys of their own: renaming a member in C++ leaves its key as it is, so the
  // two can drift apart unnoticed.
  screenflow::RegisterViewType<LevelCompleteScreenView>(registry)
      .Field("btnNextLevel", &LevelCompleteScreenView::btnNextLevel)
      .Field("btnReplayLevel", &LevelCompleteScreenView::btnReplayLevel)
      .Field("sldProgress", &LevelCompleteScreenView::sldProgress)
      .Field("vfxFireworks", &LevelCompleteScreenView::vfxFireworks)
      .Field("coinReward", &LevelCompleteScreenView::coinReward)
      .Field("txtCoinReward", &LevelCompleteScreenView::txtCoinReward)
      .Field("imgCoinReward", &LevelCompleteScreenView::imgCoinReward)
      .Field("currencyView", &LevelCompleteScreenView::currencyView)
      .Field("imgLevel", &LevelCompleteScreenView::imgLevel);
}

LevelCompleteScreenPresenter::LevelCompleteScreenPresenter(
    std::shared_ptr<foundation::SignalBus> signalBus, std::shared_ptr<foundation::ILogService> logger,
    std::shared_ptr<foundation::IAudioService> audioService_,
    std::shared_ptr<ads::ScaffaAdServiceWrapper> adServiceWrapper_,
    std::shared_ptr<analytics::ScaffaAnalyticHandler> analyticHandler_,
    std::shared_ptr<playerdata::ScaffaLevelDataController> levelDataController_,
    std::shared_ptr<playerdata::ScaffaInventoryDataController> inventoryDataController_,
    std::shared_ptr<foundation::IGameAssets> gameAssets_,
    std::shared_ptr<playerdata::ScaffaLevelBlueprint> levelBlueprint_)
    : EndScreenPresenter(std::move(signalBus), std::move(logger), std::move(audioService_),
                         std::move(adServiceWrapper_), std::move(analyticHandler_)),
      levelDataController(std::move(levelDataController_)),
      inventoryDataController(std::move(inventoryDataController_)),
      gameAssets(std::move(gameAssets_)),
      levelBlueprint(std::move(levelBlueprint_)) {}

// The interstitial is requested here and not in `BindData`, so binding new data to a ready view
// does not queue another one.
void LevelCompleteScreenPresenter::OnViewReady() {
  EndScreenPresenter::OnViewReady();
  LevelCompleteScreenView* v = View();
  BindClick(this, v->btnNextLevel, &LevelCompleteScreenPresenter::OnClickNextLevel);
  BindClick(this, v->btnReplayLevel, &LevelCompleteScreenPresenter::OnClickReplayLevel);
  // The counter gets its bus and inventory here; `GrantLevelCoins` later resets the same counter
  // and fills it with the old balance.
  if (v->currencyView) v->currencyView->Inject(SignalBus, inventoryDataController);
  RequestCompletedInterstitial().Forget();
}

// Static, and reads the configuration at each call, so nothing is cached. A missing configuration
// instance falls back to the built-in default and not to zero.
int LevelCompleteScreenPresenter::CoinsPerLevel() {
  auto config = gameplay::GameGlobalConfiguration::Instance();
  return config ? config->LevelCompleteCoins : gameplay::GameGlobalConfiguration::kDefaultLevelCompleteCoins;
}

// With `CurrentLevel()` at 8 the finished level is 7. If its win count is 1 and `rewardedLevel_`
// is not 7, the coins are paid and `rewardedLevel_` becomes 7. Opening the screen again for the
// same finish then leaves `lastCoinReward_` at 0 and hides the reward group.
void LevelCompleteScreenPresenter::GrantLevelCoins() {
  lastCoinReward_ = 0;
  // The current level has already moved past the finished one. A replayed level has won before (its win
  // count is above 1), and a second opening for the same finish finds the level already rewarded.
  const int finished = levelDataController->CurrentLevel() - 1;
  // The order of the tests matters: while the current level is 1 the finished level would be 0,
  // and the first test stops the lookup of a level that does not exist.
  if (finished >= 1 && finished != rewardedLevel_ && levelDataController->GetLevelData(finished)->WinCount == 1)
    lastCoinReward_ = CoinsPerLevel();
  // Marked only when something is paid, so a configured amount of zero does not count the level as
  // rewarded.
  if (lastCoinReward_ > 0) rewardedLevel_ = finished;

  // The view is optional from here on. Without one the display steps are skipped, but the coins
  // are still added below.
  LevelCompleteScreenView* v = View();
  if (v && v->currencyView) {
    // The counter starts at the old balance and counts up when the coins land.
    v->currencyView->ResetState();
    // Must run before `AddCurrency`: read afterwards, the balance could already contain the reward
    // and the counter would have nothing to count up.
    v->currencyView->UpdateData(inventoryDataController->GetCurrencyValue(v->currencyView->currencyId));
  }
  if (v) SetShown(v->coinReward.get(), lastCoinReward_ > 0);
  if (lastCoinReward_ <= 0) return;
  if (v && v->txtCoinReward) v->txtCoinReward->text = "+" + std::to_string(lastCoinReward_);
  // Start point of the flying coins; an empty reference goes along when there is no view.
  platform::Ref<platform::RectTransform> from = v ? v->imgCoinReward : platform::Ref<platform::RectTransform>();
  inventoryDataController
      ->AddCurrency(lastCoinReward_, playerdata::ScaffaInventoryDataController::DefaultSoftCurrencyID, from)
      .Forget();
}

// Waits two seconds of unscaled time, so a paused or slowed game clock does not hold the request
// back.
platform::Task<void> LevelCompleteScreenPresenter::RequestCompletedInterstitial() {
  // Weak on purpose: a strong reference would keep a closed screen alive for the whole delay. The
  // ad service is copied into a local because members may not be touched after the wait until the
  // presenter is known to exist.
  std::weak_ptr<screenflow::IScreenPresenter> weak = weak_from_this();
  auto ads = adServiceWrapper;
  auto wait = platform::Delay(2.0f, platform::DelayType::Unscaled);
  co_await wait;
  // A player who has left within the two seconds gets no ad from this screen.
  if (!weak.lock()) co_return;
  ads->ShowInterstitialAd(
      "lv_completed", [](bool) {}, false);
}

// Contains no await of its own. The coin payment and the picture are started and left to run, so
// the screen does not wait for either.
platform::Task<void> LevelCompleteScreenPresenter::BindData(std::shared_ptr<LevelCompleteScreenModel> model) {
  adServiceWrapper->ShowBannerAd(320, 50, true);
  audioService->PlaySound("lvl_won");
  LevelCompleteScreenView* v = View();
  if (v && v->sldProgress) {
    // A tween left from an earlier binding would go on writing to the same slider and fight the
    // new one.
    if (progressTween_) progressTween_->Kill();
    v->sldProgress->setValue(0);
    // Without a model the bar stays at zero.
    progressTween_ = platform::Tweens::SliderValue(v->sldProgress.get(), model ? model->Progress : 0.f, 0.5f);
  }
  if (v && v->vfxFireworks) {
    // Stop and clear come first so that a view bound again restarts the burst without particles
    // left from the last one.
    v->vfxFireworks->Stop();
    v->vfxFireworks->Clear();
    v->vfxFireworks->Play();
  }
  GrantLevelCoins();
  ShowFinishedLevel().Forget();
  co_return;
}

// Every early return comes after the picture is hidden or finds no image at all, so a failed
// lookup or load cannot leave another level's picture on show.
platform::Task<void> LevelCompleteScreenPresenter::ShowFinishedLevel() {
  // Keeps the presenter alive across the load; the handler below still uses `Logger` after it.
  auto self = shared_from_this();
  LevelCompleteScreenView* v = View();
  if (!v || !v->imgLevel) co_return;
  platform::Ref<platform::Image> image = v->imgLevel;
  SetShown(image.get(), false);
  const int finished = levelDataController->CurrentLevel() - 1;
  const int count = levelBlueprint ? static_cast<int>(levelBlueprint->Count()) : 0;
  // An empty table has to be caught here, before its size goes into `RecordKeyFor`.
  if (finished < 1 || count == 0 || !gameAssets) co_return;
  try {
    // The key comes from the level number together with the table size, not from the level number
    // alone. A lookup that throws ends in the handler below, just like a failed load.
    const auto& record = levelBlueprint->GetDataById(gameplay::GameManager::RecordKeyFor(finished, count));
    auto loading =
        gameAssets->LoadAssetAsync<platform::Sprite>(gameplay::Strings::ToIconLevelAddress(record.TemplateName));
    std::shared_ptr<platform::Sprite> sprite = co_await loading;
    // The image is tested again because the view may have been destroyed while the sprite was
    // loading.
    if (!image || !sprite) co_return;
    image->sprite = sprite;
    SetShown(image.get(), true);
  } catch (const std::exception& e) {
    // The screen works without the picture.
    Logger->Warning(std::string("LevelComplete: no picture of level ") + std::to_string(finished) + ": " + e.what());
  }
}

// The current level has already advanced, so the event carries the number of the level about to be
// played, not of the one just won.
void LevelCompleteScreenPresenter::OnClickNextLevel() {
  TrackCustom(*analyticHandler, "next", LevelParams(levelDataController->CurrentLevel()));
  NextAfterInterstitial("next_lvl");
}

// The replay callback belongs to the model, which the closure holds strongly, so a replay still
// starts if the screen has gone by the time the ad ends. Only closing the view needs the
// presenter, and it is guarded by the weak reference.
void LevelCompleteScreenPresenter::OnClickReplayLevel() {
  TrackCustom(*analyticHandler, "replay", LevelParams(levelDataController->CurrentLevel()));
  std::weak_ptr<screenflow::IScreenPresenter> weak = weak_from_this();
  auto model = Model;
  // The ad wrapper may call back twice for one request (a close and a failure); replay acts once.
  auto done = std::make_shared<bool>(false);
  // The flag is shared on the heap because copies of the callback must all see the same value; a
  // plain captured bool would be separate in each copy. Each click makes its own flag.
  adServiceWrapper->ShowInterstitialAd(
      "replay_lvl",
      [this, weak, model, done](bool) {
        if (*done) return;
        *done = true;
        if (model && model->OnReplayLevel) model->OnReplayLevel();
        // `this` may only be used once the lock has succeeded. The replay is started first and the
        // view closed after it.
        if (weak.lock()) CloseView();
      },
      false);
}

void LevelCompleteScreenPresenter::Register(platform::TypeRegistry& registry) {
  registry.Register<LevelCompleteScreenPresenter>()
      .Constructor<foundation::SignalBus, foundation::ILogService, foundation::IAudioService,
                   ads::ScaffaAdServiceWrapper, analytics::ScaffaAnalyticHandler, playerdata::ScaffaLevelDataController,
                   playerdata::ScaffaInventoryDataController, foundation::IGameAssets,
                   playerdata::ScaffaLevelBlueprint>()
      .Attribute(screenflow::ScreenInfoAttribute("LevelCompleteScreenView"));
}

// Reward brush.

void ProgressScreenView::Register(platform::ComponentRegistry& registry) {
  screenflow::RegisterViewType<ProgressScreenView>(registry)
      .Field("progressImage", &ProgressScreenView::progressImage)
      .Field("baseImage", &ProgressScreenView::baseImage)
      .Field("btnEarn", &ProgressScreenView::btnEarn)
      .Field("btnClose", &ProgressScreenView::btnClose);
}

ProgressScreenPresenter::ProgressScreenPresenter(
    std::shared_ptr<foundation::SignalBus> signalBus, std::shared_ptr<foundation::ILogService> logger,
    std::shared_ptr<foundation::IGameAssets> gameAssets_,
    std::shared_ptr<playerdata::ScaffaItemBlueprint> itemBlueprint_,
    std::shared_ptr<ads::ScaffaAdServiceWrapper> adServiceWrapper_,
    std::shared_ptr<playerdata::ScaffaInventoryDataController> inventoryDataController_,
    std::shared_ptr<analytics::ScaffaAnalyticHandler> analyticHandler_,
    std::shared_ptr<playerdata::ScaffaLevelDataController> levelDataController_)
    : ScaffaBaseScreenPresenter(std::move(signalBus), std::move(logger)),
      gameAssets(std::move(gameAssets_)),
      itemBlueprint(std::move(itemBlueprint_)),
      adServiceWrapper(std::move(adServiceWrapper_)),
      inventoryDataController(std::move(inventoryDataController_)),
      analyticHandler(std::move(analyticHandler_)),
      levelDataController(std::move(levelDataController_)) {}

void ProgressScreenPresenter::OnViewReady() {
  // The screen kit's step only, skipping the feature base's button binding.
  screenflow::BaseScreenPresenter<ProgressScreenView, ProgressScreenModel>::OnViewReady();
  ProgressScreenView* v = View();
  BindClick(this, v->btnClose, &ProgressScreenPresenter::OnClickClose);
  BindClick(this, v->btnEarn, &ProgressScreenPresenter::EarnReward);
}

// Needs a model, since the brush id is read from it at once. The sprites load one after the other,
// the coloured one first, and the fill starts only when both loads have finished.
platform::Task<void> ProgressScreenPresenter::BindData(std::shared_ptr<ProgressScreenModel> model) {
  auto self = shared_from_this();
  adServiceWrapper->ShowBannerAd(320, 50, true);
  const auto& record = itemBlueprint->GetDataById(model->BrushID);
  auto coloredLoading =
      gameAssets->LoadAssetAsync<platform::Sprite>(gameplay::Strings::ToColoredBrushAddress(record.ImageAddress));
  std::shared_ptr<platform::Sprite> colored = co_await coloredLoading;
  // The view is fetched again after each await, because it may have gone while the sprite was
  // loading; a pointer taken before the wait could dangle.
  ProgressScreenView* v = View();
  if (v && v->progressImage) v->progressImage->sprite = colored;
  auto baseLoading =
      gameAssets->LoadAssetAsync<platform::Sprite>(gameplay::Strings::ToBaseBrushAddress(record.ImageAddress));
  std::shared_ptr<platform::Sprite> base = co_await baseLoading;
  v = View();
  if (v && v->baseImage) v->baseImage->sprite = base;
  if (v && v->progressImage) {
    // Emptying the image and killing the old tween lets a second binding start the fill from zero.
    if (fillTween_) fillTween_->Kill();
    v->progressImage->setFillAmount(0);
    auto fill = platform::Tweens::FillAmount(v->progressImage.get(), 1.f, 2.f);
    // With a delay of 1.5 and a duration of 2 the image is full 3.5 seconds after this point. The
    // fill is only for show: `EarnReward` does not look at it.
    fill->SetEase(platform::Ease::Linear).SetDelay(1.5f).SetUpdate(true);
    fillTween_ = fill;
  }
}

// The closure holds the model, the inventory and the bus itself, so a player who watched the ad
// gets the brush even if the screen has gone in the meantime.
void ProgressScreenPresenter::EarnReward() {
  TrackCustom(*analyticHandler, "claim_brush", LevelParams(levelDataController->CurrentLevel()));
  std::weak_ptr<screenflow::IScreenPresenter> weak = weak_from_this();
  auto model = Model;
  auto inventory = inventoryDataController;
  auto bus = SignalBus;
  adServiceWrapper->ShowRewardedAd(
      "progress",
      [this, weak, model, inventory, bus] {
        if (!model) return;
        std::shared_ptr<playerdata::ScaffaItemData> item;
        // A brush the inventory does not know gives nothing, and the screen stays open.
        if (!inventory->TryGetItemData(model->BrushID, item) || !item) return;
        // Ownership is set before the signal so that whoever reacts to the brush change already
        // finds the brush owned.
        inventory->SetOwnedItemData(item, true);
        bus->Fire(gameplay::ChangeBrushSignal{item->Id()});
        if (weak.lock()) CloseView();
      },
      nullptr);
}

void ProgressScreenPresenter::OnClickClose() {
  CloseView();
  std::weak_ptr<screenflow::IScreenPresenter> weak = weak_from_this();
  adServiceWrapper->ShowInterstitialAd(
      "no_thanks",
      [this, weak](bool) {
        if (weak.lock()) CloseView();
      },
      false);
}

void ProgressScreenPresenter::Register(platform::TypeRegistry& registry) {
  // The types stand in the order of the constructor's parameters; a new dependency has to be added
  // in both places.
  registry.Register<ProgressScreenPresenter>()
      .Constructor<foundation::SignalBus, foundation::ILogService, foundation::IGameAssets,
                   playerdata::ScaffaItemBlueprint, ads::ScaffaAdServiceWrapper,
                   playerdata::ScaffaInventoryDataController, analytics::ScaffaAnalyticHandler,
                   playerdata::ScaffaLevelDataController>()
      .Attribute(screenflow::ScreenInfoAttribute("ProgressScreenView"));
}

}  // namespace gamescreens
