/*
 * Keeps a currency label in step with the inventory and animates it when a change is announced.
 * Awake looks up the signal bus and inventory, Inject stores them, and Initialize subscribes and
 * writes the current value. From then on a signal for this view's currency id starts a count from
 * the old total to the new one, with the text tinted until ResetState restores it. The running
 * count sits in one member, so a new signal, a reset or destruction can kill it.
 */
#include "featurescreens/widgets/ScaffaCurrencyView.h"

#include <cmath>

#include "foundation/di/DIExtensions.h"
#include "foundation/signals/SignalBus.h"
#include "platform/core/Console.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectTemplate.h"
#include "platform/tween/TweenTargets.h"
#include "platform/ui/RectTransform.h"
#include "playerdata/controllers/ScaffaInventoryDataController.h"
#include "playerdata/signals/ScaffaSignals.h"

namespace featurescreens {

// The choice is made on the first call and cached, so targetFlyingAnimation has to be set before
// then; a later change is not picked up.
platform::Transform* ScaffaCurrencyView::TargetFlyingAnimation() const {
  if (!cachedTarget_) cachedTarget_ = targetFlyingAnimation ? targetFlyingAnimation.get() : transform();
  return cachedTarget_;
}

platform::RectTransform* ScaffaCurrencyView::CurrencyIcon() const {
  if (currencyIcon) return currencyIcon->GetComponent<platform::RectTransform>();
  return GetComponent<platform::RectTransform>();
}

void ScaffaCurrencyView::Awake() {
  std::shared_ptr<foundation::IDependencyContainer> container;
  try {
    container = foundation::DIExtensions::GetCurrentContainer();
  } catch (const std::exception&) {
    return;  // no scene scope: a preview keeps whatever the template wrote
  }
  std::shared_ptr<foundation::SignalBus> bus;
  std::shared_ptr<playerdata::ScaffaInventoryDataController> inventory;
  if (!container || !container->TryResolve(bus) || !container->TryResolve(inventory)) return;
  Inject(std::move(bus), std::move(inventory));
}

void ScaffaCurrencyView::Inject(std::shared_ptr<foundation::SignalBus> bus,
                                std::shared_ptr<playerdata::ScaffaInventoryDataController> inventory) {
  // The old bus is left before it is replaced; otherwise it would go on calling this view, and
  // rewiring to the same bus would subscribe it twice.
  if (signalBus)
    signalBus->Unsubscribe<playerdata::OnFinishCurrencyAnimationSignal>(this, &ScaffaCurrencyView::OnUpdateCurrency);
  signalBus = std::move(bus);
  inventoryDataController = std::move(inventory);
  // Initialize goes first because it reads the text's own colour into defaultColor, which
  // ResetState then writes back.
  Initialize();
  ResetState();
}

void ScaffaCurrencyView::Initialize() {
  if (signalBus) {
    try {
      signalBus->Subscribe<playerdata::OnFinishCurrencyAnimationSignal>(this, &ScaffaCurrencyView::OnUpdateCurrency);
    } catch (const std::exception& e) {
      // A scope that never declared the currency signals: the counter shows its value and stays still.
      platform::Console::LogError(std::string("ScaffaCurrencyView.Initialize: ") + e.what());
      // With the bus dropped, rewiring and OnDestroy skip Unsubscribe for a subscription that was
      // never made.
      signalBus.reset();
    }
  }
  if (inventoryDataController) UpdateData(inventoryDataController->GetCurrencyValue(currencyId));
  if (currencyValueText) defaultColor = currencyValueText->color;
}

void ScaffaCurrencyView::UpdateData(int value) {
  // A view template without its text is a broken template: say so instead of crashing on every change.
  if (!currencyValueText) {
    if (missingTextLogged_) return;
    missingTextLogged_ = true;
    platform::Console::LogError("ScaffaCurrencyView.UpdateData: no currencyValueText on '" + gameObject()->name() +
                                "'");
    return;
  }
  currencyValueText->text = std::to_string(value);
}

void ScaffaCurrencyView::ShowCurrentValue() {
  if (updateCurrencyTween) updateCurrencyTween->Kill();
  updateCurrencyTween.reset();
  if (inventoryDataController) UpdateData(inventoryDataController->GetCurrencyValue(currencyId));
  ResetState();
}

void ScaffaCurrencyView::ResetState() {
  if (currencyIcon) currencyIcon->transform()->setLocalScale({1, 1, 1});
  if (updateCurrencyTween) updateCurrencyTween->Kill();
  updateCurrencyTween.reset();
  if (currencyValueText) currencyValueText->color = defaultColor;
}

void ScaffaCurrencyView::OnUpdateCurrency(const playerdata::OnFinishCurrencyAnimationSignal& signal) {
  if (signal.Id != currencyId) return;
  if (currencyIcon) {
    // Four yoyo legs of a quarter of animDuration each: at 1.5 s that is 0.375 s up, down, up and
    // down, so the icon ends at the scale it started from.
    auto punch = platform::Tweens::Scale(currencyIcon->transform(), 1.2f, animDuration * 0.25f);
    punch->SetLoops(4, platform::LoopType::Yoyo).SetUpdate(true);
  }
  if (updateCurrencyTween) updateCurrencyTween->Kill();
  if (currencyValueText)
    currencyValueText->color = signal.Amount < 0 ? platform::Color{1, 0, 0, 1} : platform::Color{0, 1, 0, 1};

  const int finalValue = signal.FinalValue;
  // The signal carries the new total and the change, so the old total is derived: 150 after a
  // change of -30 counts down from 180 in red. An amount of zero shows green.
  const int startValue = finalValue - signal.Amount;
  auto count = platform::Tweens::Virtual(static_cast<float>(startValue), static_cast<float>(finalValue), animDuration,
                                         [this](float v) { UpdateData(static_cast<int>(std::lround(v))); });
  // The callbacks hold a plain this, so the Ref check tells the tween whether the view still
  // exists.
  count->SetUpdate(true).SetTarget(this, [ref = platform::Ref<ScaffaCurrencyView>(this)] { return bool(ref); });
  // The exact integer is written at the end, since a float cannot hold every whole number above
  // 16,777,216.
  count->OnComplete([this, finalValue] {
    UpdateData(finalValue);
    ResetState();
  });
  updateCurrencyTween = count;
}

void ScaffaCurrencyView::OnDestroy() {
  if (updateCurrencyTween) updateCurrencyTween->Kill();
  updateCurrencyTween.reset();
  if (signalBus)
    signalBus->Unsubscribe<playerdata::OnFinishCurrencyAnimationSignal>(this, &ScaffaCurrencyView::OnUpdateCurrency);
}

void ScaffaCurrencyView::Register(platform::ComponentRegistry& registry) {
  registry.Register<ScaffaCurrencyView>()
      .Field("targetFlyingAnimation", &ScaffaCurrencyView::targetFlyingAnimation)
      .Field("currencyValueText", &ScaffaCurrencyView::currencyValueText)
      .Field("currencyId", &ScaffaCurrencyView::currencyId)
      .Field("animDuration", &ScaffaCurrencyView::animDuration)
      .Field("CurrencyIcon", &ScaffaCurrencyView::currencyIcon);
}

}  // namespace featurescreens
