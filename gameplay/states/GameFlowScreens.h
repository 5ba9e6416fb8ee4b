#pragma once
/// The screens the game states open or queue, and the models they fill. The game-screens layer, above
/// this one, implements `IGameFlowScreens` with its presenters and registers it in the main scene's scope.

#include <functional>
#include <memory>
#include <string>

#include "platform/async/Task.h"

namespace gameplay {

struct ProgressScreenModel {
  std::string BrushID;
};

struct LevelCompleteScreenModel {
  std::function<void()> OnNextLevel;
  std::function<void()> OnReplayLevel;
  float Progress = 1;
};

struct GalleryCompleteScreenModel {
  int GalleryId = 0;
  std::function<void()> OnNextLevel;
};

class IGameFlowScreens {
 public:
  virtual ~IGameFlowScreens() = default;
  /// Opens the home screen; nothing is closed first.
  virtual platform::Task<void> OpenHomeScreen() = 0;
  /// Queue the progress screen / the level-complete screen at the active screen's location, in call order.
  virtual void QueueProgressScreen(std::shared_ptr<ProgressScreenModel> model) = 0;
  virtual void QueueLevelCompleteScreen(std::shared_ptr<LevelCompleteScreenModel> model) = 0;
  /// Opens the gallery painting screen; `onScreenClosed` runs after its back button has closed it.
  /// Ends once the screen is open.
  virtual platform::Task<void> OpenGalleryScreen(std::function<void()> onScreenClosed) = 0;
  virtual platform::Task<void> OpenGallerySelectScreen() = 0;
  virtual platform::Task<void> OpenGalleryCompleteScreen(std::shared_ptr<GalleryCompleteScreenModel> model) = 0;
};

/// The haptic presets the states play (the feature services' vibration service, through the app).
class IGameVibration {
 public:
  virtual ~IGameVibration() = default;
  virtual void SoftImpact() = 0;
};

}  // namespace gameplay
