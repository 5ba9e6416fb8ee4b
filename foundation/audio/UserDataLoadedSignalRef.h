#pragma once
/// Where AudioService finds UserDataLoadedSignal (declared with the foundation's signals).

#if __has_include("foundation/signals/UserDataLoadedSignal.h")
#include "foundation/signals/UserDataLoadedSignal.h"
#elif __has_include("foundation/signals/FoundationSignals.h")
#include "foundation/signals/FoundationSignals.h"
#else
namespace foundation {
/// All saved data is loaded. Stand-in until the signals' own header exists.
struct UserDataLoadedSignal {};
}  // namespace foundation
#endif
