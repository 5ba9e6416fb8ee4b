#pragma once
/// Component shortcuts for scene objects, and the cached component lookup the game's components use.

#include <functional>
#include <memory>
#include <type_traits>

#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"
#include "platform/ui/RectTransform.h"

namespace gameplay {

struct EngineUtils {
  /// The field when it passes `check` (without one: when it holds a live component); otherwise the field
  /// becomes `initial()` when that gives something, else the component of type T on `component`'s object.
  template <class T>
  static T* GOS(const platform::Component* component, platform::Ref<T>& field, const std::function<T*()>& initial = {},
                const std::function<bool(T*)>& check = {}) {
    T* current = field.get();
    if (check ? check(current) : current != nullptr) return current;
    T* made = initial ? initial() : nullptr;
    if (!made && component) made = component->GetComponent<T>();
    field = platform::Ref<T>(made);
    return field.get();
  }

  /// The field when it passes `check` (without one: a live handle, a set pointer, or any other value that
  /// converts to true); otherwise the field becomes `initial()`.
  template <class V>
  static V& GOS(V& field, const std::function<V()>& initial, const std::function<bool(const V&)>& check = {}) {
    if (check ? check(field) : IsSet(field)) return field;
    field = initial();
    return field;
  }

  /// The component's transform as a rect transform; null for a plain transform.
  static platform::RectTransform* RectTransform(const platform::Component& c) {
    return c.GetComponent<platform::RectTransform>();
  }
  /// Places the rect transform and its whole subtree at once, without waiting for the next read.
  static void ForceRebuildLayoutImmediate(platform::RectTransform* rect) {
    platform::LayoutRebuilder::ForceRebuildLayoutImmediate(rect);
  }
  /// The parent of the component's transform.
  static platform::Transform* Parent(const platform::Component& c) { return c.transform()->parent(); }
  /// Calls `action` with every direct child transform, in child order.
  static void ForChildren(platform::Transform& t, const std::function<void(platform::Transform*)>& action) {
    for (auto* child : t.children()) action(child);
  }
  /// Destroys every direct child's object (at the end of the frame).
  static void ClearChildren(const platform::Component& c) {
    for (auto* child : c.transform()->children()) platform::Object::Destroy(child->gameObject());
  }

 private:
  template <class V>
  static bool IsSet(const V& v) {
    if constexpr (requires { v.get(); })
      return v.get() != nullptr;
    else if constexpr (std::is_pointer_v<V>)
      return v != nullptr;
    else if constexpr (std::is_constructible_v<bool, V>)
      return static_cast<bool>(v);
    else
      return true;
  }
};

}  // namespace gameplay
