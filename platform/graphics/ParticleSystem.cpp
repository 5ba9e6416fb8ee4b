/*
 * Simulates an emitter's particles as ageing points and reports the world box around them. Each
 * Update ages the particles, drops the expired ones and then emits at the emitter's current
 * position, so newborns start at age 0 and stay where they were born. Emission needs both the
 * playing flag and the emission switch, while ageing goes on without either.
 */
#include "platform/graphics/ParticleSystem.h"

#include <algorithm>

#include "platform/core/Time.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"

namespace platform {

Bounds ParticleSystemRenderer::bounds() const {
  auto* ps = GetComponent<ParticleSystem>();
  if (!ps || ps->particles().empty()) return {transform()->position(), {}};
  Bounds b{ps->particles().front().position, {}};
  for (auto& p : ps->particles()) b.Encapsulate(p.position);
  return b;
}

void ParticleSystem::AddRequiredComponents(GameObject& obj) { obj.GetOrAddComponent<ParticleSystemRenderer>(); }

void ParticleSystem::Awake() {
  if (playOnAwake) playing_ = true;
}

void ParticleSystem::Play() { playing_ = true; }

// Live particles are kept and age out in Update; only the fractional emission debt is dropped, so
// a later Play starts from zero.
void ParticleSystem::Stop() {
  playing_ = false;
  emitDebt_ = 0;
}

void ParticleSystem::Clear(bool withChildren) {
  particles_.clear();
  emitDebt_ = 0;
  if (!withChildren) return;
  for (auto* child : gameObject()->GetComponentsInChildren<ParticleSystem>(true))
    if (child != this) child->particles_.clear();
}

void ParticleSystem::Update() {
  float dt = Time::deltaTime();
  for (auto& p : particles_) p.age += dt;
  std::erase_if(particles_, [&](const Particle& p) { return p.age >= startLifetime; });
  if (!playing_ || !emissionEnabled_) return;
  emitDebt_ += rateOverTime * dt;
  // At least one particle per emitting frame, so a slow rate still shows where the emitter went.
  int count = std::max(1, static_cast<int>(emitDebt_));
  // The fraction carries over to the next frame: 60 per second over 0.04 s gives 2.4, so two are
  // born and 0.4 remains. The floor at 0 covers frames where the minimum of one exceeded the debt.
  emitDebt_ = std::max(0.f, emitDebt_ - static_cast<float>(count));
  Vector3 at = transform()->position();
  for (int i = 0; i < count; ++i) particles_.push_back({at, startColor, startSizeMultiplier, 0});
}

}  // namespace platform

namespace platform {

void ParticleSystem::Emit(int count) {
  Vector3 at = transform()->position();
  for (int i = 0; i < count; ++i) particles_.push_back({at, startColor, startSizeMultiplier, 0});
}

}  // namespace platform
