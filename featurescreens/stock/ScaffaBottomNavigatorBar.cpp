/*
 * Runs a tab bar that follows the screen flow. Screen signals trigger a check that slides the bar
 * in or out and switches the banner ad, and a shown screen found in the type-to-index map also
 * lights its tab. Tab presses and shown screens share one routine that sets the active tab and
 * then calls the subclass hook. During setup the default tab is lit first, without the hook;
 * subscribing and registering the screens come after.
 */
#include "featurescreens/stock/ScaffaBottomNavigatorBar.h"

#include "ads/wrapper/ScaffaAdServiceWrapper.h"
#include "featurescreens/config/FeatureSettings.h"
#include "featureservices/feedback/Feedback.h"
#include "foundation/audio/AudioService.h"
#include "foundation/di/DIExtensions.h"
#include "platform/engine/GameObject.h"
#include "platform/tween/TweenTargets.h"
#include "platform/ui/RectTransform.h"
#include "screenflow/screens/ScreenManager.h"

namespace featurescreens {

// ---- tab -------------------------------------------------------------------------------------------

void BottomBarNavigatorTabButtonView::Init() {
  if (IsActive) {
    IsActive = false;
    SetAnimation();
  }
  // The name starts at scale 0, so the first activation pops it in from nothing.
  if (TabName) TabName->transform()->setLocalScale({0, 0, 0});
}

void BottomBarNavigatorTabButtonView::SetActive(bool isActive) {
  if (isActive == IsActive) return;
  IsActive = isActive;
  SetAnimation();
}

// Tweens the tab to the state in IsActive, which callers change first. Active lifts the icon to y
// -30 at scale 1.3 and grows the name to 1; inactive drops it to y -100 at scale 1 and shrinks the
// name to 0.
void BottomBarNavigatorTabButtonView::SetAnimation() {
  const bool on = IsActive;
  if (TabIcon) {
    auto* icon = TabIcon->GetComponent<platform::RectTransform>();
    if (icon) {
      platform::Ref<platform::RectTransform> rect(icon);
      const float y = on ? -30.f : -100.f;
      platform::Tweens::To<float>([rect] { return rect ? rect->anchoredPosition().y : 0.f; },
                                  [rect](const float& v) {
                                    // x is read again at each step, so a layout that moves the
                                    // icon sideways during the tween is not overwritten.
                                    if (rect) rect->setAnchoredPosition({rect->anchoredPosition().x, v});
                                  },
                                  y, kAnimDuration)
          ->SetEase(on ? platform::Ease::OutBounce : platform::Ease::InBack)
          .SetUpdate(true)
          .SetTarget(icon, [rect] { return static_cast<bool>(rect); });
    }
    platform::Tweens::Scale(TabIcon->transform(), on ? 1.3f : 1.f, kAnimDuration)
        ->SetEase(on ? platform::Ease::OutBounce : platform::Ease::InBack)
        .SetUpdate(true);
  }
  if (TabName)
    platform::Tweens::Scale(TabName->transform(), on ? 1.f : 0.f, kAnimDuration)
        ->SetEase(on ? platform::Ease::OutBack : platform::Ease::InBack)
        .SetUpdate(true);
}

void BottomBarNavigatorTabButtonView::ActivateLockButton(bool isActivate) {
  if (!lockObj) return;
  lockObj->SetActive(isActivate);
  if (grayScaleMat.empty() || !TabIcon) return;
  // Saved once, at the first call that gets this far: saving on each call would take the grey of a
  // locked icon for its normal colour. Unlocking restores this first colour.
  if (!hasDefaultColor_) {
    defaultColor_ = TabIcon->color;
    hasDefaultColor_ = true;
  }
  if (isActivate) {
    // Weighted brightness of the saved colour: (1, 0.5, 0) gives 0.3 + 0.295 + 0 = 0.595 for all
    // three channels.
    const float grey = 0.3f * defaultColor_.r + 0.59f * defaultColor_.g + 0.11f * defaultColor_.b;
    TabIcon->color = {grey, grey, grey, defaultColor_.a};
  } else {
    TabIcon->color = defaultColor_;
  }
}

void BottomBarNavigatorTabButtonView::Register(platform::ComponentRegistry& registry) {
  registry.Register<BottomBarNavigatorTabButtonView>()
      .Field("lockObj", &BottomBarNavigatorTabButtonView::lockObj)
      .Field("Button", &BottomBarNavigatorTabButtonView::Button)
      .Field("TabName", &BottomBarNavigatorTabButtonView::TabName)
      .Field("TabIcon", &BottomBarNavigatorTabButtonView::TabIcon)
      .Field("grayScaleMat", &BottomBarNavigatorTabButtonView::grayScaleMat);
}

void RegisterBottomNavigatorTabComponent(platform::ComponentRegistry& registry) {
  BottomBarNavigatorTabButtonView::Register(registry);
}

// ---- bar -------------------------------------------------------------------------------------------

void ScaffaBottomNavigatorBarView::Awake() {
  auto container = foundation::DIExtensions::GetCurrentContainer();
  signalBus = container->Resolve<foundation::SignalBus>();
  adService = container->Resolve<ads::ScaffaAdServiceWrapper>();
  screenManager = container->Resolve<screenflow::IScreenManager>();
  vibrationService = container->Resolve<featureservices::IVibrationService>();
  gameFeaturesSetting = container->Resolve<GameFeaturesSetting>();
  audioService = container->Resolve<foundation::IAudioService>();
  // Needs gameFeaturesSetting for the height, so it follows the resolving. RegisterScreens has not
  // run yet, so IsShouldShowBar cannot count on the screen map here.
  OnChangeFocusScreen();
  Buttons.clear();
  if (buttonParent)
    for (auto* tab : buttonParent->GetComponentsInChildren<BottomBarNavigatorTabButtonView>(false))
      Buttons.emplace_back(tab);
  for (std::size_t i = 0; i < Buttons.size(); ++i) {
    Buttons[i]->Init();
    // The position in Buttons is the tab's index; the values RegisterScreens puts in the map must
    // follow the same order.
    const int index = static_cast<int>(i);
    if (Buttons[i]->Button) Buttons[i]->Button->onClick().Add([this, index] { OnTabPressed(index); });
  }
  OnClickBottomBarButton(DefaultActiveIndex());
  Init();
}

void ScaffaBottomNavigatorBarView::Init() {
  // A second Init does not subscribe the handlers twice, though RegisterScreens runs again.
  if (!subscribed_ && signalBus) {
    signalBus->Subscribe<screenflow::ScreenShowSignal>(this, &ScaffaBottomNavigatorBarView::OnScreenShowSignalHandler);
    signalBus->Subscribe<screenflow::ScreenCloseSignal>(this,
                                                        &ScaffaBottomNavigatorBarView::OnScreenCloseSignalHandler);
    subscribed_ = true;
  }
  RegisterScreens();
}

void ScaffaBottomNavigatorBarView::OnDestroy() {
  // A destroyed bar must not hear the screen signals any more.
  if (subscribed_ && signalBus) {
    signalBus->Unsubscribe<screenflow::ScreenShowSignal>(this,
                                                         &ScaffaBottomNavigatorBarView::OnScreenShowSignalHandler);
    signalBus->Unsubscribe<screenflow::ScreenCloseSignal>(this,
                                                          &ScaffaBottomNavigatorBarView::OnScreenCloseSignalHandler);
  }
  subscribed_ = false;
  if (slide_) slide_->Kill();
}

void ScaffaBottomNavigatorBarView::OnTabPressed(int index) {
  OnClickBottomBarButton(index);
  if (vibrationService && gameFeaturesSetting)
    vibrationService->PlayPresetType(gameFeaturesSetting->vibrationPresetType);
  if (audioService && gameFeaturesSetting && !gameFeaturesSetting->clickButtonSound.empty())
    audioService->PlaySound(gameFeaturesSetting->clickButtonSound, false, 1, 1, false);
}

int ScaffaBottomNavigatorBarView::Height() const {
  return gameFeaturesSetting && gameFeaturesSetting->showBottomBarWithBanner ? HasBannerHeight() : NoBannerHeight();
}

// Lights the tab at index and puts out the others, animating just those whose state changes, then
// calls OnCLickButton except on the first call. Shown screens come through here too, so the hook
// can run for a screen that is already current.
void ScaffaBottomNavigatorBarView::OnClickBottomBarButton(int index) {
  CurrentActiveIndex = index;
  for (std::size_t i = 0; i < Buttons.size(); ++i) {
    auto& tab = Buttons[i];
    if (!tab) continue;
    if (static_cast<int>(i) == index) {
      if (!tab->IsActive) {
        tab->IsActive = true;
        tab->SetAnimation();
      }
    } else if (tab->IsActive) {
      tab->IsActive = false;
      tab->SetAnimation();
    }
  }
  if (IsFirstTimeOpenDefaultTab)
    IsFirstTimeOpenDefaultTab = false;
  else
    OnCLickButton(index);
}

void ScaffaBottomNavigatorBarView::OnScreenShowSignalHandler(const screenflow::ScreenShowSignal&) {
  // The screen manager's current screen, not the signal's: a popup over a tab screen keeps its tab.
  screenflow::ScreenPresenterPtr current = screenManager ? screenManager->CurrentActiveScreen().Value() : nullptr;
  const auto& screens = AllcurrentScreen();
  // typeid gives the presenter's dynamic class, so a class derived from a mapped one is not found.
  // An unmapped screen leaves the active tab as it was.
  auto found = current ? screens.find(platform::TypeId(typeid(*current))) : screens.end();
  // Set before OnChangeFocusScreen, so that IsShouldShowBar and OnChangeBarState already see the
  // new index.
  if (found != screens.end()) CurrentActiveIndex = found->second;
  OnChangeFocusScreen();
  if (found != screens.end()) OnClickBottomBarButton(CurrentActiveIndex);
}

void ScaffaBottomNavigatorBarView::OnScreenCloseSignalHandler(const screenflow::ScreenCloseSignal&) {
  OnChangeFocusScreen();
}

void ScaffaBottomNavigatorBarView::Slide(float height, platform::Ease ease) {
  auto* rect = GetComponent<platform::RectTransform>();
  if (!rect) return;
  // Two slides at once would both write the size. The new one starts from the size the old one had
  // reached.
  if (slide_) slide_->Kill();
  platform::Ref<platform::RectTransform> target(rect);
  slide_ =
      platform::Tweens::To<platform::Vector2>([target] { return target ? target->sizeDelta() : platform::Vector2{}; },
                                              [target](const platform::Vector2& v) {
                                                if (target) target->setSizeDelta(v);
                                              },
                                              platform::Vector2{0, height}, kSlideDuration);
  slide_->SetEase(ease).SetUpdate(true).SetTarget(rect, [target] { return static_cast<bool>(target); });
}

// Acts only when the wanted state differs from IsShowingBar, so other signals do not restart the
// slide. The flag starts true: a bar wanted from the start neither slides nor touches the banner.
void ScaffaBottomNavigatorBarView::OnChangeFocusScreen() {
  if (IsShouldShowBar()) {
    if (IsShowingBar) return;
    IsShowingBar = true;
    Slide(static_cast<float>(Height()), platform::Ease::OutBack);
    OnChangeBarState(true);
  } else {
    if (!IsShowingBar) return;
    IsShowingBar = false;
    Slide(static_cast<float>(HiddenHeight()), platform::Ease::InBack);
    OnChangeBarState(false);
  }
}

// Bar and banner take turns: showing one hides the other. With showBottomBarWithBanner the banner
// is left alone and the bar uses HasBannerHeight instead.
void ScaffaBottomNavigatorBarView::OnChangeBarState(bool isActive) {
  if (!adService || (gameFeaturesSetting && gameFeaturesSetting->showBottomBarWithBanner)) return;
  if (isActive)
    adService->HideBannerAd();
  else
    adService->ShowBannerAd(320, 50, false);
}

}  // namespace featurescreens
