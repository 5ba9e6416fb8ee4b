/*
 * Tests whether an extra constructor argument fits a parameter and converts it.
 */
#include "foundation/di/Parameter.h"

namespace foundation {

bool Parameter::Match(platform::TypeId parameterType, std::string_view /*parameterName*/) const {
  if (!value_.value) return false;
  return value_.type == parameterType || registry_->IsAssignable(value_.type, parameterType);
}

std::shared_ptr<void> Parameter::GetValue(const platform::Container& resolver, platform::TypeId parameterType) const {
  if (value_.type == parameterType) return value_.value;
  // A base may lie at another address than the whole object, so the erased pointer needs a real
  // cast.
  return resolver.Registry().Cast(value_.value, value_.type, parameterType);
}

}  // namespace foundation
