#pragma once
/// Where a button of the real screens is on the screen, found by its object's name: what the scripted player
/// taps, so its presses go through the same pointer route as a mouse's.

#include <optional>
#include <string>

#include "platform/core/Math.h"

namespace platform {
class GameObject;
}

namespace platform {
class Selectable;
}

namespace app {

/// The centre of `control` when a player could press it now (active, interactable, not faded out, on screen).
std::optional<platform::Vector2> PressPoint(const platform::Selectable& control);

/// True when an object of `obj`'s parents is named `view` (a view loaded from its template is named after it
/// with "(Clone)").
bool IsUnderView(const platform::GameObject* obj, const std::string& view);

/// The centre (screen pixels, origin bottom-left) of the first button named `name` that a player could press
/// now: active, interactable, not faded out, and under an object named `underView` when that is given.
std::optional<platform::Vector2> FindPressableButton(const std::string& name, const std::string& underView = "");

}  // namespace app
