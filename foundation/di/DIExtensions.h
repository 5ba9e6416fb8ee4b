#pragma once
/// How components that the engine creates reach the container of the current scene.

#include <memory>

#include "foundation/di/IDependencyContainer.h"
#include "foundation/di/SceneScope.h"
#include "platform/engine/Ref.h"

namespace foundation {

class DIExtensions {
 public:
  /// The scene scope found last; searched again only once it is gone.
  static platform::Ref<SceneScope>& CurrentSceneContext();

  /// The `IDependencyContainer` of the current scene's scope. Throws `platform::ContainerError` when no
  /// scene scope is loaded.
  static std::shared_ptr<IDependencyContainer> GetCurrentContainer();
  /// The same; the receiver is ignored.
  template <class T>
  static std::shared_ptr<IDependencyContainer> GetCurrentContainer(const T& /*receiver*/) {
    return GetCurrentContainer();
  }
};

}  // namespace foundation
