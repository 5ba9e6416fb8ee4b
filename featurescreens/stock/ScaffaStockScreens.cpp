/*
 * Drives the simple home, tap-to-play home and level-select screens together with the cells of the
 * level grid, and registers them with the type and component registries. Presenters wire their
 * view's buttons once the view is ready, and clicks such as Home open another screen through the
 * screen manager. Level select hands the level records to the grid adapter; binding a cell lets
 * its view choose text, background address and stars, after which ShowSpriteAt loads the picture.
 * Records are passed by pointer and cells write to them, so such a change is visible to other
 * holders of the same record. The registration functions also call those of the other stock
 * screens.
 */
#include "featurescreens/stock/ScaffaStockScreens.h"

#include <random>
#include <stdexcept>

#include "featurescreens/config/FeatureSettings.h"
#include "featurescreens/dailyreward/ScaffaDailyRewardPopup.h"
#include "featurescreens/stock/ScaffaBottomNavigatorBar.h"
#include "featurescreens/stock/ScaffaCollectionScreen.h"
#include "featurescreens/stock/ScaffaEndGameScreens.h"
#include "featurescreens/stock/ScaffaLeaderboardPopup.h"
#include "featurescreens/stock/ScaffaNewCollectionScreen.h"
#include "featurescreens/widgets/ScaffaCurrencyView.h"
#include "featurescreens/widgets/ScaffaSettingButtonView.h"
#include "featureservices/feedback/Feedback.h"
#include "foundation/assets/IGameAssets.h"
#include "platform/core/Console.h"
#include "platform/di/TypeRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectTemplate.h"
#include "platform/graphics/Sprite.h"
#include "playerdata/controllers/ScaffaInventoryDataController.h"
#include "playerdata/controllers/ScaffaLevelDataController.h"

