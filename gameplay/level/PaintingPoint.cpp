/*
 * Wraps a particle emitter and its renderer behind calls that do nothing, or return a neutral
 * value, when the component is missing. Size and colour go to the emitter's start values, while
 * sorting and masking go to its renderer. SetSortingRenderer has to run before SetMask, which
 * copies the renderer's current order.
 */
#include "gameplay/level/PaintingPoint.h"

#include "gameplay/common/EngineUtils.h"

namespace gameplay {

void PaintingPoint::AddRequiredComponents(platform::GameObject& obj) {
  obj.GetOrAddComponent<platform::ParticleSystem>();
}

platform::ParticleSystem* PaintingPoint::Emitter() { return EngineUtils::GOS(this, emitter_); }
platform::ParticleSystemRenderer* PaintingPoint::EmitterRenderer() { return EngineUtils::GOS(this, emitterRenderer_); }

bool PaintingPoint::EnableEmitter() {
  auto* e = Emitter();
  return e && e->emissionEnabled();
}

void PaintingPoint::setEnableEmitter(bool on) {
  auto* e = Emitter();
  if (e && e->emissionEnabled() != on) e->setEmissionEnabled(on);
}

float PaintingPoint::Radius() {
  auto* e = Emitter();
  return e ? e->startSizeMultiplier : 0.f;
}

void PaintingPoint::setRadius(float r) {
  if (auto* e = Emitter()) e->startSizeMultiplier = r;
}

platform::Color PaintingPoint::Color() {
  auto* e = Emitter();
  return e ? e->startColor : platform::Color::clear();
}

void PaintingPoint::setColor(platform::Color c) {
  if (auto* e = Emitter()) e->startColor = c;
}

void PaintingPoint::SetMask(platform::SpriteMask* mask) {
  auto* r = EmitterRenderer();
  if (!r) return;
  // An emitter at order 5 gives the mask a range from 5 to 6 in the emitter's own layer. Without a
  // mask the range is skipped, yet the emitter is still restricted to masks.
  if (mask) {
    mask->isCustomRangeActive = true;
    mask->frontSortingOrder = r->sortingOrder() + 1;
    mask->frontSortingLayerID = r->sortingLayerID();
    mask->backSortingOrder = r->sortingOrder();
    mask->backSortingLayerID = r->sortingLayerID();
  }
  // Set on the renderer, since the mask's range alone does not make particles obey it.
  r->maskInteraction = platform::SpriteMaskInteraction::VisibleInsideMask;
}

void PaintingPoint::SetSortingRenderer(int sortingLayerID, int sortingOrder) {
  if (auto* r = EmitterRenderer()) {
    r->setSortingLayerID(sortingLayerID);
    r->setSortingOrder(sortingOrder);
  }
}

void PaintingPoint::Clear() {
  if (auto* e = Emitter()) e->Clear(true);
}

}  // namespace gameplay
