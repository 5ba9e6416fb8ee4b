#pragma once
/// The registry of component types that templates may name: each type's factory and fields, and what a
/// field reader may use. Reading a field needs its FieldTraits (platform/engine/FieldTraits.h), which the
/// translation unit that registers the fields includes.

#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/TypeName.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Ref.h"

namespace platform {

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
/// value types (after including platform/engine/FieldTraits.h). Read returns false (the field keeps its
/// value) when the JSON does not fit.
template <class V, class Enable = void>
struct FieldTraits;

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
    static_assert(kHasTraits<V>, "no FieldTraits for this field type: include platform/engine/FieldTraits.h");
    return Add(std::move(name), std::make_shared<MemberField<M, V>>(member));
  }
  /// A property with a getter and a setter (`float Width() const`, `void setWidth(float)`): read from a
  /// template with FieldTraits of the getter's type and set, copied getter to setter, references remapped.
  template <class G, class S>
  ComponentTypeBuilder& Property(std::string name, G getter, S setter) {
    static_assert(kHasTraits<std::remove_cvref_t<std::invoke_result_t<G, const T&>>>,
                  "no FieldTraits for this property type: include platform/engine/FieldTraits.h");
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
  static constexpr bool kRemaps = requires(V& x, const ObjectRemap& m) {
    FieldTraits<V>::Remap(x, m);
  };
  // Checked first, so that a field type whose traits are not in sight fails here and not as a silent
  // "does not remap".
  template <class V>
  static constexpr bool kHasTraits = requires {
    sizeof(FieldTraits<V>);
  };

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
    bool CanRemap() const override {
      if constexpr (Readable)
        return kRemaps<V>;
      else
        return false;
    }
    void Remap(Component& c, const ObjectRemap& m) const override {
      if constexpr (Readable) {
        if constexpr (kRemaps<V>) {
          V value = std::invoke(getter_, static_cast<const T&>(c));
          FieldTraits<V>::Remap(value, m);
          std::invoke(setter_, static_cast<T&>(c), std::move(value));
        }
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
