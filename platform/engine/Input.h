#pragma once
/// Pointer input as a queue: backends (window, automated play, tests) enqueue events; the frame loop
/// delivers them to listeners in its input phase, after Initialization and before EarlyUpdate.

#include <vector>

#include "platform/core/Math.h"
#include "platform/engine/Event.h"

namespace platform {

enum class PointerPhase { Down, Move, Up, Cancel };

struct PointerEvent {
  int pointerId = 0;
  PointerPhase phase = PointerPhase::Down;
  /// Screen pixels, origin bottom-left.
  Vector2 position;
};

class InputEvents {
 public:
  static InputEvents& Instance() {
    static InputEvents e;
    return e;
  }
  void Enqueue(const PointerEvent& e) { queue_.push_back(e); }
  /// Called once per event, in order, during the frame's input phase.
  Event<const PointerEvent&>& pointer() { return pointer_; }
  /// Events enqueued while delivering wait for the next frame.
  void Deliver() {
    auto batch = std::move(queue_);
    queue_.clear();
    for (auto& e : batch) pointer_.Invoke(e);
  }
  std::size_t pending() const { return queue_.size(); }
  void Clear() {
    queue_.clear();
    pointer_.Clear();
  }

 private:
  std::vector<PointerEvent> queue_;
  Event<const PointerEvent&> pointer_;
};

}  // namespace platform
