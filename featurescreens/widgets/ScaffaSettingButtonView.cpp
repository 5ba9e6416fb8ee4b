/*
 * Drives a settings button that either opens a popup or folds a panel of toggles in and out. Awake
 * fetches the services and Construct attaches the click handlers, then puts the panel in its
 * folded state and the toggles in line with the stored settings. A toggle click flips the setting
 * in the controller and reads all three back, so the controller stays the one source of truth. The
 * folding is a coroutine that plays its tweens one after another under a token cancelled on
 * destruction.
 */
#include "featurescreens/widgets/ScaffaSettingButtonView.h"

#include "featurescreens/stock/ScaffaStockPopups.h"
#include "foundation/di/DIExtensions.h"
#include "platform/async/Awaiters.h"
#include "platform/engine/ObjectTemplate.h"
#include "platform/tween/TweenTargets.h"
#include "playerdata/controllers/ScaffaSmallControllers.h"
#include "screenflow/screens/ScreenManager.h"

namespace featurescreens {

namespace {
/// Runs until the tween ends; the token stops the wait (the tween is killed with its target).
platform::Task<void> Play(platform::TweenPtr tween, platform::CancellationToken token) {
  // The raw pointer stays valid because the coroutine frame owns the tween parameter for as long
  // as the wait lasts.
  auto done = [raw = tween.get()] { return !raw->IsActive(); };
  co_await platform::WaitUntil(done, token);
}
}  // namespace

void ScaffaSettingButtonView::Awake() {
  std::shared_ptr<foundation::IDependencyContainer> container;
  try {
    container = foundation::DIExtensions::GetCurrentContainer();
  } catch (const std::exception&) {
    return;  // a preview without a scene scope: the buttons stay unwired
  }
  std::shared_ptr<screenflow::IScreenManager> manager;
  std::shared_ptr<playerdata::ScaffaSettingDataController> settings;
  if (!container || !container->TryResolve(manager) || !container->TryResolve(settings)) return;
  Construct(std::move(manager), std::move(settings));
}

void ScaffaSettingButtonView::Construct(std::shared_ptr<screenflow::IScreenManager> manager,
                                        std::shared_ptr<playerdata::ScaffaSettingDataController> settings) {
  screenManager = std::move(manager);
  settingDataController = std::move(settings);
  // Listeners are added once, however often this is called. They read the service members at click
  // time, so a second call with other services takes effect without new listeners.
  if (!wired_) {
    wired_ = true;
    if (SettingButton) SettingButton->onClick().Add([this] { OnClickSetting().Forget(); });
    auto wire = [this](const platform::Ref<ScaffaOnOffButton>& toggle,
                       void (playerdata::ScaffaSettingDataController::*flip)()) {
      if (toggle && toggle->Button())
        toggle->Button()->onClick().Add([this, flip] {
          if (settingDataController) (settingDataController.get()->*flip)();
          InitButton();
        });
    };
    wire(MusicButton, &playerdata::ScaffaSettingDataController::SetMusicOnOff);
    wire(SoundButton, &playerdata::ScaffaSettingDataController::SetSoundOnOff);
    wire(VibrateButton, &playerdata::ScaffaSettingDataController::SetVibrationOnOff);
  }
  // Kept as its own list so that folding can run from the last button to the first; a change to
  // ButtonList needs another Construct call to show up here.
  reversed_.assign(ButtonList.rbegin(), ButtonList.rend());
  InitDropdown();
  InitButton();
}

// Jumps to the folded state without animation: the background is flattened in height only, while
// the buttons shrink to nothing.
void ScaffaSettingButtonView::InitDropdown() {
  IsDropped = false;
  if (BG) BG->setLocalScale({1, 0, 1});
  for (auto& rect : ButtonList)
    if (rect) rect->transform()->setLocalScale({0, 0, 0});
}

void ScaffaSettingButtonView::InitButton() {
  if (!settingDataController) return;
  if (SoundButton) SoundButton->SetOnOff(settingDataController->IsSoundOn());
  if (MusicButton) MusicButton->SetOnOff(settingDataController->IsMusicOn());
  if (VibrateButton) VibrateButton->SetOnOff(settingDataController->IsVibrationOn());
}

platform::Task<void> ScaffaSettingButtonView::OnClickSetting() {
  // Outside drop-down mode the popup opens without being awaited, and IsDropped is left alone.
  if (!IsDropdown) {
    if (screenManager) screenManager->OpenScreen<ScaffaSettingPopupPresenter>().Forget();
    co_return;
  }
  auto token = alive_.Token();
  if (IsDropped) {
    if (BG) {
      auto fold = platform::Tweens::Scale(BG.get(), platform::Vector3{1, 0, 1}, 0.4f);
      fold->SetEase(platform::Ease::InBack);
      co_await Play(fold, token);
    }
    // Folding mirrors unfolding: the background goes first, then the buttons one by one in
    // reverse. The pause after each runs even for an empty entry.
    for (auto& rect : reversed_) {
      if (rect) {
        auto shrink = platform::Tweens::Scale(rect->transform(), 0.f, 0.15f);
        shrink->SetEase(platform::Ease::InBack);
        co_await Play(shrink, token);
      }
      co_await platform::Delay(0.1f, platform::DelayType::Scaled, token);
    }
  } else {
    // Puts the scales back to their folded values so the tweens below start from there.
    InitDropdown();
    if (BG) {
      auto unfold = platform::Tweens::Scale(BG.get(), platform::Vector3{1, 1, 1}, 0.4f);
      unfold->SetEase(platform::Ease::OutBack);
      co_await Play(unfold, token);
    }
    // The buttons appear in sequence, each after a 0.1 s pause and a 0.15 s tween. With three
    // buttons and the 0.4 s background, unfolding takes about 1.15 s.
    for (auto& rect : ButtonList) {
      co_await platform::Delay(0.1f, platform::DelayType::Scaled, token);
      if (rect) {
        auto grow = platform::Tweens::Scale(rect->transform(), 1.f, 0.15f);
        grow->SetEase(platform::Ease::OutBounce);
        co_await Play(grow, token);
      }
    }
  }
  // Flipped only after the last step, so during the animation the flag still tells the state it
  // started from.
  IsDropped = !IsDropped;
}

void ScaffaSettingButtonView::Register(platform::ComponentRegistry& registry) {
  registry.Register<ScaffaSettingButtonView>()
      .Field("MusicButton", &ScaffaSettingButtonView::MusicButton)
      .Field("SoundButton", &ScaffaSettingButtonView::SoundButton)
      .Field("VibrateButton", &ScaffaSettingButtonView::VibrateButton)
      .Field("SettingButton", &ScaffaSettingButtonView::SettingButton)
      .Field("IsDropdown", &ScaffaSettingButtonView::IsDropdown)
      .Field("BG", &ScaffaSettingButtonView::BG)
      .Field("ButtonList", &ScaffaSettingButtonView::ButtonList);
}

}  // namespace featurescreens
