#pragma once
/// What the gameplay asks of the game's screens. The game-screens layer, above this one, implements it
/// with its home, gallery, level-complete and popup presenters and registers it in the main scene's scope.

#include <vector>

#include "platform/async/Cancellation.h"
#include "platform/async/Task.h"
#include "platform/core/Math.h"
#include "platform/engine/Ref.h"
#include "screenflow/screens/ScreenSignals.h"

namespace platform {
class GameObject;
}

namespace gameplay {

class IGameplayScreens {
 public:
  virtual ~IGameplayScreens() = default;

  /// The home screen's colour picker: one button per colour; the chosen colour.
  virtual platform::Task<platform::Color> OpenColorPickerAsync(std::vector<platform::Color> colors, int correctIndex,
                                                               platform::CancellationToken token) = 0;
  /// The home screen's complete button; false when cancelled.
  virtual platform::Task<bool> ShowAskForCompletePaintingAsync(platform::CancellationToken token) = 0;
  /// The gallery screen's complete button for part `index`; false when cancelled.
  virtual platform::Task<bool> ShowAskForCompleteGalleryAsync(int galleryId, platform::CancellationToken token,
                                                              int index) = 0;
  /// The scene object of the home view's complete button (none while the home screen has no view).
  virtual platform::Task<platform::Ref<platform::GameObject>> CompleteButtonObject() = 0;
  /// Whether the presenter is the home or the gallery screen (or derives from one).
  virtual bool IsPaintingScreen(const screenflow::IScreenPresenter& presenter) const = 0;
  /// Whether the presenter is the level-complete screen (or derives from it).
  virtual bool IsLevelCompleteScreen(const screenflow::IScreenPresenter& presenter) const = 0;
  /// Opens the no-internet popup on top of the others; ends once it is open.
  virtual platform::Task<void> OpenNoInternetPopup() = 0;
  /// Opens the special-level offer (not awaited by its caller).
  virtual void OpenSpecialLevelPopup() = 0;
};

}  // namespace gameplay
