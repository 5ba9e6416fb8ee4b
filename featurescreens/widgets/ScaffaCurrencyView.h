#pragma once
/// A currency counter on a screen: shows one currency's value, punches its icon and counts to the new value
/// when flying reward items arrive (or a change is announced without a flight).

#include <memory>
#include <string>

#include "platform/core/Math.h"
#include "platform/engine/Ref.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Graphic.h"
#include "playerdata/flying/ScaffaFlyingAnimationView.h"

namespace platform {
class ComponentRegistry;
}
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
  /// Editor-set: where flying items aim; empty means the view itself.
  platform::Ref<platform::Transform> targetFlyingAnimation;
  platform::Ref<platform::Text> currencyValueText;
  std::string currencyId = "Coin";
  float animDuration = 1.5f;
  /// Template field "CurrencyIcon" (the C++ name differs only because the counter interface's accessor
  /// takes that name).
  platform::Ref<platform::GameObject> currencyIcon;

  [[nodiscard]] platform::Transform* TargetFlyingAnimation() const override;
  [[nodiscard]] const std::string& CurrencyKey() const override { return currencyId; }
  /// The icon's rectangle, where flown items land; null when the icon has none.
  [[nodiscard]] platform::RectTransform* CurrencyIcon() const override;

  /// Takes the bus and inventory from the current scene's container; a view outside any scene scope
  /// (a preview, a tool) stays a plain label until `Construct` is called.
  void Awake() override;
  void OnDestroy() override;
  /// Wires the view to its services and shows the current value. Calling it again rewires.
  virtual void Construct(std::shared_ptr<foundation::SignalBus> bus,
                         std::shared_ptr<playerdata::ScaffaInventoryDataController> inventory);

  void UpdateData(int value);
  void ResetState();
  void OnUpdateCurrency(const playerdata::OnFinishCurrencyAnimationSignal& signal);

  /// The running count, or null.
  [[nodiscard]] const platform::TweenPtr& CountTween() const { return updateCurrencyTween; }

  static void Register(platform::ComponentRegistry& registry);

 protected:
  void Initialize();

  std::shared_ptr<foundation::SignalBus> signalBus;
  std::shared_ptr<playerdata::ScaffaInventoryDataController> inventoryDataController;
  platform::TweenPtr updateCurrencyTween;
  platform::Color defaultColor = platform::Color::white();

 private:
  mutable platform::Transform* cachedTarget_ = nullptr;
  bool missingTextLogged_ = false;
};

}  // namespace featurescreens
