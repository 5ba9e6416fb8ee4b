/*
 * Adapts two gameplay interfaces to the screen and feedback services, so the gameplay layer
 * depends on neither. The home and gallery calls return a task the caller can await, while the two
 * queue calls return nothing, so a state that uses them gets no word of when the screen is shown
 * or closed.
 */
#pragma once
/// The game states' screens answered by the game-screens presenters, and the states' haptics by the
/// feature services' vibration service.

#include <memory>

#include "featureservices/feedback/Feedback.h"
#include "gameplay/states/GameFlowScreens.h"

namespace screenflow {
class IScreenManager;
class GameQueueActionContext;
}  // namespace screenflow

namespace app {

class GameFlowScreens : public gameplay::IGameFlowScreens {
 public:
  GameFlowScreens(std::shared_ptr<screenflow::IScreenManager> screenManager,
                  std::shared_ptr<screenflow::GameQueueActionContext> queue);

  platform::Task<void> OpenHomeScreen() override;
  void QueueProgressScreen(std::shared_ptr<gameplay::ProgressScreenModel> model) override;
  void QueueLevelCompleteScreen(std::shared_ptr<gameplay::LevelCompleteScreenModel> model) override;
  platform::Task<void> OpenGalleryScreen(std::function<void()> onScreenClosed) override;
  platform::Task<void> OpenGallerySelectScreen() override;
  platform::Task<void> OpenGalleryCompleteScreen(std::shared_ptr<gameplay::GalleryCompleteScreenModel> model) override;

 private:
  std::shared_ptr<screenflow::IScreenManager> screenManager;
  std::shared_ptr<screenflow::GameQueueActionContext> queue;
};

class GameVibration : public gameplay::IGameVibration {
 public:
  // The service may be null, since MainSceneScope's factory ignores whether its lookup found one
  // and builds this object either way.
  explicit GameVibration(std::shared_ptr<featureservices::IVibrationService> vibration)
      : vibration(std::move(vibration)) {}
  void SoftImpact() override;

 private:
  std::shared_ptr<featureservices::IVibrationService> vibration;
};

}  // namespace app
