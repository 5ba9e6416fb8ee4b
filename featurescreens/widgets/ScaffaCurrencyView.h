#pragma once
/// The counter of one currency: shows its amount, punches its icon and counts to the new amount when a
/// currency animation finishes; the flying reward items aim at it.

#include <memory>
#include <string>

#include "platform/core/Math.h"
#include "platform/engine/Ref.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Graphic.h"
#include "playerdata/flying/ScaffaFlyingAnimationView.h"

namespace foundation {
class SignalBus;
}
namespace playerdata {
class ScaffaInventoryDataController;
struct OnFinishCurrencyAnimationSignal;
}  // namespace playerdata

namespace featurescreens {

class ScaffaCurrencyView : public playerdata::ScaffaFlyingAnimationView, public playerdata::IScaffaCurrencyCounter {
 public:
  /// Template values.
  platform::Ref<platform::Transform> targetFlyingAnimation;
  platform::Ref<platform::Text> currencyValueText;
  std::string currencyId = "Coin";
  float animDuration = 1.5f;
  platform::Ref<platform::GameObject> currencyIconObject;

  platform::Transform* TargetFlyingAnimation() const override;
  const std::string& CurrencyKey() const override { return currencyId; }
  platform::RectTransform* CurrencyIcon() const override;

  /// Services from the current scene's container (or those given), then the shown value.
  void Inject(std::shared_ptr<foundation::SignalBus> signalBus,
              std::shared_ptr<playerdata::ScaffaInventoryDataController> inventory);
  void UpdateData(int value);
  /// Shows the stored amount now, stopping a running count.
  void ShowCurrentValue();
  void ResetState();
  void OnUpdateCurrency(const playerdata::OnFinishCurrencyAnimationSignal& signal);
  bool IsCounting() const { return updateCurrencyTween && !updateCurrencyTween->IsComplete(); }

  static void Register(platform::ComponentRegistry& registry);

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  void Initialize();

  std::shared_ptr<foundation::SignalBus> signalBus_;
  std::shared_ptr<playerdata::ScaffaInventoryDataController> inventory_;
  platform::TweenPtr updateCurrencyTween;
  platform::Color defaultColor = platform::Color::white();
  bool subscribed_ = false;
  mutable platform::Ref<platform::Transform> cachedTarget_;
};

}  // namespace featurescreens
