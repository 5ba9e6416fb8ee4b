#pragma once
/// The paint: a particle emitter that follows the brush and shows only inside its region's mask.

#include "platform/core/Math.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/graphics/ParticleSystem.h"
#include "platform/graphics/Renderers.h"

namespace gameplay {

class PaintingPoint : public platform::Behaviour {
 public:
  static void AddRequiredComponents(platform::GameObject& obj);

  platform::ParticleSystem* Emitter();
  platform::ParticleSystemRenderer* EmitterRenderer();

  bool EnableEmitter();
  /// Changes the emitter only when the value differs.
  void setEnableEmitter(bool on);
  /// The emitter's start-size multiplier.
  float Radius();
  void setRadius(float r);
  platform::Color Color();
  void setColor(platform::Color c);

  /// The mask acts on the sorting range just above the emitter; the emitter shows only inside masks.
  void SetMask(platform::SpriteMask* mask);
  void SetSortingRenderer(int sortingLayerID, int sortingOrder);
  /// Removes every particle of the emitter and its child emitters.
  void Clear();

 private:
  platform::Ref<platform::ParticleSystem> emitter_;
  platform::Ref<platform::ParticleSystemRenderer> emitterRenderer_;
};

}  // namespace gameplay
