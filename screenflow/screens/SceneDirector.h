#pragma once
/// The holder of the current scene name, which prefixes every screen id.

#include <memory>
#include <string>
#include <typeinfo>

#include "platform/di/TypeRegistry.h"

namespace foundation {
class SignalBus;
class IGameAssets;
}  // namespace foundation

namespace screenflow {

class SceneDirector {
 public:
  SceneDirector(std::shared_ptr<foundation::SignalBus> signalBus, std::shared_ptr<foundation::IGameAssets> gameAssets)
      : signalBus(std::move(signalBus)), GameAssets(std::move(gameAssets)) {}

  /// The scene the game is in or is loading; empty until the loading screen first sets it.
  static std::string& CurrentSceneName();

  std::shared_ptr<foundation::SignalBus> signalBus;
  std::shared_ptr<foundation::IGameAssets> GameAssets;
};

/// The simple name of a type: its registered name, else its C++ name without namespaces and templates.
std::string SimpleTypeName(const std::type_info& type);

class ScreenHelper {
 public:
  /// Current scene name, "/", the simple name of T.
  template <class T>
  static std::string GetScreenId() {
    return SceneDirector::CurrentSceneName() + "/" + SimpleTypeName(typeid(T));
  }
};

}  // namespace screenflow
