#pragma once
/// An extra argument for constructor injection: matches a parameter whose type its value is an instance of.

#include <memory>
#include <string_view>
#include <typeinfo>

#include "platform/di/Container.h"

namespace foundation {

/// A type-erased object with its run-time type, as callers pass extra arguments.
struct Argument {
  Argument() = default;
  Argument(std::nullptr_t) {}
  template <class T>
  Argument(std::shared_ptr<T> object) {
    if (!object) return;
    if constexpr (std::is_polymorphic_v<T>) {
      // Keep the object as its run-time type, so it matches every base and interface it has.
      type = platform::TypeId(typeid(*object));
      value = std::shared_ptr<void>(object, const_cast<void*>(dynamic_cast<const void*>(object.get())));
    } else {
      type = platform::TypeId::Of<T>();
      value = std::const_pointer_cast<std::remove_const_t<T>>(object);
    }
  }
  std::shared_ptr<void> value;
  platform::TypeId type;
};

class Parameter : public platform::IInjectParameter {
 public:
  explicit Parameter(Argument value, const platform::TypeRegistry& registry = platform::TypeRegistry::Instance())
      : value_(std::move(value)), registry_(&registry) {}

  /// True when the value is an instance of `parameterType`; the name is ignored; an empty value never matches.
  bool Match(platform::TypeId parameterType, std::string_view parameterName) const override;
  /// The value as `parameterType`.
  std::shared_ptr<void> GetValue(const platform::Container& resolver, platform::TypeId parameterType) const override;

  [[nodiscard]] const Argument& Value() const { return value_; }

 private:
  Argument value_;
  const platform::TypeRegistry* registry_;
};

}  // namespace foundation
