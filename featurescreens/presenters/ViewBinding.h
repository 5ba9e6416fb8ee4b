#pragma once
/// Helpers the stock presenters share to bind their views' fields.

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/engine/Ref.h"
#include "platform/ui/Selectable.h"

namespace featurescreens {

/// Adds `action` to the button's clicks; a button the view template leaves unset is skipped.
inline void OnClick(const platform::Ref<platform::Button>& button, std::function<void()> action) {
  if (button) button->onClick().Add(std::move(action));
}

/// The field a presenter cannot work without; a std::logic_error naming the view and the field when unset.
template <class T>
T& Required(const platform::Ref<T>& ref, const char* view, const char* field) {
  if (!ref) throw std::logic_error(std::string(view) + ": '" + field + "' is not set in the view template");
  return *ref;
}

}  // namespace featurescreens
