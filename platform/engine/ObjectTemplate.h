#pragma once
/// Object templates (one JSON format for scenes, views, pictures, effects, cells; see docs/template-format.md)
/// and the registry of component types that templates may name.

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/TypeName.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

namespace platform {

/// An immutable, parsed object tree. Shared: hold it as `ObjectTemplatePtr`; its address is its identity.
class ObjectTemplate {
  struct Passkey {
    explicit Passkey() = default;
  };

 public:
  /// Templates nest objects at most this deep (the top node is depth 1); deeper ones are refused.
  static constexpr int kMaxDepth = 64;
  /// JSON nesting allowed in a template's text: the objects and their children arrays, plus room for fields.
  static constexpr int kMaxJsonDepth = 2 * kMaxDepth + 64;

  /// Checks the tree's shape; throws std::invalid_argument("Template '<source>': <where>: <fault>").
  static ObjectTemplatePtr FromJson(nlohmann::json root, std::string sourceName = "");
  /// Same, from text; broken JSON throws std::invalid_argument too.
  static ObjectTemplatePtr Parse(std::string_view text, std::string sourceName = "");
  /// Null, with an error line naming the file, when it is missing or broken.
  [[nodiscard]] static ObjectTemplatePtr LoadFile(const std::string& path);

  /// Turns a template name used in a field into a template (the asset library installs one).
  using Resolver = std::function<ObjectTemplatePtr(const std::string& name)>;
  static void SetResolver(Resolver resolver);
  static ObjectTemplatePtr Resolve(const std::string& name);

  ObjectTemplate(Passkey, nlohmann::json root, std::string sourceName);

  /// The root object's name.
  const std::string& name() const { return name_; }
  const std::string& sourceName() const { return sourceName_; }
  const nlohmann::json& json() const { return root_; }
  /// The root's local placement as written.
  Vector3 localPosition() const { return localPosition_; }
  Quaternion localRotation() const { return localRotation_; }
  Vector3 localScale() const { return localScale_; }

 private:
  nlohmann::json root_;
  std::string sourceName_;
  std::string name_;
  Vector3 localPosition_;
  Quaternion localRotation_;
  Vector3 localScale_ = Vector3::one();
};

/// Original object -> its copy, while a live tree is copied. References to objects outside the tree stay.
class ObjectRemap {
 public:
  void Add(const Object* original, Object* copy) { map_[original] = copy; }
  /// The copy, or null when `original` is outside the copied tree.
  Object* Find(const Object* original) const {
    auto it = map_.find(original);
    return it == map_.end() ? nullptr : it->second;
  }
  template <class T>
  Ref<T> Remap(const Ref<T>& r) const {
    T* p = r.get();
    if (!p) return r;
    const Object* o;
    if constexpr (std::is_base_of_v<Object, T>)
      o = p;
    else
      o = dynamic_cast<const Object*>(p);
    Object* copy = Find(o);
    if (!copy) return r;
    return Ref<T>(dynamic_cast<T*>(copy));
  }

 private:
  std::unordered_map<const Object*, Object*> map_;
};

/// What a field reader may use while a template is instantiated.
class FieldContext {
 public:
  FieldContext(GameObject* root, std::string templateName) : root_(root), templateName_(std::move(templateName)) {}
  /// {"$ref": "Child/Grandchild"} (a path from the template root; "" is the root) -> the object, or null
  /// with an error line. JSON null -> null without an error.
  GameObject* ResolveObject(const nlohmann::json& value) const;
  /// The referenced object's component that `accepts` takes: the one whose registered type name is
  /// "component" when given, else the first accepted. Null with an error line when there is none.
  Component* ResolveComponent(const nlohmann::json& value, const std::function<bool(Component*)>& accepts) const;
  /// A template name (through ObjectTemplate::Resolve) or an inline object tree.
  ObjectTemplatePtr ResolveTemplate(const nlohmann::json& value) const;
  /// Logs "Template '<name>': <component>.<field>: <message>".
  void Error(const std::string& message) const;
  const std::string& templateName() const { return templateName_; }
  void setLocation(std::string location) { location_ = std::move(location); }
  /// Scene templates have several roots; a path's first part names one of them.
  void addRoot(GameObject* root) { roots_.push_back(root); }

