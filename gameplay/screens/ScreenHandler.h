#pragma once
/// The gameplay's way to open a screen after closing all others, or a popup on top; and the special-level
/// offer after some level-complete screens.

#include <memory>

#include "foundation/signals/SignalBus.h"
#include "gameplay/screens/IGameplayScreens.h"
#include "screenflow/screens/ScreenManager.h"

namespace playerdata {
class ScaffaLevelDataController;
}

namespace gameplay {

class ScreenHandler {
 public:
  explicit ScreenHandler(std::shared_ptr<screenflow::IScreenManager> screenManager)
      : IScreenManager(std::move(screenManager)) {}

  screenflow::RootUICanvas* RootUICanvas() { return IScreenManager->RootUICanvas(); }
  screenflow::ScreenPresenterPtr CurrentActiveScreen() { return IScreenManager->CurrentActiveScreen().Value(); }
  platform::Task<void> CloseAllScreen() { return IScreenManager->CloseAllScreenAsync(); }

  /// Closes every screen first; a failed close fails the task and nothing opens.
  template <class TPresenter>
  platform::Task<std::shared_ptr<TPresenter>> OpenScreen() {
    co_await CloseAllScreen();
    auto opening = IScreenManager->OpenScreen<TPresenter>();
    co_return co_await opening;
  }
  template <class TPresenter, class TModel>
  platform::Task<std::shared_ptr<TPresenter>> OpenScreen(std::shared_ptr<TModel> model) {
    co_await CloseAllScreen();
    auto opening = IScreenManager->OpenScreen<TPresenter, TModel>(std::move(model));
    co_return co_await opening;
  }
  /// Nothing is closed.
  template <class TPresenter>
  platform::Task<std::shared_ptr<TPresenter>> OpenPopup() {
    auto opening = IScreenManager->OpenScreen<TPresenter>();
    co_return co_await opening;
  }
  template <class TPresenter, class TModel>
  platform::Task<std::shared_ptr<TPresenter>> OpenPopup(std::shared_ptr<TModel> model) {
    auto opening = IScreenManager->OpenScreen<TPresenter, TModel>(std::move(model));
    co_return co_await opening;
  }

  std::shared_ptr<screenflow::IScreenManager> IScreenManager;
};

/// Offers a special level when the level-complete screen closes on an odd level up to 7. Built, and
/// registered in no scope.
class SpecialLevelService : public foundation::IInitializable {
 public:
  static constexpr int SpecialLevel = 2;
  SpecialLevelService(std::shared_ptr<foundation::SignalBus> signalBus,
                      std::shared_ptr<screenflow::IScreenManager> screenManager,
                      std::shared_ptr<playerdata::ScaffaLevelDataController> levelDataController,
                      std::shared_ptr<IGameplayScreens> screens);
  ~SpecialLevelService() override;

  void Initialize() override;
  void OnLevelSpecial(const screenflow::ScreenCloseSignal& signal);

 private:
  std::shared_ptr<foundation::SignalBus> signalBus_;
  std::shared_ptr<screenflow::IScreenManager> screenManager_;
  std::shared_ptr<playerdata::ScaffaLevelDataController> levelDataController_;
  std::shared_ptr<IGameplayScreens> screens_;
  bool subscribed_ = false;
};

}  // namespace gameplay
