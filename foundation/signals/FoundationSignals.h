#pragma once
/// Signals of the foundation's own events.

namespace foundation {

/// All saved data is loaded and bound to the live instances. Declared by the foundation installer.
struct UserDataLoadedSignal {};

}  // namespace foundation