 private:
  GameObject* root_;
  std::vector<GameObject*> roots_;
  std::string templateName_;
  std::string location_;
};

/// How a field type is read from JSON and remapped when a live tree is copied. Specialise it for your own
/// value types. Read returns false (the field keeps its value) when the JSON does not fit.
template <class V, class Enable = void>
struct FieldTraits;

namespace detail {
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
template <class V>
struct FieldTraits<V, std::enable_if_t<std::is_integral_v<V> && !std::is_same_v<V, bool>>> {
  static bool Read(const nlohmann::json& v, V& out, const FieldContext&) {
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
    out = static_cast<V>(v.get<std::underlying_type_t<V>>());
    return true;
  }
};
template <class V>
struct FieldTraits<V, std::enable_if_t<std::is_floating_point_v<V>>> {
  static bool Read(const nlohmann::json& v, V& out, const FieldContext&) {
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
    out = v;
    return true;
  }
};
/// Vectors and colours: [x, y, ...] or {"x": .., "y": ..} (colours: r g b a, alpha defaults to 1).
template <>
struct FieldTraits<Vector2> {
  static bool Read(const nlohmann::json& v, Vector2& out, const FieldContext&) {
    static const char* const k[] = {"x", "y"};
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
    float f[4] = {out.r, out.g, out.b, 1.f};
    if (!detail::ReadFloats(v, f, 3, k)) return false;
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
    if (v.is_null()) {
      out.Reset();
      return true;
    }
    if constexpr (std::is_same_v<T, GameObject>) {
      GameObject* g = ctx.ResolveObject(v);
      if (!g) return false;
      out = Ref<T>(g);
    } else {
      Component* c = ctx.ResolveComponent(v, [](Component* x) { return dynamic_cast<T*>(x) != nullptr; });
      if (!c) return false;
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
    std::vector<V> items(v.size());
    for (std::size_t i = 0; i < v.size(); ++i)
      if (!FieldTraits<V>::Read(v[i], items[i], ctx)) return false;
    out = std::move(items);
    return true;
  }
  static void Remap(std::vector<V>& items, const ObjectRemap& map) {
    if constexpr (requires(V & x) { FieldTraits<V>::Remap(x, map); })
      for (auto& x : items) FieldTraits<V>::Remap(x, map);
  }
};

/// Reads, copies and remaps one field of a component type: one object per field.
class FieldAccess {
 public:
  virtual ~FieldAccess() = default;
  /// False when the JSON does not fit (the field keeps its value) or the field is not read from templates.
  virtual bool Read(Component& component, const nlohmann::json& value, const FieldContext& ctx) const = 0;
  [[nodiscard]] virtual bool CanRead() const { return true; }
  [[nodiscard]] virtual bool CanCopy() const = 0;
  virtual void Copy(const Component& source, Component& target) const = 0;
  [[nodiscard]] virtual bool CanRemap() const = 0;
  virtual void Remap(Component& component, const ObjectRemap& map) const = 0;
};

/// One field of a component type: read from a template under its name, copied and remapped by a live
/// copy. A field with an empty name is only carried by live copies.
struct FieldBinding {
  std::string name;
  std::shared_ptr<const FieldAccess> access;

  bool Read(Component& c, const nlohmann::json& v, const FieldContext& ctx) const { return access->Read(c, v, ctx); }
  [[nodiscard]] bool CanRead() const { return access->CanRead(); }
  [[nodiscard]] bool CanCopy() const { return access->CanCopy(); }
  void Copy(const Component& source, Component& target) const { access->Copy(source, target); }
  [[nodiscard]] bool CanRemap() const { return access->CanRemap(); }
  void Remap(Component& c, const ObjectRemap& map) const { access->Remap(c, map); }
};

class ComponentType {
 public:
  ComponentType(std::string name, std::type_index type) : name_(std::move(name)), type_(type) {}
  const std::string& name() const { return name_; }
  std::type_index type() const { return type_; }
  /// A new, unattached instance.
  std::shared_ptr<Component> Create() const { return factory_(); }
  /// Adds what the type requires to `obj` before the instance is attached.
  void AddRequired(GameObject& obj) const {
    if (addRequired_) addRequired_(obj);
  }
  const std::vector<FieldBinding>& fields() const { return fields_; }
  /// The field a template names `name`; null when there is none.
  const FieldBinding* FindField(std::string_view name) const;

