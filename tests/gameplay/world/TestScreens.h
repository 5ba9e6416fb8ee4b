/*
 * Lets a test play the user's part in the screen flow. The asking coroutines record their
 * arguments, then suspend until the test fills `pick` or `confirm`, so a request can be started,
 * inspected and answered some frames later; an answer may also be set before the question comes.
 * Screens are told apart by flags on StandInScreen, so one class can act as the painting screen,
 * the level-complete screen or a popup.
 */
#pragma once
/// Stand-ins for the game's screens: a presenter the game manager and the brush can ask, whose answers the
/// test gives, and a screen manager that only knows the active screen.

#include <memory>
#include <optional>

#include "gameplay/screens/IGameplayScreens.h"
#include "platform/async/Awaiters.h"
#include "screenflow/screens/BaseView.h"
#include "screenflow/screens/ScreenPresenter.h"
#include "tests/support/FakeScreenManager.h"

namespace gameplay::testkit {

class StandInScreen : public screenflow::BaseScreenPresenter<screenflow::BaseView> {
 public:
  explicit StandInScreen(bool painting) : BaseScreenPresenter(nullptr, nullptr), painting(painting) {}
  platform::Task<void> BindData() override { co_return; }
  bool painting;
  bool levelComplete = false;
};

/// A screen manager that only knows the active screen; the game's code here never asks it for a screen.
inline std::shared_ptr<testsupport::FakeScreenManager> ActiveScreenOnly() {
  auto manager = std::make_shared<testsupport::FakeScreenManager>();
  manager->throwIfAsked = true;
  return manager;
}

class TestScreens : public IGameplayScreens {
 public:
  platform::Task<platform::Color> OpenColorPickerAsync(std::vector<platform::Color> colors, int correctIndex,
                                                       platform::CancellationToken) override {
    offered = colors;
    offeredCorrect = correctIndex;
    auto picked = [this] { return pick.has_value(); };
    co_await platform::WaitUntil(picked);
    // The pick is read but not cleared, so a later call returns at once with the same index. An
    // index outside the offered colours throws from `at`.
    co_return offered.at(static_cast<std::size_t>(*pick));
  }
  platform::Task<bool> ShowAskForCompletePaintingAsync(platform::CancellationToken token) override {
    ++completeShown;
    // The token is part of the wait, so cancelling ends it normally with false instead of an
    // exception.
    auto settled = [this, token] { return confirm.has_value() || token.IsCancellationRequested(); };
    co_await platform::WaitUntil(settled);
    const bool result = !token.IsCancellationRequested() && confirm.value_or(false);
    // The answer is used up here; otherwise the next question would be settled before the test
    // replied.
    confirm.reset();
    co_return result;
  }
  platform::Task<bool> ShowAskForCompleteGalleryAsync(int galleryId, platform::CancellationToken token,
                                                      int index) override {
    askedGallery = galleryId;
    askedIndex = index;
    // Shares `confirm` and `completeShown` with the painting question, so one answer slot serves
    // both.
    co_return co_await ShowAskForCompletePaintingAsync(token);
  }
  platform::Task<platform::Ref<platform::GameObject>> CompleteButtonObject() override { co_return completeButton; }
  bool IsPaintingScreen(const screenflow::IScreenPresenter& p) const override {
    auto* s = dynamic_cast<const StandInScreen*>(&p);
    return s && s->painting;
  }
  bool IsLevelCompleteScreen(const screenflow::IScreenPresenter& p) const override {
    auto* s = dynamic_cast<const StandInScreen*>(&p);
    return s && s->levelComplete;
  }
  platform::Task<void> OpenNoInternetPopup() override {
    ++noInternetOpened;
    co_return;
  }
  void OpenSpecialLevelPopup() override { ++specialOffered; }

  std::vector<platform::Color> offered;
  int offeredCorrect = -1;
  std::optional<int> pick;
  std::optional<bool> confirm;
  int completeShown = 0, askedGallery = -1, askedIndex = -1, noInternetOpened = 0, specialOffered = 0;
  platform::Ref<platform::GameObject> completeButton;
};

}  // namespace gameplay::testkit
