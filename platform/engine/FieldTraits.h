/*
 * Turns one JSON value into one typed component field. Each specialization has a static Read that
 * checks the JSON kind and reports a misfit by returning false; the bodies here assign the output
 * only once the value has been accepted. Vectors, colours and rectangles pass through
 * detail::ReadFloats, while references and templates are looked up through the FieldContext. Types
 * that can point at scene objects also provide Remap, which redirects them through an ObjectRemap,
 * and the vector specialization forwards both operations to its elements.
 */
#pragma once
/// How the built-in field types are read from template JSON and remapped by a live copy.

#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/Math.h"
#include "platform/engine/Component.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Template.h"

namespace platform {

namespace detail {
// Callers pass n key names in component order and an array with room for n floats, already filled
// with starting values.
bool ReadFloats(const nlohmann::json& v, float* out, int n, const char* const* keys);
}

template <>
struct FieldTraits<bool> {
  static bool Read(const nlohmann::json& v, bool& out, const FieldContext&) {
    if (!v.is_boolean()) return false;
    out = v.get<bool>();
    return true;
  }
};
// std::is_integral_v also holds for bool, so bool is excluded here and keeps its own rule of
// accepting only true and false.
template <class V>
struct FieldTraits<V, std::enable_if_t<std::is_integral_v<V> && !std::is_same_v<V, bool>>> {
  static bool Read(const nlohmann::json& v, V& out, const FieldContext&) {
    // The test looks at how the number is stored, not at its value: 3 passes, but 3.0 is parsed as
    // a float and is refused.
    if (!v.is_number_integer()) return false;
    out = v.get<V>();
    return true;
  }
};
/// Enums are written as their number.
template <class V>
struct FieldTraits<V, std::enable_if_t<std::is_enum_v<V>>> {
  static bool Read(const nlohmann::json& v, V& out, const FieldContext&) {
    if (!v.is_number_integer()) return false;
    // The number is read as the underlying type and then cast, so for an enum {A, B} the JSON
    // value 1 gives B; names such as "B" are refused by the check above.
    out = static_cast<V>(v.get<std::underlying_type_t<V>>());
    return true;
  }
};
template <class V>
struct FieldTraits<V, std::enable_if_t<std::is_floating_point_v<V>>> {
  static bool Read(const nlohmann::json& v, V& out, const FieldContext&) {
    // Integers count as numbers too, so both 2 and 2.5 fit a floating-point field.
    if (!v.is_number()) return false;
    out = v.get<V>();
    return true;
  }
};
template <>
struct FieldTraits<std::string> {
  static bool Read(const nlohmann::json& v, std::string& out, const FieldContext&) {
    if (!v.is_string()) return false;
    out = v.get<std::string>();
    return true;
  }
};
template <>
struct FieldTraits<nlohmann::json> {
  static bool Read(const nlohmann::json& v, nlohmann::json& out, const FieldContext&) {
    // Any value fits, null included, so this Read never fails.
    out = v;
    return true;
  }
};
/// Vectors and colours: [x, y, ...] or {"x": .., "y": ..} (colours: r g b a, alpha defaults to 1).
template <>
struct FieldTraits<Vector2> {
  static bool Read(const nlohmann::json& v, Vector2& out, const FieldContext&) {
    static const char* const k[] = {"x", "y"};
    // Starts from the current components and is copied back only after ReadFloats succeeds, so a
    // refused value leaves the field as it was. The other ReadFloats users below follow the same
    // pattern.
    float f[2] = {out.x, out.y};
    if (!detail::ReadFloats(v, f, 2, k)) return false;
    out = {f[0], f[1]};
    return true;
  }
};
template <>
struct FieldTraits<Vector3> {
  static bool Read(const nlohmann::json& v, Vector3& out, const FieldContext&) {
    static const char* const k[] = {"x", "y", "z"};
    float f[3] = {out.x, out.y, out.z};
    if (!detail::ReadFloats(v, f, 3, k)) return false;
    out = {f[0], f[1], f[2]};
    return true;
  }
};
template <>
struct FieldTraits<Vector4> {
  static bool Read(const nlohmann::json& v, Vector4& out, const FieldContext&) {
    static const char* const k[] = {"x", "y", "z", "w"};
    float f[4] = {out.x, out.y, out.z, out.w};
    if (!detail::ReadFloats(v, f, 4, k)) return false;
    out = {f[0], f[1], f[2], f[3]};
    return true;
  }
};
/// [x, y, z, w], {"x","y","z","w"}, or {"euler": [x, y, z]} in degrees.
template <>
struct FieldTraits<Quaternion> {
  static bool Read(const nlohmann::json& v, Quaternion& out, const FieldContext& ctx);
};
template <>
struct FieldTraits<Color> {
  static bool Read(const nlohmann::json& v, Color& out, const FieldContext&) {
    static const char* const k[] = {"r", "g", "b", "a"};
    // Alpha starts at 1 and not at out.a, so a colour given without alpha becomes opaque whatever
    // the field held before.
    float f[4] = {out.r, out.g, out.b, 1.f};
    // Only r, g and b are requested here, because alpha is optional and is picked up separately
    // below.
    if (!detail::ReadFloats(v, f, 3, k)) return false;
    // The array form takes alpha only from a fourth and last numeric element: [0.2, 0.4, 0.6, 0.5]
    // gives 0.5.
    if (v.is_array() && v.size() == 4 && v[3].is_number()) f[3] = v[3].get<float>();
    if (v.is_object() && v.contains("a") && v["a"].is_number()) f[3] = v["a"].get<float>();
    out = {f[0], f[1], f[2], f[3]};
    return true;
  }
};
/// [r, g, b, a] as 0..255.
template <>
struct FieldTraits<Color32> {
  static bool Read(const nlohmann::json& v, Color32& out, const FieldContext& ctx);
};
/// [x, y, width, height] or {"x","y","width","height"}.
template <>
struct FieldTraits<Rect> {
  static bool Read(const nlohmann::json& v, Rect& out, const FieldContext&) {
    static const char* const k[] = {"x", "y", "width", "height"};
    float f[4] = {out.x, out.y, out.width, out.height};
    if (!detail::ReadFloats(v, f, 4, k)) return false;
    out = {f[0], f[1], f[2], f[3]};
    return true;
  }
};
/// References: null, or {"$ref": "path"} with an optional "component": "<registered type name>".
template <class T>
struct FieldTraits<Ref<T>> {
  static bool Read(const nlohmann::json& v, Ref<T>& out, const FieldContext& ctx) {
    // Null is a valid value that empties the reference, unlike a failed lookup, which returns
    // false and keeps the old one.
    if (v.is_null()) {
      out.Reset();
      return true;
    }
    // GameObject is not a Component, so it has its own lookup; any other T, interfaces included,
    // is found through a component.
    if constexpr (std::is_same_v<T, GameObject>) {
      GameObject* g = ctx.ResolveObject(v);
      if (!g) return false;
      out = Ref<T>(g);
    } else {
      Component* c = ctx.ResolveComponent(v, [](Component* x) { return dynamic_cast<T*>(x) != nullptr; });
      if (!c) return false;
      // The context returns a plain Component pointer, so the cast is repeated to get the T part,
      // which may be an interface unrelated to Component and only reachable by dynamic_cast.
      out = Ref<T>(dynamic_cast<T*>(c));
    }
    return true;
  }
  static void Remap(Ref<T>& r, const ObjectRemap& map) { r = map.Remap(r); }
};
template <>
struct FieldTraits<ObjectTemplatePtr> {
  static bool Read(const nlohmann::json& v, ObjectTemplatePtr& out, const FieldContext& ctx) {
    if (v.is_null()) {
      out.reset();
      return true;
    }
    // The field takes a share in the template's ownership, so the template lives at least as long
    // as the field refers to it.
    auto t = ctx.ResolveTemplate(v);
    if (!t) return false;
    out = std::move(t);
    return true;
  }
};
/// Arrays of any supported type; an element that does not fit fails the whole field.
template <class V>
struct FieldTraits<std::vector<V>> {
  static bool Read(const nlohmann::json& v, std::vector<V>& out, const FieldContext& ctx) {
    if (!v.is_array()) return false;
    // Elements are read into a fresh list, so if the third of five does not fit, the old contents
    // survive untouched. Each element starts from V's default, not from the old element at that
    // index, and an empty array gives an empty list.
    std::vector<V> items(v.size());
    for (std::size_t i = 0; i < v.size(); ++i)
      if (!FieldTraits<V>::Read(v[i], items[i], ctx)) return false;
    out = std::move(items);
    return true;
  }
  static void Remap(std::vector<V>& items, const ObjectRemap& map) {
    // Decided at compile time: for element types without Remap, such as int, the loop is dropped.
    // A nested vector has a Remap of its own, so lists of lists of references are followed to the
    // bottom.
    if constexpr (requires(V & x) { FieldTraits<V>::Remap(x, map); })
      for (auto& x : items) FieldTraits<V>::Remap(x, map);
  }
};

}  // namespace platform
