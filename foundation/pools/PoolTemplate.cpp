/*
 * Answers from whichever source is set: the object template first, then the live scene object,
 * looked up through its handle on each call. With neither, the results are an empty name, a scale
 * of one and a null copy, so callers have to check what Instantiate returns.
 */
#include "foundation/pools/PoolTemplate.h"

#include "platform/engine/Transform.h"

namespace foundation {

std::string PoolTemplate::name() const {
  if (tpl_) return tpl_->name();
  if (auto* g = live_.get()) return g->name();
  return {};
}

platform::Vector3 PoolTemplate::localScale() const {
  if (tpl_) return tpl_->localScale();
  if (auto* g = live_.get()) return g->transform()->localScale();
  return platform::Vector3::one();
}

platform::GameObject* PoolTemplate::Instantiate(platform::Transform* parent) const {
  if (tpl_) return platform::Object::Instantiate(*tpl_, parent);
  // `false` places the copy by its local values under `parent` instead of keeping a world
  // placement.
  if (auto* g = live_.get()) return platform::Object::Instantiate(g, parent, false);
  return nullptr;
}

platform::GameObject* PoolTemplate::Instantiate(platform::Vector3 position, platform::Quaternion rotation) const {
  if (tpl_) return platform::Object::Instantiate(*tpl_, position, rotation);
  if (auto* g = live_.get()) return platform::Object::Instantiate(g, position, rotation);
  return nullptr;
}

}  // namespace foundation
