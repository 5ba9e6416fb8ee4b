#pragma once
/// What a pool copies: an object template, or a live scene object used as one.

#include <compare>
#include <cstdint>
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Template.h"

namespace foundation {

class PoolTemplate {
 public:
  PoolTemplate() = default;
  PoolTemplate(platform::ObjectTemplatePtr tpl) : tpl_(std::move(tpl)) {}
  PoolTemplate(platform::GameObject* live) : live_(live), liveId_(live ? live->GetInstanceID() : 0) {}

  /// An empty template, or a live object that has been destroyed, is absent.
  bool IsValid() const { return tpl_ != nullptr || static_cast<bool>(live_); }
  explicit operator bool() const { return IsValid(); }
  std::string name() const;
  platform::Vector3 localScale() const;
  /// A new copy under `parent` at its template's local placement.
  platform::GameObject* Instantiate(platform::Transform* parent) const;
  /// A new copy at a world placement.
  platform::GameObject* Instantiate(platform::Vector3 position, platform::Quaternion rotation) const;

  const platform::ObjectTemplatePtr& objectTemplate() const { return tpl_; }

  /// Identity: the same template object, or the same live object (even once destroyed).
  struct Key {
    const void* tpl = nullptr;
    std::int64_t live = 0;
    auto operator<=>(const Key&) const = default;
  };
  Key key() const { return {tpl_.get(), liveId_}; }

 private:
  platform::ObjectTemplatePtr tpl_;
  platform::Ref<platform::GameObject> live_;
  std::int64_t liveId_ = 0;
};

}  // namespace foundation