namespace featurescreens {

ScaffaHomeSimpleScreenPresenter::ScaffaHomeSimpleScreenPresenter(std::shared_ptr<foundation::SignalBus> signalBus,
                                                                 std::shared_ptr<foundation::ILogService> logger,
                                                                 std::shared_ptr<screenflow::IScreenManager> manager,
                                                                 std::shared_ptr<GameFeaturesSetting> featuresSetting)
    : ScaffaBaseScreenPresenter(std::move(signalBus), std::move(logger)),
      screenManager(std::move(manager)),
      gameFeaturesSetting(std::move(featuresSetting)) {}

// The base wiring runs first, then the optional opening, then the buttons. Each button is
// optional: a template that leaves one out simply has no such click. The handlers capture a raw
// this, so they rely on the presenter outliving the view's listeners.
void ScaffaHomeSimpleScreenPresenter::OnViewReady() {
  // Missing settings count the same as the flag being on, so a home screen without configuration
  // still opens itself.
  ScaffaBaseScreenPresenter::OnViewReady();
  // A home view placed in the scene by hand opens itself.
  if (!gameFeaturesSetting || gameFeaturesSetting->enableInitHomeScreenManually) OpenViewAsync().Forget();
  auto* v = View();
  if (v->PlayButton) v->PlayButton->onClick().Add([this] { OnClickPlay(); });
  if (v->LevelButton) v->LevelButton->onClick().Add([this] { OnClickLevel(); });
  if (v->ShopButton) v->ShopButton->onClick().Add([this] { OnClickShop(); });
}

// Loads a sprite into an image and returns whether it worked. An empty address, a load that throws
// and a load that returns null all end the same way: an error is logged, false is returned and the
// image's current sprite stays. No std::exception from the load reaches the caller.
bool ShowSpriteAt(foundation::IGameAssets& assets, platform::Image& image, const std::string& address) {
  // Stored before loading, so the image records the requested address even when the load fails.
  image.spriteAddress = address;
  std::shared_ptr<platform::Sprite> sprite;
  if (!address.empty()) {
    try {
      sprite = assets.ForceLoadAsset<platform::Sprite>(address);
    } catch (const std::exception&) {
      sprite = nullptr;
    }
  }
  if (!sprite) {
    // An image without a game object still gets a readable log line instead of a null dereference.
    const std::string owner = image.gameObject() ? image.gameObject()->name() : std::string("an image");
    platform::Console::LogError("No sprite at '" + address + "' for " + owner + "; it keeps its colour");
    return false;
  }
  image.sprite = std::move(sprite);
  return true;
}

// ---- tap-to-play home ------------------------------------------------------------------------------

ScaffaHomeTapToPlayScreenPresenter::ScaffaHomeTapToPlayScreenPresenter(
    std::shared_ptr<foundation::SignalBus> signalBus, std::shared_ptr<foundation::ILogService> logger,
    std::shared_ptr<screenflow::IScreenManager> manager,
    std::shared_ptr<playerdata::ScaffaInventoryDataController> inventory,
    std::shared_ptr<featureservices::ScaffaSoundServices> sounds)
    : ScaffaBaseScreenPresenter(std::move(signalBus), std::move(logger)),
      screenManager(std::move(manager)),
      inventoryDataController(std::move(inventory)),
      soundServices(std::move(sounds)) {}

// Unlike the simple home, this screen always opens itself. The task is not awaited here, so this
// method can return before the buttons are wired.
void ScaffaHomeTapToPlayScreenPresenter::OnViewReady() {
  ScaffaBaseScreenPresenter::OnViewReady();
  OpenThenWire().Forget();
}

// Opens the view first and adds the click handlers only afterwards, so a tap during the opening
// does not reach them.
platform::Task<void> ScaffaHomeTapToPlayScreenPresenter::OpenThenWire() {
  // Keeps the presenter alive while the coroutine is suspended, since the caller has dropped the
  // task. It requires that the presenter is already owned by a shared_ptr.
  auto self = shared_from_this();
  platform::Task<void> opening = OpenViewAsync();
  co_await opening;
  // Checked after the wait, so even if two runs overlap, only the first to resume adds handlers.
  // Otherwise one tap would fire twice.
  if (wired_) co_return;
  // The view is fetched after the wait because it may have gone in the meantime. Returning before
  // wired_ is set leaves a later run free to do the wiring.
  auto* v = View();
  if (!v) co_return;
  wired_ = true;
  if (v->TaptoplayButton) v->TaptoplayButton->onClick().Add([this] { OnClickTapToPlayButton(); });
  if (v->ShopButton) v->ShopButton->onClick().Add([this] { OnClickShopButton(); });
}

void ScaffaHomeTapToPlayScreenPresenter::OnClickTapToPlayButton() {
  screenManager->OpenScreen<ScaffaGameplayScreenPresenter>().Forget();
}

// Opens the screen without a compile-time reference to its class: the name gives a type id, the id
// gives a presenter, and the presenter is opened once it arrives. An unregistered name is logged
// and the click has no further effect.
void ScaffaHomeTapToPlayScreenPresenter::OnClickShopButton() {
  // The collection screen sits in a part of the kit that may not be registered: found by its name.
  auto& types = platform::TypeRegistry::Instance();
  auto found = types.FindByName("ScaffaNewCollectionScreenPresenter");
  if (found.empty()) {
    platform::Console::LogError(
        "ScaffaHomeTapToPlayScreenPresenter: the ScaffaNewCollectionScreenPresenter screen is not registered");
    return;
  }
  // If several types share the name, the first match wins. The id is copied into the factory
  // below, so the factory does not depend on this function's locals.
  const platform::TypeId id = found.front()->id;
  auto getting = screenManager->GetScreen(id, [id](foundation::IDependencyContainer& c) {
    return std::static_pointer_cast<screenflow::IScreenPresenter>(
        c.Registry().CastTo<screenflow::IScreenPresenter>(c.Instantiate(id, {}), id));
  });
  // The task comes in as a parameter, not as a capture. Parameters are moved into the coroutine's
  // own frame, whereas captures would live in this temporary lambda and be gone by the time the
  // coroutine resumes.
  [](platform::Task<screenflow::ScreenPresenterPtr> get) -> platform::Task<void> {
    screenflow::ScreenPresenterPtr p = co_await get;
    if (!p) co_return;
    platform::Task<void> opening = p->OpenViewAsync();
    co_await opening;
  }(std::move(getting))
                                                                .Forget();
}

// ---- level cells -----------------------------------------------------------------------------------

const std::string& ScaffaLevelItemView::StatusSprite(playerdata::LevelData::Status status) const {
  using Status = playerdata::LevelData::Status;
  // There is no default case; a value outside the three listed falls through to the throw. The
  // result refers to a member string, so it is valid only as long as this view.
  switch (status) {
    case Status::Locked:
      return LockedSprite;
    case Status::Passed:
      return PassedSprite;
    case Status::Skipped:
      return SkippedSprite;
  }
  throw std::out_of_range("Specified argument was out of the range of valid values. (Parameter 'levelStatus')");
}

// Only records the address and clears the old sprite; loading is left to the cell presenter.
// Clearing matters when a cell is reused: if the new load fails, the previous level's picture does
// not remain.
void ScaffaLevelItemView::SetBackground(const std::string& address) {
  backgroundSprite_ = address;
  if (BackgroundImage) {
    BackgroundImage->spriteAddress = address;
    BackgroundImage->sprite = nullptr;
  }
}

// The current level shows NowSprite whatever its status, but the button depends on status alone.
// If level 5 is current and Locked, it gets the NowSprite background and still cannot be clicked.
void ScaffaLevelItemView::InitView(const LevelDataPtr& data, playerdata::ScaffaLevelDataController& levels) {
  if (LevelText) LevelText->text = std::to_string(data->Level);
  // Looked up even for the current level, so an invalid status throws there too.
  const std::string& sprite = StatusSprite(data->LevelStatus);
  SetBackground(data->Level == levels.CurrentLevel() ? NowSprite : sprite);
  if (LevelButton) LevelButton->setInteractable(data->LevelStatus != playerdata::LevelData::Status::Locked);
}

// Adds stars on top of the base cell. With StarCount 2 and three entries in StarList, indexes 0
// and 1 are switched on and index 2 off. The number moves to the top when there are stars to make
// room for, and is centred at zero.
void ScaffaLevelItemWithStarView::InitView(const LevelDataPtr& data, playerdata::ScaffaLevelDataController& levels) {
  ScaffaLevelItemView::InitView(data, levels);
  // The stored record: a level not passed keeps no stars.
  if (data->LevelStatus != playerdata::LevelData::Status::Passed) data->StarCount = 0;
  for (std::size_t i = 0; i < StarList.size(); ++i)
    if (StarList[i]) StarList[i]->SetActive(static_cast<int>(i) < data->StarCount);
  if (LevelText)
    LevelText->alignment =
        data->StarCount != 0 ? platform::TextAnchor::UpperCenter : platform::TextAnchor::MiddleCenter;
}

ScaffaLevelItemPresenter::ScaffaLevelItemPresenter(std::shared_ptr<foundation::IGameAssets> gameAssets,
                                                   std::shared_ptr<playerdata::ScaffaLevelDataController> levels)
    : BaseUIItemPresenter(std::move(gameAssets)), levelDataController(std::move(levels)) {}

// Fills the view first, because InitView decides the background address that ShowSpriteAt then
// loads. Without a view nothing happens; without an image or asset service only the picture is
// skipped.
void ScaffaLevelItemPresenter::BindData(const LevelDataPtr& data) {
  auto* v = View();
  if (!v) return;
  v->InitView(data, *levelDataController);
  if (v->BackgroundImage && GameAssets) ShowSpriteAt(*GameAssets, *v->BackgroundImage, v->BackgroundSprite());
  if (v->LevelButton) {
    // Binding can happen more than once on the same button. Without the clear, handlers would pile
    // up and one click would run OnClick several times. It also removes listeners added by others,
    // so extra ones must be added after binding.
    v->LevelButton->onClick().Clear();
    v->LevelButton->onClick().Add([this] { OnClick(); });
  }
}

void ScaffaLevelItemPresenter::OnClick() {
  static thread_local std::mt19937 random{std::random_device{}()};
  auto current = levelDataController->GetCurrentLevelData();
  current->LevelStatus = playerdata::LevelData::Status::Passed;
  current->StarCount = std::uniform_int_distribution<int>(1, 3)(random);
}

// ---- level select ----------------------------------------------------------------------------------

ScaffaLevelSelectScreenPresenter::ScaffaLevelSelectScreenPresenter(
    std::shared_ptr<foundation::SignalBus> signalBus, std::shared_ptr<foundation::ILogService> logger,
    std::shared_ptr<screenflow::IScreenManager> manager,
    std::shared_ptr<playerdata::ScaffaInventoryDataController> inventory,
    std::shared_ptr<playerdata::ScaffaLevelDataController> levels)
    : ScaffaBaseScreenPresenter(std::move(signalBus), std::move(logger)),
      screenManager(std::move(manager)),
      inventoryDataController(std::move(inventory)),
      levelDataController(std::move(levels)) {}

void ScaffaLevelSelectScreenPresenter::OnViewReady() {
  ScaffaBaseScreenPresenter::OnViewReady();
  if (auto* v = View(); v->HomeButton) v->HomeButton->onClick().Add([this] { OnClickHome(); });
}

void ScaffaLevelSelectScreenPresenter::OnClickHome() {
  screenManager->OpenScreen<ScaffaHomeSimpleScreenPresenter>().Forget();
}

// Feeds all level records to the grid, waits until the adapter is initialised and then scrolls
// towards the current level. A template without a grid is a setup error and throws before any data
// is read.
platform::Task<void> ScaffaLevelSelectScreenPresenter::BindData() {
  auto* v = View();
  if (!v->LevelGridAdapter)
    throw std::logic_error("ScaffaLevelSelectScreenView: 'LevelGridAdapter' is not set in the view template");
  std::vector<LevelDataPtr> models = levelDataController->GetAllLevels();
  // Read before the wait, so the scroll target is the level that was current when binding began.
  const int current = levelDataController->GetCurrentLevelData()->Level;
  // A local reference is used after the wait instead of going back through the view pointer, and
  // it is tested again before scrolling. A scroll already under way is left to finish.
  platform::Ref<ScaffaLevelGridAdapter> grid = v->LevelGridAdapter;
  platform::Task<void> init = grid->InitItemAdapter(std::move(models));
  co_await init;
  // The cell whose index is the current level's number, so with levels from 1 the one after it.
  if (grid && !grid->IsSmoothScrolling()) grid->SmoothScrollTo(current, kScrollDuration, 0);
}

// Makes the presenters constructible by the container. The types in each Constructor list follow
// the order of the constructor's parameters, so changing one means changing the other. The screen
// attribute ties a presenter to its view's name; the level cell has none, as it lives inside the
// grid and is not a screen.
void RegisterStockScreenTypes(platform::TypeRegistry& r) {
  r.Register<ScaffaHomeSimpleScreenPresenter>()
      .Constructor<foundation::SignalBus, foundation::ILogService, screenflow::IScreenManager, GameFeaturesSetting>()
      .Attribute(screenflow::ScreenInfoAttribute("ScaffaHomeSimpleScreenView"));
  r.Register<ScaffaHomeTapToPlayScreenPresenter>()
      .Constructor<foundation::SignalBus, foundation::ILogService, screenflow::IScreenManager,
                   playerdata::ScaffaInventoryDataController, featureservices::ScaffaSoundServices>()
      .Attribute(screenflow::ScreenInfoAttribute("ScaffaHomeTapToPlayScreenView"));
  r.Register<ScaffaLevelSelectScreenPresenter>()
      .Constructor<foundation::SignalBus, foundation::ILogService, screenflow::IScreenManager,
                   playerdata::ScaffaInventoryDataController, playerdata::ScaffaLevelDataController>()
      .Attribute(screenflow::ScreenInfoAttribute("ScaffaLevelSelectScreenView"));
  r.Register<ScaffaLevelItemPresenter>().Constructor<foundation::IGameAssets, playerdata::ScaffaLevelDataController>();
  RegisterEndGameScreenTypes(r);
  RegisterDailyRewardPopupTypes(r);
  RegisterLeaderboardTypes(r);
  RegisterNewCollectionScreenTypes(r);
  RegisterCollectionScreenTypes(r);
}

// Connects field names to view members. The strings are the keys for those fields, so renaming one
// here without changing the templates that use it breaks the link.
void RegisterStockScreenComponents(platform::ComponentRegistry& registry) {
  screenflow::RegisterViewType<ScaffaHomeSimpleScreenView>(registry)
      .Field("PlayButton", &ScaffaHomeSimpleScreenView::PlayButton)
      .Field("LevelButton", &ScaffaHomeSimpleScreenView::LevelButton)
      .Field("ShopButton", &ScaffaHomeSimpleScreenView::ShopButton)
      .Field("SettingButtonView", &ScaffaHomeSimpleScreenView::SettingButtonView);
  screenflow::RegisterViewType<ScaffaHomeTapToPlayScreenView>(registry)
      .Field("TaptoplayButton", &ScaffaHomeTapToPlayScreenView::TaptoplayButton)
      .Field("ShopButton", &ScaffaHomeTapToPlayScreenView::ShopButton)
      .Field("CoinText", &ScaffaHomeTapToPlayScreenView::CoinText)
      .Field("SettingButtonView", &ScaffaHomeTapToPlayScreenView::SettingButtonView);
  screenflow::RegisterViewType<ScaffaLevelSelectScreenView>(registry)
      .Field("HomeButton", &ScaffaLevelSelectScreenView::HomeButton)
      .Field("CoinText", &ScaffaLevelSelectScreenView::CoinText)
      .Field("LevelGridAdapter", &ScaffaLevelSelectScreenView::LevelGridAdapter);
  // Shared by both cell types so their common fields are listed once. The parameter is generic
  // because each registration returns its own builder type, and pointers to base members also work
  // for the derived view.
  auto cell = [](auto builder) {
    using V = ScaffaLevelItemView;
    builder.Field("LevelText", &V::LevelText)
        .Field("BackgroundImage", &V::BackgroundImage)
        .Field("LevelButton", &V::LevelButton)
        .Field("LockedSprite", &V::LockedSprite)
        .Field("NowSprite", &V::NowSprite)
        .Field("PassedSprite", &V::PassedSprite)
        .Field("SkippedSprite", &V::SkippedSprite);
    return builder;
  };
  cell(registry.Register<ScaffaLevelItemView>());
  // The helper returns the builder, which lets the star cell append its one extra field.
  cell(registry.Register<ScaffaLevelItemWithStarView>()).Field("StarList", &ScaffaLevelItemWithStarView::StarList);
  screenflow::RegisterListAdapterType<ScaffaLevelGridAdapter>(registry);
  RegisterEndGameScreenComponents(registry);
  RegisterDailyRewardPopupComponents(registry);
  RegisterBottomNavigatorTabComponent(registry);
  RegisterLeaderboardComponents(registry);
  RegisterNewCollectionScreenComponents(registry);
  RegisterCollectionScreenComponents(registry);
}

}  // namespace featurescreens
