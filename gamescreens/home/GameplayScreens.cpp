/*
 * Answers the gameplay layer's requests by finding a screen presenter through the screen manager
 * and passing the call on to it. The asking methods first await GetScreen, then await the
 * presenter's own task and return its result. A missing screen is an ordinary negative answer for
 * the yes-or-no questions, but an exception for the colour picker. The popup methods open screens
 * instead of looking them up, and the two type checks need no screen manager at all.
 */
#include "gamescreens/home/GameplayScreens.h"

#include <stdexcept>

#include "gamescreens/complete/LevelEndScreens.h"
#include "gamescreens/gallery/GalleryScreens.h"
#include "gamescreens/home/HomeScreen.h"
#include "gamescreens/popups/GamePopups.h"
#include "screenflow/screens/ScreenManager.h"

namespace gamescreens {

GameplayScreens::GameplayScreens(std::shared_ptr<screenflow::IScreenManager> screenManager_)
    : screenManager(std::move(screenManager_)) {}

// The colours are taken by value and moved on, so the list stays valid across the lookup however
// long that takes.
platform::Task<platform::Color> GameplayScreens::OpenColorPickerAsync(std::vector<platform::Color> colors,
                                                                      int correctIndex,
                                                                      platform::CancellationToken token) {
  platform::Task<std::shared_ptr<HomeScreenPresenter>> getting = screenManager->GetScreen<HomeScreenPresenter>();
  // This local pointer also keeps the presenter alive while its picker is awaited below.
  std::shared_ptr<HomeScreenPresenter> home = co_await getting;
  // There is no colour that could stand for "nothing picked", so a missing screen has to be an
  // exception.
  if (!home) throw std::runtime_error("the home screen is not in this scene");
  platform::Task<platform::Color> picking = home->OpenColorPickerAsync(std::move(colors), correctIndex, token);
  co_return co_await picking;
}

platform::Task<bool> GameplayScreens::ShowAskForCompletePaintingAsync(platform::CancellationToken token) {
  platform::Task<std::shared_ptr<HomeScreenPresenter>> getting = screenManager->GetScreen<HomeScreenPresenter>();
  std::shared_ptr<HomeScreenPresenter> home = co_await getting;
  // Without a home screen the answer is false, the same as when the player did not confirm.
  if (!home) co_return false;
  platform::Task<bool> asking = home->ShowAskForCompletePaintingAsync(token);
  co_return co_await asking;
}

platform::Task<bool> GameplayScreens::ShowAskForCompleteGalleryAsync(int galleryId, platform::CancellationToken token,
                                                                     int index) {
  // The gallery's question goes to the gallery presenter, not to home; galleryId and index pass
  // through unchanged.
  platform::Task<std::shared_ptr<GalleryScreenPresenter>> getting = screenManager->GetScreen<GalleryScreenPresenter>();
  std::shared_ptr<GalleryScreenPresenter> gallery = co_await getting;
  if (!gallery) co_return false;
  platform::Task<bool> asking = gallery->ShowAskForCompleteGalleryAsync(galleryId, token, index);
  co_return co_await asking;
}

platform::Task<platform::Ref<platform::GameObject>> GameplayScreens::CompleteButtonObject() {
  platform::Task<std::shared_ptr<HomeScreenPresenter>> getting = screenManager->GetScreen<HomeScreenPresenter>();
  std::shared_ptr<HomeScreenPresenter> home = co_await getting;
  // Each link is tested in turn, because the screen, its view or the button may be absent. Callers
  // then get an empty reference and must test it.
  if (!home || !home->View() || !home->View()->btnComplete) co_return platform::Ref<platform::GameObject>();
  co_return platform::Ref<platform::GameObject>(home->View()->btnComplete->gameObject());
}

// dynamic_cast also accepts classes derived from these two presenters, and both pointers are null
// for any other screen.
bool GameplayScreens::IsPaintingScreen(const screenflow::IScreenPresenter& presenter) const {
  return dynamic_cast<const HomeScreenPresenter*>(&presenter) ||
         dynamic_cast<const GalleryScreenPresenter*>(&presenter);
}

bool GameplayScreens::IsLevelCompleteScreen(const screenflow::IScreenPresenter& presenter) const {
  return dynamic_cast<const LevelCompleteScreenPresenter*>(&presenter) != nullptr;
}

platform::Task<void> GameplayScreens::OpenNoInternetPopup() {
  platform::Task<std::shared_ptr<NoInternetPopupPresenter>> opening =
      screenManager->OpenScreen<NoInternetPopupPresenter>();
  // Waits for the opening to finish and drops the presenter it yields.
  co_await opening;
}

// Returns at once: the opening task is let go, so the caller learns neither when the popup is open
// nor whether it opened.
void GameplayScreens::OpenSpecialLevelPopup() { screenManager->OpenScreen<SpecialLevelPopupPresenter>().Forget(); }

void GameplayScreens::Register(platform::TypeRegistry& registry) {
  // The type listed for the constructor must match the real constructor's parameter.
  registry.Register<GameplayScreens>()
      .Interface<gameplay::IGameplayScreens>()
      .Constructor<screenflow::IScreenManager>();
}

}  // namespace gamescreens
