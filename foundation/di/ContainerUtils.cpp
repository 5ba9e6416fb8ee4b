/*
 * Chooses one implementation of a type from the builder's registry and registers it under that
 * type's key.
 */
#include "foundation/di/ContainerUtils.h"

#include <algorithm>

namespace foundation {

platform::RegistrationBuilder ContainerUtils::RegisterFromDerivedType(platform::ContainerBuilder& builder,
                                                                      platform::TypeId type,
                                                                      platform::Lifetime lifetime) {
  auto candidates = ReflectionExtensions::GetDerivedTypes(type, builder.Registry());
  // Moves the type itself behind its derived types and keeps their discovery order: [T, A, B]
  // becomes [A, B, T], and A wins.
  std::stable_partition(candidates.begin(), candidates.end(),
                        [type](const platform::TypeInfo* t) { return !(t->id == type); });
  if (candidates.empty()) throw InvalidOperationException("Sequence contains no elements");
  return builder.Register(candidates.front()->id, lifetime).As(type);
}

}  // namespace foundation