 private:
  template <class T>
  friend class ComponentTypeBuilder;
  friend class ComponentRegistry;
  std::string name_;
  std::type_index type_;
  std::function<std::shared_ptr<Component>()> factory_;
  std::function<void(GameObject&)> addRequired_;
  std::vector<FieldBinding> fields_;
};

template <class T>
class ComponentTypeBuilder {
 public:
  explicit ComponentTypeBuilder(ComponentType& type) : type_(&type) {}

  /// A data member read with FieldTraits<V>; copied by assignment; references remapped.
  template <class M, class V>
  ComponentTypeBuilder& Field(std::string name, V M::*member) {
    static_assert(std::is_base_of_v<M, T>, "the member must belong to the registered type");
    return Add(std::move(name), std::make_shared<MemberField<M, V>>(member));
  }
  /// A property with a getter and a setter (`float Width() const`, `void setWidth(float)`): read from a
  /// template with FieldTraits of the getter's type and set, copied getter to setter, references remapped.
  template <class G, class S>
  ComponentTypeBuilder& Property(std::string name, G getter, S setter) {
    return Add(std::move(name), std::make_shared<PropertyField<G, S, true>>(getter, setter));
  }
  /// A value that templates do not name but a live copy carries over (getter to setter), copied at this
  /// point of the field order.
  template <class G, class S>
  ComponentTypeBuilder& Copies(G getter, S setter) {
    return Add({}, std::make_shared<PropertyField<G, S, false>>(getter, setter));
  }
  /// A field with its own reader; `copy` and `remap` are optional.
  ComponentTypeBuilder& Field(std::string name,
                              std::function<bool(T&, const nlohmann::json&, const FieldContext&)> read,
                              std::function<void(const T&, T&)> copy = {},
                              std::function<void(T&, const ObjectRemap&)> remap = {}) {
    return Add(std::move(name), std::make_shared<CustomField>(std::move(read), std::move(copy), std::move(remap)));
  }

 private:
  ComponentTypeBuilder& Add(std::string name, std::shared_ptr<const FieldAccess> access) {
    type_->fields_.push_back(FieldBinding{std::move(name), std::move(access)});
    return *this;
  }

  template <class V>
  static constexpr bool kRemaps = requires(V & x, const ObjectRemap& m) { FieldTraits<V>::Remap(x, m); };

  template <class M, class V>
  class MemberField final : public FieldAccess {
   public:
    explicit MemberField(V M::*member) : member_(member) {}
    bool Read(Component& c, const nlohmann::json& v, const FieldContext& ctx) const override {
      return FieldTraits<V>::Read(v, static_cast<T&>(c).*member_, ctx);
    }
    bool CanCopy() const override { return true; }
    void Copy(const Component& s, Component& d) const override {
      static_cast<T&>(d).*member_ = static_cast<const T&>(s).*member_;
    }
    bool CanRemap() const override { return kRemaps<V>; }
    void Remap(Component& c, const ObjectRemap& m) const override {
      if constexpr (kRemaps<V>) FieldTraits<V>::Remap(static_cast<T&>(c).*member_, m);
    }

   private:
    V M::*member_;
  };

  template <class G, class S, bool Readable>
  class PropertyField final : public FieldAccess {
    using V = std::remove_cvref_t<std::invoke_result_t<G, const T&>>;

