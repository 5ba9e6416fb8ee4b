#pragma once
/// The screen signals through which presenters announce that they open, close, hide or lose their views.

#include <memory>

namespace screenflow {

class IScreenPresenter;
using ScreenPresenterPtr = std::shared_ptr<IScreenPresenter>;

struct ScreenShowSignal {
  ScreenPresenterPtr ScreenPresenter;
};
struct ScreenCloseSignal {
  ScreenPresenterPtr ScreenPresenter;
};
struct PopupShowedSignal {
  ScreenPresenterPtr ScreenPresenter;
};
struct PopupHiddenSignal {
  ScreenPresenterPtr ScreenPresenter;
};
struct ManualInitScreenSignal {
  ScreenPresenterPtr ScreenPresenter;
  bool IncludingBindData = false;
};
struct ScreenSelfDestroyedSignal {
  ScreenPresenterPtr ScreenPresenter;
};
struct StartLoadingNewSceneSignal {};
struct FinishLoadingNewSceneSignal {};
struct PopupBlurBgShowedSignal {};
struct ScreenHideSignal {};

}  // namespace screenflow
