/*
 * Gathers the registration of the game's screens, popups and list cells into two lists, one for
 * the presenters the container builds and one for the components that templates use.
 * UseGameScreens is the start-up entry: it brings in the layers these screens build on, then
 * passes the global registries to the two register functions. Those functions take the registry as
 * a parameter, so the lists are not tied to the global instances. A new screen needs a line in
 * both lists, because its presenter and its view are registered separately.
 */
#include "gamescreens/module/GameScreensModule.h"

#include "ads/module/AdsModule.h"
#include "featurescreens/module/FeatureScreensModule.h"
#include "featureservices/module/FeatureServicesModule.h"
#include "gameplay/module/GameplayModule.h"
#include "gamescreens/common/DesignScaler.h"
#include "gamescreens/common/GameScreenKit.h"
#include "gamescreens/common/UIOffsetTrack.h"
#include "gamescreens/complete/LevelEndScreens.h"
#include "gamescreens/gallery/GalleryScreens.h"
#include "gamescreens/gallery/GallerySelectScreen.h"
#include "gamescreens/home/GameplayScreens.h"
#include "gamescreens/home/HomeScreen.h"
#include "gamescreens/popups/GamePopups.h"
#include "gamescreens/shop/ShopScreen.h"
#include "platform/all/ComponentModule.h"
#include "platform/di/TypeRegistry.h"
#include "platform/sequencer/SequenceAsset.h"

namespace gamescreens {

namespace {
struct GameScreensModule {};

// The loading screen is not listed here; RegisterLoadingScreenTypes adds it under a module name of
// its own.
void RegisterTypes(platform::TypeRegistry& r) {
  HomeScreenPresenter::Register(r);
  GameplayScreens::Register(r);
  LevelCompleteScreenPresenter::Register(r);
  ProgressScreenPresenter::Register(r);
  GallerySelectScreenPresenter::Register(r);
  GalleryItemPresenter::Register(r);
  GalleryScreenPresenter::Register(r);
  GalleryCompleteScreenPresenter::Register(r);
  ShopScreenPresenter::Register(r);
  ShopItemPresenter::Register(r);
  SettingsPopupPresenter::Register(r);
  SpecialLevelPopupPresenter::Register(r);
  // Its view is registered below as CreativePopupView, so the two names do not match as the other
  // popups' do.
  CreativeScreenPresenter::Register(r);
  NoInternetPopupPresenter::Register(r);
}

void RegisterComponents(platform::ComponentRegistry& r) {
  // Sequence tracks have their own registry, so this line uses that global instance and not r.
  RegisterUIOffsetTrack(platform::SequenceTypeRegistry::Instance());
  DesignScaler::Register(r);
  ToggleSwitchLook::Register(r);
  ButtonColor::Register(r);
  HomeScreenView::Register(r);
  LevelCompleteScreenView::Register(r);
  ProgressScreenView::Register(r);
  GalleryItemView::Register(r);
  GalleryAdapter::Register(r);
  GallerySelectScreenView::Register(r);
  GalleryScreenView::Register(r);
  GalleryCompleteScreenView::Register(r);
  ShopItemView::Register(r);
  ShopAdapter::Register(r);
  ShopScreenView::Register(r);
  SettingsPopupView::Register(r);
  SpecialLevelPopupView::Register(r);
  CreativePopupView::Register(r);
  NoInternetPopupView::Register(r);
}
}  // namespace

void RegisterGameScreensModuleTypes(platform::TypeRegistry& registry) {
  registry.RegisterModule("gamescreens", RegisterTypes);
}

void RegisterGameScreensModuleComponents(platform::ComponentRegistry& registry) {
  platform::RegisterComponentModule<GameScreensModule>(registry, "module:gamescreens", RegisterComponents);
}

void UseGameScreens() {
  gameplay::UseGameplay();
  featureservices::UseFeatureServices();
  featurescreens::UseFeatureScreens();
  ads::UseAds();
  RegisterGameScreensModuleTypes(platform::TypeRegistry::Instance());
  RegisterGameScreensModuleComponents(platform::ComponentRegistry::Instance());
}

}  // namespace gamescreens