   public:
    PropertyField(G getter, S setter) : getter_(getter), setter_(setter) {}
    bool Read(Component& c, const nlohmann::json& v, const FieldContext& ctx) const override {
      if constexpr (Readable) {
        V value = std::invoke(getter_, static_cast<const T&>(c));
        if (!FieldTraits<V>::Read(v, value, ctx)) return false;
        std::invoke(setter_, static_cast<T&>(c), std::move(value));
        return true;
      } else {
        return false;
      }
    }
    bool CanRead() const override { return Readable; }
    bool CanCopy() const override { return true; }
    void Copy(const Component& s, Component& d) const override {
      std::invoke(setter_, static_cast<T&>(d), std::invoke(getter_, static_cast<const T&>(s)));
    }
    bool CanRemap() const override { return Readable && kRemaps<V>; }
    void Remap(Component& c, const ObjectRemap& m) const override {
      if constexpr (Readable && kRemaps<V>) {
        V value = std::invoke(getter_, static_cast<const T&>(c));
        FieldTraits<V>::Remap(value, m);
        std::invoke(setter_, static_cast<T&>(c), std::move(value));
      }
    }

   private:
    G getter_;
    S setter_;
  };

  class CustomField final : public FieldAccess {
   public:
    CustomField(std::function<bool(T&, const nlohmann::json&, const FieldContext&)> read,
                std::function<void(const T&, T&)> copy, std::function<void(T&, const ObjectRemap&)> remap)
        : read_(std::move(read)), copy_(std::move(copy)), remap_(std::move(remap)) {}
    bool Read(Component& c, const nlohmann::json& v, const FieldContext& ctx) const override {
      return read_(static_cast<T&>(c), v, ctx);
    }
    bool CanCopy() const override { return static_cast<bool>(copy_); }
    void Copy(const Component& s, Component& d) const override { copy_(static_cast<const T&>(s), static_cast<T&>(d)); }
    bool CanRemap() const override { return static_cast<bool>(remap_); }
    void Remap(Component& c, const ObjectRemap& m) const override { remap_(static_cast<T&>(c), m); }

   private:
    std::function<bool(T&, const nlohmann::json&, const FieldContext&)> read_;
    std::function<void(const T&, T&)> copy_;
    std::function<void(T&, const ObjectRemap&)> remap_;
  };

  ComponentType* type_;
};

/// Type names -> factories and fields. Types register themselves from an explicit call (e.g. a
/// `static void Register(ComponentRegistry&)` of each type, called from the subsystem's registration).
class ComponentRegistry {
 public:
  static ComponentRegistry& Instance();

  /// Registering the same type again replaces its fields; another type under a taken name throws
  /// std::logic_error("Component type 'X' is already registered").
  /// Under the simple name of `T` as written in code (`platform::SpriteRenderer` -> "SpriteRenderer").
  template <class T>
  ComponentTypeBuilder<T> Register() {
    return Register<T>(SplitTypeName(typeid(T)).name);
  }
  /// Under an explicit name, where templates spell the type differently.
  template <class T>
  ComponentTypeBuilder<T> Register(std::string typeName) {
    static_assert(std::is_base_of_v<Component, T> && std::is_default_constructible_v<T>,
                  "a registered component type needs a default constructor");
    ComponentType& t = Add(std::move(typeName), std::type_index(typeid(T)));
    t.factory_ = [] { return std::static_pointer_cast<Component>(std::make_shared<T>()); };
    if constexpr (requires(GameObject & g) { T::AddRequiredComponents(g); })
      t.addRequired_ = [](GameObject& g) { T::AddRequiredComponents(g); };
    return ComponentTypeBuilder<T>(t);
  }

  const ComponentType* Find(std::string_view typeName) const;
  const ComponentType* Find(std::type_index type) const;
  /// The registered type of a component's run-time class.
  const ComponentType* FindFor(const Component& component) const { return Find(std::type_index(typeid(component))); }
  std::vector<std::string> names() const;
  void Clear();

 private:
  ComponentType& Add(std::string name, std::type_index type);
  std::vector<std::unique_ptr<ComponentType>> types_;
};

}  // namespace platform
