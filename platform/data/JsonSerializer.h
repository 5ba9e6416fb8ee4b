#pragma once
/// JSON serialisation of registered classes, driven by the type registry's member lists.
///
/// A class is written as an object of its members (base class members first, then its own, by declaration
/// order). Public members are written by their names; `JsonPropertyAttribute` renames a member or includes a
/// non-public one, `JsonIgnoreAttribute` leaves one out. Reading fills an existing instance: members absent
/// from the text keep their values, unknown members are ignored, read-only properties are written but not read.
///
/// Member types need a JSON form: numbers, bool, strings, enums (as numbers), registered classes (as objects),
/// and `std::vector`, `std::map`/`std::unordered_map` (string, integer or enum keys; integer keys as decimal
/// text), `std::optional` (null when empty), `std::shared_ptr` (null when empty) and system-clock time points
/// (ISO 8601 UTC text) and reactive properties (their value) of those. Register a member through
/// `JsonType(builder).Member(...)` so its form is known, or call `JsonCodecs::Ensure<V>()`; a type of your own gets one
/// with `JsonCodecs::Register<V>`.
///
/// Polymorphic members: a `std::shared_ptr<Base>` holding a subclass writes "$type" with the subclass's full
/// registered name; reading resolves the tag only against registered types assignable to the declared type.
/// A member that refers back to an object being written is left out (reference loops are not followed).

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <functional>
#include <limits>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <shared_mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/async/Reactive.h"
#include "platform/di/TypeRegistry.h"

namespace platform {

using Json = nlohmann::ordered_json;

/// The name under which a member is written (and read); also includes a non-public member.
struct JsonPropertyAttribute {
  std::string name;
};
/// Leaves a member out of the JSON form.
struct JsonIgnoreAttribute {};

/// A text that is not JSON, or not JSON of the expected shape. The message names the member path.
class JsonReadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
/// A value that has no JSON form (a member type without a codec).
class JsonWriteError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

/// The member tag key for polymorphic values.
inline constexpr const char* kJsonTypeTag = "$type";

class JsonSerializer;

/// Per-call state: the registry and the objects being written (to leave loops out).
struct JsonContext {
  const TypeRegistry* registry;
  std::vector<const void*> writing;
  std::string path;  ///< member path, for error messages
};

/// The JSON form of one C++ type, type-erased over a pointer to a value of that type.
struct JsonCodec {
  std::function<Json(const void* value, JsonContext&)> write;
  /// Fills the value in place from `json`; throws JsonReadError on a wrong shape.
  std::function<void(const Json& json, void* value, JsonContext&)> read;
  /// The address of the value held by an any of this type.
  std::function<void*(std::any&)> anyAddress;
};

/// Codecs by type. Filled at registration time; read from any thread.
class JsonCodecs {
 public:
  static JsonCodecs& Instance();

  /// Makes the codec of `V` (and of the types it is built from) known.
  template <class V>
  static void Ensure();
  /// A custom JSON form for `V`: `write(const V&)` → Json, `read(const Json&, V&)`.
  template <class V>
  static void Register(std::function<Json(const V&)> write, std::function<void(const Json&, V&)> read);

  [[nodiscard]] const JsonCodec* Find(TypeId type) const;
  void Add(TypeId type, JsonCodec codec, bool replace = false);

  /// The built-in codec of `V` (no registration).
  template <class V>
  static JsonCodec Make();

 private:
  JsonCodecs();
  mutable std::shared_mutex mutex_;
  std::unordered_map<TypeId, JsonCodec, TypeIdHash> codecs_;
};

/// Writes and reads registered classes.
class JsonSerializer {
 public:
  explicit JsonSerializer(const TypeRegistry& registry = TypeRegistry::Instance()) : registry_(&registry) {}

  /// The object `instance` (a pointer to `type`) as compact JSON text, members of its run-time class.
  [[nodiscard]] std::string Serialize(TypeId type, const void* instance) const;
  /// The object as its run-time class when that is registered (no type tag for the document itself).
  template <class T>
  [[nodiscard]] std::string Serialize(const T& object) const {
    if constexpr (std::is_polymorphic_v<T>) {
      if (registry_->Find(TypeId(typeid(object))))
        return Serialize(TypeId(typeid(object)), dynamic_cast<const void*>(&object));
    }
    return Serialize(TypeId::Of<T>(), &object);
  }
  [[nodiscard]] Json ToJson(TypeId type, const void* instance) const;

