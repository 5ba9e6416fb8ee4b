/*
 * Picks a canvas scaler's match from the screen size on Awake, then has the canvas on the same
 * object fit itself with that match already stored.
 */
#include "screenflow/widgets/ScaleScreenRatio.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectTemplate.h"
#include "platform/engine/Screen.h"
#include "platform/ui/Canvas.h"

namespace screenflow {

float ScaleScreenRatio::MatchFor(int width, int height) {
  float threshold = width > height ? LandscapeStandardScreenRatio : PortraitStandardScreenRatio;
  // The casts avoid integer division: 1080 x 1920 gives 0.5625 against 0.56, so 1, while 1920 x
  // 1080 gives 1.78 against 1.8, so 0.
  float ratio = static_cast<float>(width) / static_cast<float>(height);
  return ratio >= threshold ? 1.f : 0.f;
}

void ScaleScreenRatio::Awake() {
  auto* scaler = GetComponent<platform::CanvasScaler>();
  if (!scaler) return;
  scaler->matchWidthOrHeight = MatchFor(platform::Screen::width(), platform::Screen::height());
  if (auto* canvas = GetComponent<platform::Canvas>()) canvas->FitToScreen();
}

void ScaleScreenRatio::Register(platform::ComponentRegistry& registry) { registry.Register<ScaleScreenRatio>(); }

}  // namespace screenflow
