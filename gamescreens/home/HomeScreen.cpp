/*
 * Drives the level overlay: it binds the menu buttons, shows the current level's title and
 * requirement, and runs the colour picker and the completion question. OnViewReady must come
 * first, since it binds the clicks and subscribes to the signals that later call SetLevel and
 * update colorPicked. The picker is a coroutine that fills the colour buttons and then waits on a
 * shared optional, which OnSelectColor sets from a click. Menu buttons go through an interstitial
 * request whose callback opens the next screen or fires the undo signal. Coroutines hold a shared
 * pointer to the presenter so that it outlives their waits.
 */
#include "gamescreens/home/HomeScreen.h"

#include "ads/wrapper/ScaffaAdServiceWrapper.h"
#include "analytics/handler/ScaffaAnalyticHandler.h"
#include "foundation/assets/IGameAssets.h"
#include "foundation/audio/AudioService.h"
#include "gameplay/common/GameSignals.h"
#include "gameplay/common/Strings.h"
#include "gameplay/manager/GameManager.h"
#include "gamescreens/gallery/GallerySelectScreen.h"
#include "gamescreens/popups/GamePopups.h"
#include "gamescreens/shop/ShopScreen.h"
#include "platform/async/Awaiters.h"
#include "platform/core/Format.h"
#include "platform/graphics/Sprite.h"
#include "playerdata/blueprints/ScaffaBlueprints.h"
#include "playerdata/controllers/ScaffaLevelDataController.h"
#include "playerdata/signals/ScaffaSignals.h"
#include "screenflow/screens/ScreenAttributes.h"
#include "screenflow/screens/ScreenManager.h"

