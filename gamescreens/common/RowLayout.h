#pragma once
/// A row that places its active children left to right, centred, with fixed spacing; the home screen's
/// level requirement row is rebuilt through it after its texts and icons change.

#include "platform/engine/Component.h"

namespace platform {
class ComponentRegistry;
}

namespace gamescreens {

class HorizontalLayoutGroup : public platform::Behaviour {
 public:
  float spacing = 16;
  /// Places the active children now.
  void RebuildLayout();
  static void Register(platform::ComponentRegistry& registry);

 protected:
  void Start() override { RebuildLayout(); }
};

}  // namespace gamescreens
