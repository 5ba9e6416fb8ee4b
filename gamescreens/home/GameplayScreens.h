#pragma once
/// The gameplay's asks of the game's screens, answered by the home, gallery, level-complete and popup
/// presenters through the screen manager. The main scene's scope registers it as `IGameplayScreens`.

#include <memory>

#include "gameplay/screens/IGameplayScreens.h"
#include "platform/di/TypeRegistry.h"

namespace screenflow {
class IScreenManager;
}

namespace gamescreens {

class GameplayScreens : public gameplay::IGameplayScreens {
 public:
  explicit GameplayScreens(std::shared_ptr<screenflow::IScreenManager> screenManager);

  platform::Task<platform::Color> OpenColorPickerAsync(std::vector<platform::Color> colors, int correctIndex,
                                                       platform::CancellationToken token) override;
  platform::Task<bool> ShowAskForCompletePaintingAsync(platform::CancellationToken token) override;
  platform::Task<bool> ShowAskForCompleteGalleryAsync(int galleryId, platform::CancellationToken token,
                                                      int index) override;
  platform::Task<platform::Ref<platform::GameObject>> CompleteButtonObject() override;
  bool IsPaintingScreen(const screenflow::IScreenPresenter& presenter) const override;
  bool IsLevelCompleteScreen(const screenflow::IScreenPresenter& presenter) const override;
  platform::Task<void> OpenNoInternetPopup() override;
  void OpenSpecialLevelPopup() override;

  static void Register(platform::TypeRegistry& registry);

 private:
  std::shared_ptr<screenflow::IScreenManager> screenManager;
};

}  // namespace gamescreens
