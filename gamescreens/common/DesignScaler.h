#pragma once
/// Fits a view drawn for the portrait 1080 x 1920 design to the screen: the view's rect becomes the screen
/// in design units (wider or taller than the design at other aspects, never smaller on either side) and
/// is scaled to it, so children anchored to its edges hold at every aspect. It sits on the view's frame
/// object, a child of the view, so the view's own scale stays free for its open and close animations.

#include "platform/core/Math.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Selectable.h"

namespace platform {
class ComponentRegistry;
}

namespace gamescreens {

class DesignScaler : public platform::Behaviour {
 public:
  platform::Vector2 designSize{1080, 1920};
  /// Fits now; also runs every frame so a resized window follows.
  void Fit();
  static void Register(platform::ComponentRegistry& registry);

 protected:
  void Awake() override;
  void LateUpdate() override { Fit(); }
};

/// Shows `onObject` while the toggle is on and `offObject` while it is off.
class ToggleSwitchLook : public platform::Behaviour {
 public:
  platform::Ref<platform::Toggle> toggle;
  platform::Ref<platform::GameObject> onObject;
  platform::Ref<platform::GameObject> offObject;
  static void Register(platform::ComponentRegistry& registry);

 protected:
  void Start() override { Apply(); }
  void LateUpdate() override { Apply(); }

 private:
  void Apply();
};

}  // namespace gamescreens
