#pragma once
/// What every game screen shares: custom-event tracking, button binding and small view helpers.

#include <memory>
#include <string>

#include "analytics/core/AnalyticValue.h"
#include "featureservices/feedback/Feedback.h"
#include "platform/core/Math.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Selectable.h"

namespace analytics {
class ScaffaAnalyticHandler;
}
namespace platform {
class Component;
class GameObject;
}  // namespace platform

namespace gamescreens {

using featureservices::IVibrationService;
using featureservices::VibrationPresetType;

/// A `CustomEvent` named `name` through the handler.
void TrackCustom(analytics::ScaffaAnalyticHandler& handler, std::string name, analytics::ParamMap properties);
/// {"level": level} as a 32-bit integer.
analytics::ParamMap LevelParams(int level);

/// An 8-bit RGB colour over 255 with alpha 1.
inline platform::Color Rgb255(int r, int g, int b) {
  return {static_cast<float>(r) / 255.f, static_cast<float>(g) / 255.f, static_cast<float>(b) / 255.f, 1.f};
}

/// Adds a click listener on `button` that calls `handler` on `presenter` while the presenter lives; a view
/// without that button is left alone. `P` is a screen or popup presenter (it has `weak_from_this`).
template <class P>
void BindClick(P* presenter, platform::Ref<platform::Button>& button, void (P::*handler)()) {
  if (!button) return;
  auto weak = presenter->weak_from_this();
  button->onClick().Add([presenter, weak, handler] {
    if (weak.lock()) (presenter->*handler)();
  });
}

/// Shows or hides the object of a component; a null component is left alone.
void SetShown(platform::Component* component, bool shown);
void SetShown(platform::GameObject* object, bool shown);

}  // namespace gamescreens
