/*
 * Translates screen requests made with gameplay models into gamescreens presenters, by two routes.
 * Home and the gallery screens open through screenManager and are awaited; progress and
 * level-complete screens become actions on queue. Models are copied field by field into new
 * gamescreens ones, so a null input still gives the screen a model, with its defaults.
 */
#include "app/scopes/GameFlowScreens.h"

#include <utility>

#include "gamescreens/complete/LevelEndScreens.h"
#include "gamescreens/gallery/GalleryScreens.h"
#include "gamescreens/gallery/GallerySelectScreen.h"
#include "gamescreens/home/HomeScreen.h"
#include "screenflow/queue/GameQueueAction.h"
#include "screenflow/screens/ScreenManager.h"

namespace app {

GameFlowScreens::GameFlowScreens(std::shared_ptr<screenflow::IScreenManager> screenManager_,
                                 std::shared_ptr<screenflow::GameQueueActionContext> queue_)
    : screenManager(std::move(screenManager_)), queue(std::move(queue_)) {}

platform::Task<void> GameFlowScreens::OpenHomeScreen() {
  platform::Task<std::shared_ptr<gamescreens::HomeScreenPresenter>> opening =
      screenManager->OpenScreen<gamescreens::HomeScreenPresenter>();
  co_await opening;
}

// Returns once the action is added, without waiting for the screen.
void GameFlowScreens::QueueProgressScreen(std::shared_ptr<gameplay::ProgressScreenModel> model) {
  auto screenModel = std::make_shared<gamescreens::ProgressScreenModel>();
  // Only fields copied here reach the screen: a new one in the gameplay model needs its own line.
  if (model) screenModel->BrushID = model->BrushID;
  queue->AddScreenToQueueAction<gamescreens::ProgressScreenPresenter>(std::move(screenModel));
}

void GameFlowScreens::QueueLevelCompleteScreen(std::shared_ptr<gameplay::LevelCompleteScreenModel> model) {
  auto screenModel = std::make_shared<gamescreens::LevelCompleteScreenModel>();
  if (model) {
    // The callbacks are copied, so the caller's model keeps its own.
    screenModel->OnNextLevel = model->OnNextLevel;
    screenModel->OnReplayLevel = model->OnReplayLevel;
    screenModel->Progress = model->Progress;
  }
  queue->AddScreenToQueueAction<gamescreens::LevelCompleteScreenPresenter>(std::move(screenModel));
}

platform::Task<void> GameFlowScreens::OpenGalleryScreen(std::function<void()> onScreenClosed) {
  platform::Task<std::shared_ptr<gamescreens::GalleryScreenPresenter>> opening =
      screenManager->OpenScreen<gamescreens::GalleryScreenPresenter>();
  std::shared_ptr<gamescreens::GalleryScreenPresenter> gallery = co_await opening;
  // The callback can be attached only now, as the presenter comes from the awaited open. Taken by
  // value, it lives in the coroutine frame across the suspension. With a null presenter it is
  // dropped uncalled.
  if (gallery) gallery->OnScreenClosed = std::move(onScreenClosed);
}

platform::Task<void> GameFlowScreens::OpenGallerySelectScreen() {
  platform::Task<std::shared_ptr<gamescreens::GallerySelectScreenPresenter>> opening =
      screenManager->OpenScreen<gamescreens::GallerySelectScreenPresenter>();
  co_await opening;
}

platform::Task<void> GameFlowScreens::OpenGalleryCompleteScreen(
    std::shared_ptr<gameplay::GalleryCompleteScreenModel> model) {
  auto screenModel = std::make_shared<gamescreens::GalleryCompleteScreenModel>();
  if (model) {
    screenModel->GalleryId = model->GalleryId;
    screenModel->OnNextLevel = model->OnNextLevel;
  }
  // The model is moved into the call, so fill it before this point.
  platform::Task<std::shared_ptr<gamescreens::GalleryCompleteScreenPresenter>> opening =
      screenManager->OpenScreen<gamescreens::GalleryCompleteScreenPresenter>(std::move(screenModel));
  co_await opening;
}

void GameVibration::SoftImpact() {
  // Without a vibration service the request does nothing.
  if (vibration) vibration->PlayPresetType(featureservices::VibrationPresetType::SoftImpact);
}

}  // namespace app
