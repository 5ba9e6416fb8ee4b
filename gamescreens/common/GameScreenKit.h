#pragma once
/// What every game screen shares: custom-event tracking, button binding and small view helpers.

#include <functional>
#include <memory>
#include <string>

#include "analytics/core/AnalyticValue.h"
#include "featureservices/feedback/Feedback.h"
#include "platform/async/Cancellation.h"
#include "platform/async/Task.h"
#include "platform/core/Math.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Selectable.h"

namespace ads {
class ScaffaAdServiceWrapper;
}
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

/// Shows `button` and waits for the player to confirm with it: a click shows the interstitial at `placement`
/// and the first ad that calls back confirms (`onConfirmed` runs once then). The button hides and loses its
/// listeners when the wait ends; false when `cancellationToken` ends it first or there is no button.
platform::Task<bool> AskForCompleteAsync(platform::Ref<platform::Button> button,
                                         std::shared_ptr<ads::ScaffaAdServiceWrapper> adServiceWrapper,
                                         std::string placement, std::function<void()> onConfirmed,
                                         platform::CancellationToken cancellationToken);

}  // namespace gamescreens
