#pragma once
/// Immediate-mode labels: components add a drawer while they are shown; each GUI pass (the render backend's,
/// or a test's) calls the drawers in order and draws the labels they return. Headless, the labels are the output.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/ui/Graphic.h"

namespace foundation {

struct GuiLabel {
  platform::Rect rect;
  std::string text;
  int fontSize = 0;
  platform::Color color;
  platform::TextAnchor alignment = platform::TextAnchor::UpperLeft;
};

class ImmediateGui {
 public:
  using Drawer = std::function<void(std::vector<GuiLabel>&)>;
  using Id = std::uint64_t;

  static Id AddDrawer(Drawer drawer);
  static void RemoveDrawer(Id id);
  /// Runs one GUI pass: every drawer in the order added (from a snapshot, so a drawer may remove itself).
  static std::vector<GuiLabel> Draw();
};

}  // namespace foundation
