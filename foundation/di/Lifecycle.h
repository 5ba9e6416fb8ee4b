#pragma once
/// The foundation's lifecycle steps of services, driven per scope by `ContainerAdapter`.

#include "platform/di/AutoInterfaces.h"

namespace foundation {

/// Initialised once, at its scope's start, after the scope's container is built.
class IInitializable {
 public:
  virtual ~IInitializable() = default;
  virtual void Initialize() = 0;
};

/// Ticked every frame, in the frame's update step.
class ITickable {
 public:
  virtual ~ITickable() = default;
  virtual void Tick() = 0;
};

/// Ticked every frame, after all updates.
class ILateTickable {
 public:
  virtual ~ILateTickable() = default;
  virtual void LateTick() = 0;
};

/// Ticked every fixed physics step.
class IFixedTickable {
 public:
  virtual ~IFixedTickable() = default;
  virtual void FixedTick() = 0;
};

/// Called once, when its scope is disposed.
class ILateDisposable {
 public:
  virtual ~ILateDisposable() = default;
  virtual void LateDispose() = 0;
};

/// The type registry binds these on every class it registers that derives from them (found by
/// argument-dependent lookup; see platform/di/AutoInterfaces.h).
platform::InterfaceList<IInitializable, ITickable, ILateTickable, IFixedTickable, ILateDisposable> AutoBoundInterfaces(
    const volatile void*);

}  // namespace foundation
