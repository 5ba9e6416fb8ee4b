#pragma once
/// A disposable that runs one action once.

#include <functional>
#include <utility>

#include "platform/core/Disposable.h"

namespace gameplay {

class DisposableAction : public platform::IDisposable {
 public:
  DisposableAction() = default;
  explicit DisposableAction(std::function<void()> action) : Action(std::move(action)) {}

  /// Runs the action when set, then forgets it, so a second call does nothing.
  void Dispose() override {
    auto action = std::move(Action);
    Action = nullptr;
    if (action) action();
  }

  std::function<void()> Action;
};

}  // namespace gameplay
