#pragma once
/// A particle emitter. Headless, particles are simulated points: born at the emitter while it emits,
/// they live for `startLifetime` seconds; a renderer draws them later.

#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/engine/Component.h"
#include "platform/graphics/Renderers.h"

namespace platform {

class ParticleSystemRenderer final : public Renderer {
 public:
  SpriteMaskInteraction maskInteraction = SpriteMaskInteraction::None;
  /// Bounds of the live particles of the emitter on the same object.
  Bounds bounds() const override;
};

class ParticleSystem final : public Behaviour {
 public:
  struct Particle {
    Vector3 position;
    Color color;
    float size = 1;
    float age = 0;
  };

  static void AddRequiredComponents(GameObject& obj);

  /// Whether the emitter emits (the emission module's switch).
  bool emissionEnabled() const { return emissionEnabled_; }
  void setEmissionEnabled(bool on) { emissionEnabled_ = on; }
  /// Start-size multiplier.
  float startSizeMultiplier = 1;
  Color startColor = Color::white();
  float startLifetime = 1;
  /// Particles per second while emitting.
  float rateOverTime = 60;
  bool playOnAwake = true;

  void Play();
  void Stop();
  /// Adds `count` particles at the emitter's position now, playing or not.
  void Emit(int count);
  /// Removes every particle, and those of child emitters with `withChildren`.
  void Clear(bool withChildren = true);
  bool isPlaying() const { return playing_; }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  const std::vector<Particle>& particles() const { return particles_; }

 protected:
  void Awake() override;
  void Update() override;

 private:
  std::vector<Particle> particles_;
  bool emissionEnabled_ = true;
  bool playing_ = false;
  float emitDebt_ = 0;
};

}  // namespace platform
