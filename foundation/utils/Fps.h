#pragma once
/// The frame-time overlay.

#include "foundation/utils/ImmediateGui.h"
#include "platform/core/Math.h"
#include "platform/engine/Component.h"

namespace foundation {

/// A debugging overlay of the smoothed frame time and rate, top-left. Hides its object when it starts.
class Fps : public platform::Behaviour {
 public:
  float deltaTime = 0;
  platform::Color c{1, 0, 0, 1};

  /// The label this overlay draws now (what `OnGUI` adds).
  [[nodiscard]] GuiLabel Label() const;

 protected:
  void Start() override;
  void Update() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  ImmediateGui::Id drawer_ = 0;
};

}  // namespace foundation
