#pragma once
/// The one route of pointer events: the engine's input queue (mouse, touch, scripted pointers) goes to
/// the current UI event system first; what the UI does not take goes to the world (WorldPointer), where
/// the topmost 2D collider under a press keeps the drags and the release.

#include <functional>

#include "platform/engine/Input.h"

namespace platform {

class PointerInput {
 public:
  /// Subscribes the route to InputEvents and the per-frame drag delivery to the EarlyUpdate point. Idempotent;
  /// after an engine reset it subscribes again by itself. The event system calls it when enabled.
  static void Install();
  static bool installed();
  /// Routes one event now, as the input queue does: UI first, then the world.
  static void Dispatch(const PointerEvent& e);

  /// A full-screen layer above the game (a simulated ad's card): while one is set it hears every pointer
  /// event first and nothing behind it, UI or world, hears a press; releases still reach the world, so a
  /// press held from before it came up ends. An empty function clears it; an engine reset clears it too.
  using Overlay = std::function<void(const PointerEvent&)>;
  static void SetOverlay(Overlay overlay);
};

}  // namespace platform
