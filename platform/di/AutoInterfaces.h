#pragma once
/// Interfaces the type registry binds on every class that derives from them, so a registration cannot
/// forget one (a forgotten lifecycle interface would silently drop its call).
///
/// The registry binds the container's own (`IDisposable` and the entry points) itself. A layer that owns
/// more such interfaces declares, in the namespace of those interfaces, one function found by
/// argument-dependent lookup for every class that derives from any of its types:
///
///     platform::InterfaceList<IInitializable, ITickable> AutoBoundInterfaces(const volatile void*);
///
/// Only the return type is used; the function needs no definition. One such function per namespace.

namespace platform {

template <class... I>
struct InterfaceList {};

}  // namespace platform
