#pragma once
/// Registers the one concrete implementation of a type that the program defines.

#include "foundation/utils/Reflection.h"
#include "platform/di/Container.h"

namespace foundation {

class ContainerUtils {
 public:
  /// Registers under the key `T` the first concrete type assignable to `T` other than `T` itself in
  /// discovery order, else `T` (when concrete). Throws `InvalidOperationException` when there is none.
  template <class T>
  static platform::RegistrationBuilder RegisterFromDerivedType(
      platform::ContainerBuilder& builder, platform::Lifetime lifetime = platform::Lifetime::Singleton) {
    return RegisterFromDerivedType(builder, platform::TypeId::Of<T>(), lifetime);
  }
  static platform::RegistrationBuilder RegisterFromDerivedType(platform::ContainerBuilder& builder,
                                                               platform::TypeId type, platform::Lifetime lifetime);
};

}  // namespace foundation
