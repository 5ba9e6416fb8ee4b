#pragma once
/// A weak handle to an engine-owned object (a scene object, a component, or a component seen through an
/// interface). It reads as empty once the object has been destroyed, so it may be kept anywhere.

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>

#include "platform/engine/Object.h"

namespace platform {

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  /// `p` must be engine-owned (made by the engine) or null; anything else gives an empty handle.
  Ref(T* p) {
    if (!p) return;
    const Object* o = ToObject(p);
    if (!o || o->isDestroyed()) return;
    obj_ = std::const_pointer_cast<Object>(o->weak_from_this().lock());
    if (obj_.expired()) return;
    ptr_ = p;
    id_ = o->GetInstanceID();
  }
  template <class U>
  requires(std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>) Ref(const Ref<U>& other)
      : obj_(other.obj_), ptr_(other.ptr_), id_(other.id_) {}

  /// The object, or null once it is destroyed.
  T* get() const {
    if (!ptr_) return nullptr;
    auto o = obj_.lock();
    if (!o || o->isDestroyed()) return nullptr;
    return ptr_;
  }
  T* operator->() const {
    T* p = get();
    assert(p && "Ref used after its object was destroyed");
    return p;
  }
  T& operator*() const { return *operator->(); }
  explicit operator bool() const { return get() != nullptr; }
  bool expired() const { return get() == nullptr; }
  void Reset() { *this = Ref(); }
  /// The instance id it was made from (0 for an empty handle); stays after destruction.
  std::int64_t id() const { return id_; }

  template <class U>
  Ref<U> As() const {
    return Ref<U>(dynamic_cast<U*>(get()));
  }

  /// Identity: two handles are equal when made from the same object, destroyed or not.
  friend bool operator==(const Ref& a, const Ref& b) { return a.id_ == b.id_; }
  /// Liveness: a destroyed object's handle equals null.
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }
  friend bool operator==(const Ref& a, const T* p) { return a.get() == p; }

 private:
  template <class U>
  friend class Ref;

  static const Object* ToObject(T* p) {
    if constexpr (std::is_base_of_v<Object, T>) {
      return static_cast<const Object*>(p);
    } else {
      return dynamic_cast<const Object*>(p);
    }
  }

  std::weak_ptr<Object> obj_;
  T* ptr_ = nullptr;
  std::int64_t id_ = 0;
};

}  // namespace platform

template <class T>
struct std::hash<platform::Ref<T>> {
  std::size_t operator()(const platform::Ref<T>& r) const noexcept { return std::hash<std::int64_t>{}(r.id()); }
};
