/*
 * Hands out the canvas it was built with and an active-screen property, and turns the other calls
 * into exceptions. Those overrides all go through one throwing helper, so an unexpected request
 * stops the test at the call instead of passing back a made-up value.
 */
#pragma once
// A screen manager for tests of code that only asks it for the root canvas; anything else is a test fault.

#include <memory>
#include <stdexcept>

#include "screenflow/screens/RootUICanvas.h"
#include "screenflow/screens/ScreenManager.h"

namespace playerdata::testsupport {

class CanvasOnlyScreens : public screenflow::IScreenManager {
 public:
  explicit CanvasOnlyScreens(screenflow::RootUICanvas* canvas) : canvas_(canvas) {}
  // Does not throw: callers get a reference to the one property held here, so a value set through
  // it is seen by later callers.
  platform::ReactiveProperty<screenflow::ScreenPresenterPtr>& CurrentActiveScreen() override { return active_; }
  screenflow::RootUICanvas* RootUICanvas() override { return canvas_.get(); }
  platform::Transform* CurrentRootScreen() override { return Unused<platform::Transform*>(); }
  platform::Transform* CurrentHiddenRoot() override { return Unused<platform::Transform*>(); }
  platform::Transform* CurrentOverlayRoot() override { return Unused<platform::Transform*>(); }
  // Not a coroutine, so the exception leaves the call itself and no task is ever returned to
  // await.
  platform::Task<screenflow::ScreenPresenterPtr> GetScreen(platform::TypeId, PresenterFactory) override {
    return Unused<platform::Task<screenflow::ScreenPresenterPtr>>();
  }
  platform::Task<void> CloseCurrentScreen() override { return Unused<platform::Task<void>>(); }
  // Nothing is returned here, so int merely fills the template parameter.
  void CloseAllScreen() override { Unused<int>(); }
  platform::Task<void> CloseAllScreenAsync() override { return Unused<platform::Task<void>>(); }
  void CleanUpAllScreen() override { Unused<int>(); }
  bool CheckScreenIsPopup(const screenflow::IScreenPresenter&) const override { return Unused<bool>(); }
  bool CheckPopupIsOverlay(const screenflow::IScreenPresenter&) const override { return Unused<bool>(); }

 private:
  // R only has to match the caller's return type; no value of it is ever built, so it needs no
  // default constructor.
  template <class R>
  static R Unused() {
    throw std::logic_error("only the root canvas is expected to be asked for");
  }
  platform::Ref<screenflow::RootUICanvas> canvas_;
  platform::ReactiveProperty<screenflow::ScreenPresenterPtr> active_;
};

}  // namespace playerdata::testsupport
