#pragma once
/// Screen components that flying reward items can be aimed at.

#include <string>

#include "platform/engine/Component.h"

namespace platform {
class RectTransform;
}

namespace playerdata {

/// A view that reward items fly to.
class ScaffaFlyingAnimationView : public platform::Behaviour {
 public:
  /// Where the items land.
  [[nodiscard]] virtual platform::Transform* TargetFlyingAnimation() const = 0;
};

/// A counter of one currency on screen (the currency counter widget implements it beside
/// `ScaffaFlyingAnimationView`); the inventory flies granted currency to its icon.
class IScaffaCurrencyCounter {
 public:
  virtual ~IScaffaCurrencyCounter() = default;
  [[nodiscard]] virtual const std::string& CurrencyKey() const = 0;
  [[nodiscard]] virtual platform::RectTransform* CurrencyIcon() const = 0;
};

}  // namespace playerdata