  /// Fills `instance` (a pointer to `type`) from `text`. Throws JsonReadError on text that does not parse or
  /// is not an object; the instance may then be partly filled. JSON null leaves it unchanged and returns false.
  bool Populate(std::string_view text, TypeId type, void* instance) const;
  template <class T>
  bool Populate(std::string_view text, T& into) const {
    if constexpr (std::is_polymorphic_v<T>) {
      if (registry_->Find(TypeId(typeid(into))))
        return Populate(text, TypeId(typeid(into)), dynamic_cast<void*>(&into));
    }
    return Populate(text, TypeId::Of<T>(), &into);
  }
  bool PopulateJson(const Json& json, TypeId type, void* instance) const;

  /// A new default instance of `type` filled from `text`; null when the text is JSON null.
  [[nodiscard]] std::shared_ptr<void> Deserialize(std::string_view text, TypeId type) const;
  template <class T>
  [[nodiscard]] std::shared_ptr<T> Deserialize(std::string_view text) const {
    return std::static_pointer_cast<T>(Deserialize(text, TypeId::Of<T>()));
  }

  [[nodiscard]] const TypeRegistry& Registry() const { return *registry_; }

  // Building blocks for codecs.
  static Json WriteObject(const TypeInfo& type, const void* instance, JsonContext& ctx);
  static void ReadObject(const Json& json, const TypeInfo& type, void* instance, JsonContext& ctx);
  static Json WriteValue(TypeId declared, const void* value, JsonContext& ctx);
  static void ReadValue(const Json& json, TypeId declared, void* value, JsonContext& ctx);
  /// The registered type that a "$type" tag names, assignable to `declared`; throws JsonReadError otherwise.
  static const TypeInfo& ResolveTag(const std::string& tag, TypeId declared, JsonContext& ctx);
  [[noreturn]] static void Fail(const JsonContext& ctx, const std::string& what);

