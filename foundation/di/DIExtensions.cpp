/*
 * Finds the loaded scene's scope and resolves its dependency container, keeping the scope in a
 * function-local static between calls.
 */
#include "foundation/di/DIExtensions.h"

#include "platform/engine/GameObject.h"

namespace foundation {

platform::Ref<SceneScope>& DIExtensions::CurrentSceneContext() {
  static platform::Ref<SceneScope> current;
  return current;
}

std::shared_ptr<IDependencyContainer> DIExtensions::GetCurrentContainer() {
  auto& current = CurrentSceneContext();
  // Each test guards the next: the reference, its game object, then the destroyed flag. A failed
  // search leaves null here, so the next call searches again.
  if (!current || !current->gameObject() || current->gameObject()->isDestroyed())
    current = platform::Ref<SceneScope>(platform::Object::FindObjectOfType<SceneScope>(true));
  SceneScope* scope = current.get();
  if (!scope)
    throw platform::ContainerError(
        "DIExtensions.GetCurrentContainer: no scene scope is loaded; call it from code that runs inside a scene");
  return scope->GetContainer()->Resolve<IDependencyContainer>();
}

}  // namespace foundation
