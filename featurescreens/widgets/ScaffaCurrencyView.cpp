#include "featurescreens/widgets/ScaffaCurrencyView.h"

#include <cmath>

#include "foundation/di/DIExtensions.h"
#include "foundation/signals/SignalBus.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectTemplate.h"
#include "platform/tween/TweenTargets.h"
#include "platform/ui/RectTransform.h"
#include "playerdata/controllers/ScaffaInventoryDataController.h"
#include "playerdata/signals/ScaffaSignals.h"

namespace featurescreens {

platform::Transform* ScaffaCurrencyView::TargetFlyingAnimation() const {
  if (!cachedTarget_) cachedTarget_ = targetFlyingAnimation ? targetFlyingAnimation : platform::Ref<platform::Transform>(transform());
  return cachedTarget_.get();
}

platform::RectTransform* ScaffaCurrencyView::CurrencyIcon() const {
  if (currencyIconObject) return currencyIconObject->GetComponent<platform::RectTransform>();
  return GetComponent<platform::RectTransform>();
}

void ScaffaCurrencyView::Start() {
  if (inventory_) return;  // injected already
  try {
    auto container = foundation::DIExtensions::GetCurrentContainer();
    Inject(container->Resolve<foundation::SignalBus>(), container->Resolve<playerdata::ScaffaInventoryDataController>());
  } catch (const std::exception&) {
    // Outside a scene with an inventory (a bare view) the counter shows its template text.
  }
}

void ScaffaCurrencyView::Inject(std::shared_ptr<foundation::SignalBus> signalBus,
                                std::shared_ptr<playerdata::ScaffaInventoryDataController> inventory) {
  if (subscribed_ && signalBus_) signalBus_->Unsubscribe<playerdata::OnFinishCurrencyAnimationSignal>(this, &ScaffaCurrencyView::OnUpdateCurrency);
  subscribed_ = false;
  signalBus_ = std::move(signalBus);
  inventory_ = std::move(inventory);
  Initialize();
  ResetState();
}

void ScaffaCurrencyView::Initialize() {
  if (signalBus_) {
    signalBus_->Subscribe<playerdata::OnFinishCurrencyAnimationSignal>(this, &ScaffaCurrencyView::OnUpdateCurrency);
    subscribed_ = true;
  }
  if (inventory_) UpdateData(inventory_->GetCurrencyValue(currencyId));
  if (currencyValueText) defaultColor = currencyValueText->color;
}

void ScaffaCurrencyView::UpdateData(int value) {
  if (currencyValueText) currencyValueText->text = std::to_string(value);
}

void ScaffaCurrencyView::ShowCurrentValue() {
  if (updateCurrencyTween) updateCurrencyTween->Kill();
  updateCurrencyTween.reset();
  if (inventory_) UpdateData(inventory_->GetCurrencyValue(currencyId));
  ResetState();
}

void ScaffaCurrencyView::ResetState() {
  if (auto* icon = CurrencyIcon(); icon && currencyIconObject) icon->transform()->setLocalScale({1, 1, 1});
  if (updateCurrencyTween) updateCurrencyTween->Kill();
  updateCurrencyTween.reset();
  if (currencyValueText) currencyValueText->color = defaultColor;
}

void ScaffaCurrencyView::OnUpdateCurrency(const playerdata::OnFinishCurrencyAnimationSignal& signal) {
  if (signal.Id != currencyId) return;
  if (currencyIconObject) {
    auto punch = platform::Tweens::Scale(currencyIconObject->transform(), 1.2f, animDuration * 0.25f);
    punch->SetLoops(4, platform::LoopType::Yoyo).SetUpdate(true);
  }
  if (updateCurrencyTween) updateCurrencyTween->Kill();
  if (currencyValueText)
    currencyValueText->color = signal.Amount < 0 ? platform::Color{1, 0, 0, 1} : platform::Color{0, 1, 0, 1};
  const int finalValue = signal.FinalValue;
  platform::Ref<ScaffaCurrencyView> self(this);
  auto count = platform::Tweens::Virtual(static_cast<float>(finalValue - signal.Amount), static_cast<float>(finalValue),
                                         animDuration, [self](float v) {
                                           if (self) self->UpdateData(static_cast<int>(std::lround(v)));
                                         });
  count->SetUpdate(true).OnComplete([self, finalValue] {
    if (!self) return;
    self->UpdateData(finalValue);
    self->updateCurrencyTween.reset();
    self->ResetState();
  });
  updateCurrencyTween = count;
}

void ScaffaCurrencyView::OnDestroy() {
  if (updateCurrencyTween) updateCurrencyTween->Kill();
  if (subscribed_ && signalBus_) {
    try {
      signalBus_->Unsubscribe<playerdata::OnFinishCurrencyAnimationSignal>(this, &ScaffaCurrencyView::OnUpdateCurrency);
    } catch (const std::exception&) {
    }
  }
  subscribed_ = false;
}

void ScaffaCurrencyView::Register(platform::ComponentRegistry& registry) {
  registry.Register<ScaffaCurrencyView>()
      .Field("targetFlyingAnimation", &ScaffaCurrencyView::targetFlyingAnimation)
      .Field("currencyValueText", &ScaffaCurrencyView::currencyValueText)
      .Field("currencyId", &ScaffaCurrencyView::currencyId)
      .Field("animDuration", &ScaffaCurrencyView::animDuration)
      .Field("CurrencyIcon", &ScaffaCurrencyView::currencyIconObject);
}

}  // namespace featurescreens
