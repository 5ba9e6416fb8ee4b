#pragma once
/// Base of every scene's scope component; a child of the root scope that lives as long as its scene.

#include "platform/di/LifetimeScope.h"

namespace foundation {

class SceneScope : public platform::LifetimeScope {
 protected:
  SceneScope() = default;
};

}  // namespace foundation