namespace gamescreens {

// The quoted names are separate from the C++ members: renaming a member leaves its registered name
// unchanged.
void ButtonColor::Register(platform::ComponentRegistry& registry) {
  registry.Register<ButtonColor>()
      .Field("Button", &ButtonColor::Button)
      .Field("Image", &ButtonColor::Image)
      .Field("handHint", &ButtonColor::handHint);
}

void HomeScreenView::Register(platform::ComponentRegistry& registry) {
  screenflow::RegisterViewType<HomeScreenView>(registry)
      .Field("txtLevel", &HomeScreenView::txtLevel)
      .Field("imgEmojiLevel", &HomeScreenView::imgEmojiLevel)
      .Field("txtDescriptionLevel", &HomeScreenView::txtDescriptionLevel)
      .Field("imgDescriptionLevel", &HomeScreenView::imgDescriptionLevel)
      .Field("requirementLayoutGroup", &HomeScreenView::requirementLayoutGroup)
      .Field("btnTapToStart", &HomeScreenView::btnTapToStart)
      .Field("btnSetting", &HomeScreenView::btnSetting)
      .Field("btnShop", &HomeScreenView::btnShop)
      .Field("btnGallery", &HomeScreenView::btnGallery)
      .Field("btnReplay", &HomeScreenView::btnReplay)
      .Field("btnComplete", &HomeScreenView::btnComplete)
      .Field("btnCreative", &HomeScreenView::btnCreative)
      .Field("btnColor1", &HomeScreenView::btnColor1)
      .Field("btnColor2", &HomeScreenView::btnColor2)
      .Field("btnColor3", &HomeScreenView::btnColor3)
      .Field("creativeUIs", &HomeScreenView::creativeUIs);
}

// The signal bus and logger go to the base class. Nothing is subscribed here, because
// shared_from_this cannot be used before a shared pointer owns the object; OnViewReady does it.
HomeScreenPresenter::HomeScreenPresenter(std::shared_ptr<foundation::SignalBus> signalBus,
                                         std::shared_ptr<foundation::ILogService> logger,
                                         std::shared_ptr<screenflow::IScreenManager> screenManager_,
                                         std::shared_ptr<foundation::IAudioService> audioService_,
                                         std::shared_ptr<IVibrationService> vibrationService_,
                                         std::shared_ptr<foundation::IGameAssets> gameAssets_,
                                         std::shared_ptr<playerdata::ScaffaLevelBlueprint> levelBlueprint_,
                                         std::shared_ptr<ads::ScaffaAdServiceWrapper> adServiceWrapper_,
                                         std::shared_ptr<analytics::ScaffaAnalyticHandler> analyticHandler_,
                                         std::shared_ptr<playerdata::ScaffaLevelDataController> levelDataController_,
                                         std::shared_ptr<gameplay::GameManager> gameManager_)
    : ScaffaBaseScreenPresenter(std::move(signalBus), std::move(logger)),
      screenManager(std::move(screenManager_)),
      audioService(std::move(audioService_)),
      vibrationService(std::move(vibrationService_)),
      gameAssets(std::move(gameAssets_)),
      levelBlueprint(std::move(levelBlueprint_)),
      adServiceWrapper(std::move(adServiceWrapper_)),
      analyticHandler(std::move(analyticHandler_)),
      levelDataController(std::move(levelDataController_)),
      gameManager(std::move(gameManager_)) {}

// Without a level data controller the level is 0, which OnViewReady treats as no level started.
int HomeScreenPresenter::CurrentLevel() const { return levelDataController ? levelDataController->CurrentLevel() : 0; }

// The position in the result is the colour index used by the picker. The list has three entries
// or, without a view, none; an entry can be null, so callers test each one.
std::vector<ButtonColor*> HomeScreenPresenter::BtnColors() const {
  HomeScreenView* v = View();
  if (!v) return {};
  return {v->btnColor1.get(), v->btnColor2.get(), v->btnColor3.get()};
}

void HomeScreenPresenter::OnViewReady() {
  ScaffaBaseScreenPresenter::OnViewReady();
  colorPicked = false;
  // The opening runs on its own, so the bindings below do not wait for it.
  OpenViewAsync().Forget();
  HomeScreenView* v = View();
  auto bind = [this](platform::Ref<platform::Button>& b, void (HomeScreenPresenter::*handler)()) {
    // The complete button is not bound here; ShowAskForCompletePaintingAsync hands it over when
    // the question is asked.
    BindClick(this, b, handler);
  };
  bind(v->btnTapToStart, &HomeScreenPresenter::OnClickBtnTapToStart);
  bind(v->btnSetting, &HomeScreenPresenter::OnClickBtnSetting);
  bind(v->btnShop, &HomeScreenPresenter::OnClickBtnShop);
  bind(v->btnGallery, &HomeScreenPresenter::OnClickBtnGallery);
  bind(v->btnReplay, &HomeScreenPresenter::OnClickBtnReplay);
  bind(v->btnCreative, &HomeScreenPresenter::OnClickBtnCreative);
  adServiceWrapper->HideBannerAd();
  // The view can become ready more than once, while the subscriptions belong to the presenter.
  // Without this guard a second pass would subscribe again and each level start would run SetLevel
  // twice.
  if (!subscribed_) {
    subscribed_ = true;
    // shared_from_this yields the base screen type, but the subscriptions need the concrete type
    // for its member functions.
    auto self = std::static_pointer_cast<HomeScreenPresenter>(shared_from_this());
    SignalBus->Subscribe<playerdata::LevelStartedSignal>(self, &HomeScreenPresenter::OnLevelStarted);
    SignalBus->Subscribe<gameplay::ChangeStatusColorPickerSignal>(self,
                                                                  &HomeScreenPresenter::OnChangeStatusColorPicker);
    // The scene's view is ready a frame after the scope is built, when the first level has already
    // announced its start: show that level now, or its title row stays empty until the next one.
    if (levelDataController && levelDataController->CurrentLevel() > 0)
      SetLevel(levelDataController->CurrentLevel()).Forget();
  }
  // The creative button is bound like the others but starts hidden.
  SetShown(v->btnCreative.get(), false);
}

platform::Task<void> HomeScreenPresenter::BindData() {
  adServiceWrapper->ShowBannerAd(320, 50, true);
  // A pick that is already made leaves no reason to keep the picker up, so its buttons are cleared
  // and hidden. A picker still waiting for a choice is left alone.
  if (colorPicked) CloseColorPicker();
  co_return;
}

void HomeScreenPresenter::OnClickBtnTapToStart() {
  // Taps during loading are dropped, and the button stays visible so the player can tap again.
  if (gameManager && gameManager->IsLoadingLevel) return;
  // The signal goes out before the button is hidden, and the view is fetched again afterwards
  // because a handler may have changed it.
  SignalBus->Fire(gameplay::TapToStartSignal{});
  if (HomeScreenView* v = View()) SetShown(v->btnTapToStart.get(), false);
}

void HomeScreenPresenter::OnClickBtnSetting() {
  // The callback holds the screen manager rather than this presenter, so it still works if the
  // presenter is gone by the time it runs. The shop, gallery and creative handlers do the same.
  auto sm = screenManager;
  adServiceWrapper->ShowInterstitialAd(
      "btn_setting", [sm](bool) { sm->OpenScreen<SettingsPopupPresenter>().Forget(); }, false);
}

void HomeScreenPresenter::OnClickBtnShop() {
  auto sm = screenManager;
  adServiceWrapper->ShowInterstitialAd(
      "btn_enter_shop", [sm](bool) { sm->OpenScreen<ShopScreenPresenter>().Forget(); }, false);
}

void HomeScreenPresenter::OnClickBtnGallery() {
  auto sm = screenManager;
  adServiceWrapper->ShowInterstitialAd(
      "gallery_select", [sm](bool) { sm->OpenScreen<GallerySelectScreenPresenter>().Forget(); }, false);
}

void HomeScreenPresenter::OnClickBtnReplay() {
  // Tracked before the ad is requested, so the event counts taps rather than completed undos.
  TrackCustom(*analyticHandler, "undo", LevelParams(CurrentLevel()));
  // Captures the bus alone, for the same lifetime reason as the screen manager in the other
  // handlers.
  auto bus = SignalBus;
  adServiceWrapper->ShowInterstitialAd(
      "btn_undo", [bus](bool) { bus->Fire(gameplay::UndoSignal{}); }, false);
}

void HomeScreenPresenter::OnClickBtnCreative() {
  auto sm = screenManager;
  adServiceWrapper->ShowInterstitialAd(
      "btn_creative", [sm](bool) { sm->OpenScreen<CreativeScreenPresenter>().Forget(); }, false);
}

void HomeScreenPresenter::OnLevelStarted(const playerdata::LevelStartedSignal& signal) {
  // A signal handler cannot await, so the loading runs on its own; SetLevel catches the standard
  // exceptions of its loading part itself.
  SetLevel(signal.Level).Forget();
}

// Lets other code change the picked state, which decides whether the next BindData closes the
// picker.
void HomeScreenPresenter::OnChangeStatusColorPicker(const gameplay::ChangeStatusColorPickerSignal& signal) {
  colorPicked = signal.Picked;
}

// Writes the title at once, then loads two sprites and fills the requirement row when both are
// there. A failure empties the row's picture and text but leaves the title in place.
platform::Task<void> HomeScreenPresenter::SetLevel(int level) {
  // Keeps the presenter, and with it the level table and asset service, alive across the awaits.
  auto self = shared_from_this();
  HomeScreenView* v = View();
  if (!v) co_return;
  if (v->txtLevel) v->txtLevel->text = platform::Format("Level {0}", level);
  // The raw pointer cannot tell whether the view still exists after a wait; this reference is
  // tested instead.
  platform::Ref<HomeScreenView> view(v);
  bool failed = false;
  try {
    const int count = levelBlueprint ? static_cast<int>(levelBlueprint->Count()) : 0;
    // Tested before the key is worked out, so RecordKeyFor never receives a count of zero. The
    // throw leads to the same cleanup as a missing sprite.
    if (count == 0) throw std::runtime_error("the level table is empty");
    const int key = gameplay::GameManager::RecordKeyFor(level, count);
    // A reference into the table that is used again after both loads, so the table's rows must
    // stay in place until then.
    const auto& record = levelBlueprint->GetDataById(key);
    auto iconLoading =
        gameAssets->LoadAssetAsync<platform::Sprite>(gameplay::Strings::ToIconLevelAddress(record.TemplateName));
    std::shared_ptr<platform::Sprite> icon = co_await iconLoading;
    // Starts after the icon has finished: the two loads run one after the other.
    auto emojiLoading =
        gameAssets->LoadAssetAsync<platform::Sprite>(gameplay::Strings::ToEmojiLevelAddress(record.TemplateName));
    std::shared_ptr<platform::Sprite> emoji = co_await emojiLoading;
    // The view may have gone during the loads. That is no error, so it leaves without a warning.
    if (!view) co_return;
    // Both sprites are required before anything in the row changes, so a level never shows one new
    // picture beside an old one.
    if (!icon || !emoji) throw std::runtime_error("a level sprite is missing");
    if (view->imgEmojiLevel) view->imgEmojiLevel->sprite = emoji;
    if (view->imgDescriptionLevel) view->imgDescriptionLevel->sprite = icon;
    if (view->txtDescriptionLevel) view->txtDescriptionLevel->text = record.Description;
    // The new sprite and text can need a different width, so the row is laid out again after both
    // are set.
    if (auto* row = view->requirementLayoutGroup.get()) platform::LayoutRebuilder::RebuildLayout(row->rectTransform());
  } catch (const std::exception& e) {
    failed = true;  // the level still plays without its requirement row
    if (view) Logger->Warning(platform::Format("HomeScreen: level {0} shows no requirement: {1}", level, e.what()));
  }
  // Removes the previous level's picture and text, which would otherwise describe the wrong level.
  if (failed && view) {
    if (view->imgDescriptionLevel) view->imgDescriptionLevel->sprite = nullptr;
    if (view->txtDescriptionLevel) view->txtDescriptionLevel->text.clear();
  }
}

// Colours pair with buttons by position, and the shorter list sets the limit: with five colours
// and three buttons, colours 0 to 2 are shown and the last two are not. With no colours no button
// appears, so the wait can end just by cancellation.
platform::Task<platform::Color> HomeScreenPresenter::OpenColorPickerAsync(
    std::vector<platform::Color> colors, int correctIndex, platform::CancellationToken cancellationToken) {
  auto self = shared_from_this();
  colorPicked = false;
  // Shared between this coroutine and the click handlers, so a handler that outlives the coroutine
  // still writes to valid memory. It stays empty until a colour is chosen.
  auto selected = std::make_shared<std::optional<platform::Color>>();
  auto buttons = BtnColors();
  // Levels up to and including 3 get the pointing hand; from level 4 no hint is shown.
  const bool tutorial = CurrentLevel() <= 3;
  for (std::size_t i = 0; i < colors.size() && i < buttons.size(); ++i) {
    ButtonColor* b = buttons[i];
    // A missing button is skipped without shifting the others, so the index still matches the
    // colour list.
    if (!b || !b->Button) continue;
    b->SetColor(colors[i]);
    const int index = static_cast<int>(i);
    const platform::Color color = colors[i];
    // A strong pointer here would let the button's handler keep the presenter alive. The weak one
    // is tested on each click before the raw this pointer is used.
    std::weak_ptr<IScreenPresenter> weak = weak_from_this();
    b->OnClick().Add([this, weak, index, color, selected] {
      if (weak.lock()) OnSelectColor(index, color, selected);
    });
    SetShown(b->Button.get(), true);
    const bool hint = tutorial && index == correctIndex;
    // Set on every button shown, not just the correct one, so a hint left from an earlier pick is
    // switched off. In level 2 with correctIndex 1, button 1 gets the hand and buttons 0 and 2
    // lose it.
    b->SetHandHintActive(hint);
    if (hint)
      if (auto* director = b->HandTutorial()) director->Play();
  }
  std::function<bool()> picked = [selected] { return selected->has_value(); };
  auto waiting = platform::WaitUntil(picked, cancellationToken);
  // Reached with the buttons already live. OnSelectColor fills the optional, the condition turns
  // true and the coroutine goes on; the value read below is therefore present.
  co_await waiting;
  co_return selected->value();
}

// The arguments are copies on purpose: CloseColorPicker clears the handler list that holds the
// calling lambda, and nothing here may depend on that lambda's captures afterwards.
void HomeScreenPresenter::OnSelectColor(int index, platform::Color color,
                                        std::shared_ptr<std::optional<platform::Color>> selectedColor) {
  // Counts picks over the presenter's life, so the third pick is reported as step 3 even if it
  // falls in a later level.
  ++currentColorStep;
  *selectedColor = color;
  audioService->PlaySound("pen_change", false, 1, 1);
  if (vibrationService) vibrationService->PlayPresetType(VibrationPresetType::Success);
  colorPicked = true;
  auto buttons = BtnColors();
  // A pick counts as correct when its button carries the hand hint. Hints are switched on just for
  // levels up to 3, the same range in which the result is reported below.
  const bool correct = index >= 0 && static_cast<std::size_t>(index) < buttons.size() &&
                       buttons[static_cast<std::size_t>(index)] &&
                       buttons[static_cast<std::size_t>(index)]->IsHandHintActive();
  CloseColorPicker();
  const int level = CurrentLevel();
  // A pick in level 3 is reported, one in level 4 is not.
  if (level <= 3) {
    analytics::ParamMap p;
    p.Add("level", level);
    p.Add("step", currentColorStep);
    p.Add("correct", correct ? 1 : 0);
    TrackCustom(*analyticHandler, "tut_complete", std::move(p));
  }
}

// Returns each button to white, drops its click handlers and hides it. Clearing matters because
// OpenColorPickerAsync adds handlers each time; old ones would fire again with the previous
// colour.
void HomeScreenPresenter::CloseColorPicker() {
  for (ButtonColor* b : BtnColors()) {
    if (!b) continue;
    b->SetColor(platform::Color::white());
    // The colour is reset even without a button, but OnClick reads Button directly, so this test
    // must come before it.
    if (!b->Button) continue;
    b->OnClick().Clear();
    SetShown(b->Button.get(), false);
  }
}

platform::Task<bool> HomeScreenPresenter::ShowAskForCompletePaintingAsync(
    platform::CancellationToken cancellationToken) {
  auto self = shared_from_this();
  HomeScreenView* v = View();
  if (!v) co_return false;
  // Copied into locals so that the confirmation callback owns the services it uses and does not
  // need the presenter.
  auto audio = audioService;
  auto haptics = vibrationService;
  auto confirmed = [audio, haptics] {
    audio->PlaySound("step_won", false, 1, 1);
    // Vibration is optional, while the sound service is expected to be present.
    if (haptics) haptics->PlayPresetType(VibrationPresetType::SoftImpact);
  };
  // The shared helper handles the button, the ad and the wait; this method supplies the placement
  // name and the feedback for a confirmation.
  platform::Task<bool> asking =
      AskForCompleteAsync(v->btnComplete, adServiceWrapper, "done_paint", confirmed, cancellationToken);
  co_return co_await asking;
}

void HomeScreenPresenter::Register(platform::TypeRegistry& registry) {
  // The constructor types are listed in the order of the real constructor's parameters, so a
  // change to one list must be made in the other too.
  registry.Register<HomeScreenPresenter>()
      .Constructor<foundation::SignalBus, foundation::ILogService, screenflow::IScreenManager,
                   foundation::IAudioService, IVibrationService, foundation::IGameAssets,
                   playerdata::ScaffaLevelBlueprint, ads::ScaffaAdServiceWrapper, analytics::ScaffaAnalyticHandler,
                   playerdata::ScaffaLevelDataController, gameplay::GameManager>()
      .Attribute(screenflow::ScreenInfoAttribute("HomeScreenView"));
}

}  // namespace gamescreens