 private:
  const TypeRegistry* registry_;
};

/// ISO 8601 UTC text of a system-clock time with 100 ns digits, e.g. "2024-03-05T07:08:09.1234567Z", and back.
std::string FormatUtc(std::chrono::system_clock::time_point time);
std::optional<std::chrono::system_clock::time_point> ParseUtc(std::string_view text);

namespace json_detail {

template <class T>
struct IsVector : std::false_type {};
template <class E, class A>
struct IsVector<std::vector<E, A>> : std::true_type {};
template <class T>
struct IsList : std::false_type {};
template <class E, class A>
struct IsList<std::list<E, A>> : std::true_type {};
template <class T>
struct IsMap : std::false_type {};
template <class K, class V, class C, class A>
struct IsMap<std::map<K, V, C, A>> : std::true_type {};
template <class K, class V, class H, class E, class A>
struct IsMap<std::unordered_map<K, V, H, E, A>> : std::true_type {};
template <class T>
struct IsOptional : std::false_type {};
template <class V>
struct IsOptional<std::optional<V>> : std::true_type {};
template <class T>
struct IsShared : std::false_type {};
template <class V>
struct IsShared<std::shared_ptr<V>> : std::true_type {};
template <class T>
struct IsTimePoint : std::false_type {};
template <class D>
struct IsTimePoint<std::chrono::time_point<std::chrono::system_clock, D>> : std::true_type {};

template <class T>
struct IsReactive : std::false_type {};
template <class V>
struct IsReactive<ReactiveProperty<V>> : std::true_type {};
template <class T>
struct ReactiveValue;
template <class V>
struct ReactiveValue<ReactiveProperty<V>> {
  using type = V;
};

template <class K>
std::string KeyText(const K& key) {
  if constexpr (std::is_same_v<K, std::string>)
    return key;
  else if constexpr (std::is_enum_v<K>)
    return std::to_string(static_cast<std::underlying_type_t<K>>(key));
  else {
    static_assert(std::is_integral_v<K>, "map keys must be strings, integers or enums");
    return std::to_string(key);
  }
}

template <class K>
K ParseKey(const std::string& text, JsonContext& ctx) {
  if constexpr (std::is_same_v<K, std::string>) {
    return text;
  } else {
    using N = typename std::conditional_t<std::is_enum_v<K>, std::underlying_type<K>, std::type_identity<K>>::type;
    N n{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (ec != std::errc() || end != text.data() + text.size())
      JsonSerializer::Fail(ctx, "bad map key \"" + text + "\"");
    return static_cast<K>(n);
  }
}

template <class N>
Json WriteNumber(N n) {
  if constexpr (std::is_floating_point_v<N>) {
    if (!std::isfinite(n)) return Json();  // JSON has no NaN or infinity
  }
  return Json(n);
}

template <class N>
void ReadNumber(const Json& json, N& out, JsonContext& ctx) {
  if constexpr (std::is_floating_point_v<N>) {
    if (json.is_null()) {
      out = std::numeric_limits<N>::quiet_NaN();
      return;
    }
    if (!json.is_number()) JsonSerializer::Fail(ctx, "expected a number");
    out = json.get<N>();
  } else {
    if (json.is_number_integer()) {
      if (json.is_number_unsigned()) {
        auto v = json.get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(std::numeric_limits<N>::max()))
          JsonSerializer::Fail(ctx, "number out of range");
        out = static_cast<N>(v);
      } else {
        auto v = json.get<std::int64_t>();
        if constexpr (std::is_signed_v<N>) {
          if (v < static_cast<std::int64_t>(std::numeric_limits<N>::min()) ||
              v > static_cast<std::int64_t>(std::numeric_limits<N>::max()))
            JsonSerializer::Fail(ctx, "number out of range");
        } else {
          if (v < 0 || static_cast<std::uint64_t>(v) > static_cast<std::uint64_t>(std::numeric_limits<N>::max()))
            JsonSerializer::Fail(ctx, "number out of range");
        }
        out = static_cast<N>(v);
      }
    } else if (json.is_number_float()) {
      double d = json.get<double>();
      if (d != std::floor(d)) JsonSerializer::Fail(ctx, "expected a whole number");
      // The largest value as a double rounds up to 2^digits, which no longer fits: the upper bound is exclusive.
      const double upper = std::ldexp(1.0, std::numeric_limits<N>::digits);
      const double lower = std::is_signed_v<N> ? -upper : 0.0;
      if (!(d >= lower && d < upper)) JsonSerializer::Fail(ctx, "number out of range");
      out = static_cast<N>(d);
    } else {
      JsonSerializer::Fail(ctx, "expected a number");
    }
  }
}

struct PathScope {
  JsonContext& ctx;
  std::size_t size;
  PathScope(JsonContext& c, std::string_view part) : ctx(c), size(c.path.size()) { ctx.path.append(part); }
  ~PathScope() { ctx.path.resize(size); }
};

template <class V>
Json Write(const V& value, JsonContext& ctx);
template <class V>
void Read(const Json& json, V& value, JsonContext& ctx);

template <class V>
Json Write(const V& value, JsonContext& ctx) {
  if constexpr (std::is_same_v<V, bool> || std::is_same_v<V, std::string>) {
    return Json(value);
  } else if constexpr (std::is_enum_v<V>) {
    return Json(static_cast<std::underlying_type_t<V>>(value));
  } else if constexpr (std::is_arithmetic_v<V>) {
    return WriteNumber(value);
  } else if constexpr (IsTimePoint<V>::value) {
    return Json(FormatUtc(std::chrono::time_point_cast<std::chrono::system_clock::duration>(value)));
  } else if constexpr (IsReactive<V>::value) {
    return Write(value.Value(), ctx);
  } else if constexpr (IsVector<V>::value || IsList<V>::value) {
    Json array = Json::array();
    std::size_t i = 0;
    for (const auto& element : value) {
      PathScope scope(ctx, "[" + std::to_string(i++) + "]");
      Json j = Write(element, ctx);
      if (!j.is_discarded()) array.push_back(std::move(j));
    }
    return array;
  } else if constexpr (IsMap<V>::value) {
    Json object = Json::object();
    for (const auto& [key, element] : value) {
      std::string text = KeyText(key);
      PathScope scope(ctx, "." + text);
      Json j = Write(element, ctx);
      if (!j.is_discarded()) object[text] = std::move(j);
    }
    return object;
  } else if constexpr (IsOptional<V>::value) {
    return value ? Write(*value, ctx) : Json();
  } else if constexpr (IsShared<V>::value) {
    using E = typename V::element_type;
    if (!value) return Json();
    if constexpr (std::is_class_v<E> && !IsVector<E>::value && !IsMap<E>::value && !std::is_same_v<E, std::string>) {
      if (const TypeInfo* declared = ctx.registry->Find<E>()) {
        const TypeInfo* runtime = declared;
        const void* address = value.get();
        if constexpr (std::is_polymorphic_v<E>) {
          if (const TypeInfo* actual = ctx.registry->Find(TypeId(typeid(*value)))) {
            runtime = actual;
            address = dynamic_cast<const void*>(value.get());
          }
        }
        for (const void* open : ctx.writing)
          if (open == address) return Json(Json::value_t::discarded);  // a loop: leave it out
        Json object = JsonSerializer::WriteObject(*runtime, address, ctx);
        if (!(runtime->id == declared->id)) {
          Json tagged = Json::object();
          tagged[kJsonTypeTag] = runtime->FullName();
          for (auto it = object.begin(); it != object.end(); ++it) tagged[it.key()] = std::move(it.value());
          return tagged;
        }
        return object;
      }
    }
    return Write(*value, ctx);
  } else {
    static_assert(std::is_class_v<V>, "no JSON form for this type");
    return JsonSerializer::WriteValue(TypeId::Of<V>(), &value, ctx);
  }
}

template <class V>
void Read(const Json& json, V& value, JsonContext& ctx) {
  if constexpr (std::is_same_v<V, bool>) {
    if (!json.is_boolean()) JsonSerializer::Fail(ctx, "expected true or false");
    value = json.get<bool>();
  } else if constexpr (std::is_same_v<V, std::string>) {
    if (json.is_null()) {
      value.clear();
      return;
    }
    if (!json.is_string()) JsonSerializer::Fail(ctx, "expected a text");
    value = json.get<std::string>();
  } else if constexpr (std::is_enum_v<V>) {
    std::underlying_type_t<V> n{};
    ReadNumber(json, n, ctx);
    value = static_cast<V>(n);
  } else if constexpr (std::is_arithmetic_v<V>) {
    ReadNumber(json, value, ctx);
  } else if constexpr (IsTimePoint<V>::value) {
    if (!json.is_string()) JsonSerializer::Fail(ctx, "expected a date text");
    auto t = ParseUtc(json.get_ref<const std::string&>());
    if (!t) JsonSerializer::Fail(ctx, "bad date \"" + json.get<std::string>() + "\"");
    value = std::chrono::time_point_cast<typename V::duration>(*t);
  } else if constexpr (IsReactive<V>::value) {
    // Observers hear a loaded value like any other change.
    auto current = value.Value();
    Read(json, current, ctx);
    value.SetValue(std::move(current));
  } else if constexpr (IsVector<V>::value || IsList<V>::value) {
    if (json.is_null()) return;
    if (!json.is_array()) JsonSerializer::Fail(ctx, "expected an array");
    // The stored list replaces the constructor's: appending would grow a defaulted list at every load.
    V result;
    std::size_t i = 0;
    for (const auto& element : json) {
      PathScope scope(ctx, "[" + std::to_string(i++) + "]");
      typename V::value_type item{};
      Read(element, item, ctx);
      result.push_back(std::move(item));
    }
    value = std::move(result);
  } else if constexpr (IsMap<V>::value) {
    if (json.is_null()) return;
    if (!json.is_object()) JsonSerializer::Fail(ctx, "expected an object");
    for (const auto& [text, element] : json.items()) {
      PathScope scope(ctx, "." + text);
      auto key = ParseKey<typename V::key_type>(text, ctx);
      typename V::mapped_type item{};
      Read(element, item, ctx);
      value.insert_or_assign(std::move(key), std::move(item));
    }
  } else if constexpr (IsOptional<V>::value) {
    if (json.is_null()) {
      value.reset();
      return;
    }
    if (!value) value.emplace();
    Read(json, *value, ctx);
  } else if constexpr (IsShared<V>::value) {
    using E = typename V::element_type;
    if (json.is_null()) {
      value.reset();
      return;
    }
    if constexpr (std::is_class_v<E> && !IsVector<E>::value && !IsMap<E>::value && !std::is_same_v<E, std::string>) {
      if (const TypeInfo* declared = ctx.registry->Find<E>()) {
        if (!json.is_object()) JsonSerializer::Fail(ctx, "expected an object");
        const TypeInfo* target = declared;
        if (auto tag = json.find(kJsonTypeTag); tag != json.end()) {
          if (!tag->is_string()) JsonSerializer::Fail(ctx, "type tag is not a text");
          target = &JsonSerializer::ResolveTag(tag->get<std::string>(), declared->id, ctx);
        }
        if (value) {
          const TypeInfo* current = declared;
          void* address = value.get();
          if constexpr (std::is_polymorphic_v<E>) {
            if (const TypeInfo* actual = ctx.registry->Find(TypeId(typeid(*value)))) {
              current = actual;
              address = dynamic_cast<void*>(value.get());
            }
          }
          if (current->id == target->id) {
            // Fill the object the constructor made, in place.
            JsonSerializer::ReadObject(json, *target, address, ctx);
            return;
          }
        }
        if (!target->createDefault)
          JsonSerializer::Fail(ctx, target->name + " cannot be made (abstract or no default constructor)");
        std::shared_ptr<void> made = target->createDefault();
        JsonSerializer::ReadObject(json, *target, made.get(), ctx);
        value = std::static_pointer_cast<E>(ctx.registry->Cast(made, target->id, declared->id));
        return;
      }
    }
    if constexpr (std::is_default_constructible_v<E> && !std::is_abstract_v<E>) {
      if (!value) value = std::make_shared<E>();
      Read(json, *value, ctx);
    } else {
      JsonSerializer::Fail(ctx, "cannot make a value of this type");
    }
  } else {
    static_assert(std::is_class_v<V>, "no JSON form for this type");
    JsonSerializer::ReadValue(json, TypeId::Of<V>(), &value, ctx);
  }
}

template <class V>
void EnsureParts() {
  if constexpr (IsVector<V>::value || IsList<V>::value || IsOptional<V>::value) {
    JsonCodecs::Ensure<typename V::value_type>();
  } else if constexpr (IsMap<V>::value) {
    JsonCodecs::Ensure<typename V::mapped_type>();
  } else if constexpr (IsShared<V>::value) {
    JsonCodecs::Ensure<typename V::element_type>();
  } else if constexpr (IsReactive<V>::value) {
    JsonCodecs::Ensure<typename ReactiveValue<V>::type>();
  }
}

template <class V>
constexpr bool HasBuiltInForm() {
  return std::is_arithmetic_v<V> || std::is_enum_v<V> || std::is_same_v<V, std::string> || IsTimePoint<V>::value ||
         IsReactive<V>::value || IsVector<V>::value || IsList<V>::value || IsMap<V>::value || IsOptional<V>::value ||
         IsShared<V>::value;
}

}  // namespace json_detail

template <class V>
void JsonCodecs::Ensure() {
  using T = std::remove_cvref_t<V>;
  if constexpr (json_detail::HasBuiltInForm<T>()) {
    if (Instance().Find(TypeId::Of<T>())) return;
    Instance().Add(TypeId::Of<T>(), Make<T>());
    json_detail::EnsureParts<T>();
  }
  // Registered classes need no codec: their members are found through the registry when used.
}

template <class V>
JsonCodec JsonCodecs::Make() {
  JsonCodec codec;
  codec.write = [](const void* value, JsonContext& ctx) {
    return json_detail::Write(*static_cast<const V*>(value), ctx);
  };
  codec.read = [](const Json& json, void* value, JsonContext& ctx) {
    json_detail::Read(json, *static_cast<V*>(value), ctx);
  };
  codec.anyAddress = [](std::any& any) -> void* { return std::any_cast<V>(&any); };
  return codec;
}

template <class V>
void JsonCodecs::Register(std::function<Json(const V&)> write, std::function<void(const Json&, V&)> read) {
  JsonCodec codec;
  codec.write = [write = std::move(write)](const void* value, JsonContext&) {
    return write(*static_cast<const V*>(value));
  };
  codec.read = [read = std::move(read)](const Json& json, void* value, JsonContext&) {
    read(json, *static_cast<V*>(value));
  };
  codec.anyAddress = [](std::any& any) -> void* { return std::any_cast<V>(&any); };
  Instance().Add(TypeId::Of<V>(), std::move(codec), true);
}

/// Registers members in the type registry and makes their JSON forms known in one go:
/// `JsonType(registry.Register<x::Foo>()).Member("Level", &Foo::Level).Property<int>(...)`.
template <class T>
class JsonType {
 public:
  explicit JsonType(TypeBuilder<T> builder) : builder_(std::move(builder)) {}

  template <class V, class C>
  JsonType& Member(std::string name, V C::*field) {
    JsonCodecs::Ensure<V>();
    builder_.Member(std::move(name), field);
    return *this;
  }
  template <class V, class G, class S>
  JsonType& Property(std::string name, G getter, S setter) {
    JsonCodecs::Ensure<V>();
    builder_.template Property<V>(std::move(name), getter, setter);
    return *this;
  }
  template <class V, class G>
  JsonType& Property(std::string name, G getter) {
    JsonCodecs::Ensure<V>();
    builder_.template Property<V>(std::move(name), getter);
    return *this;
  }
  /// Saved under `jsonName` (and included when non-public).
  JsonType& Named(std::string jsonName) {
    builder_.MemberAttribute(JsonPropertyAttribute{std::move(jsonName)});
    return *this;
  }
  JsonType& Ignored() {
    builder_.MemberAttribute(JsonIgnoreAttribute{});
    return *this;
  }
  JsonType& NonPublic() {
    builder_.NonPublic();
    return *this;
  }
  TypeBuilder<T>& Builder() { return builder_; }

 private:
  TypeBuilder<T> builder_;
};

}  // namespace platform
