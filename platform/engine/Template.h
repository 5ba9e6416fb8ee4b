#pragma once
/// Object templates: one JSON format for scenes, views, pictures, effects and cells (docs/template-format.md).
/// Only names the JSON type; include <nlohmann/json.hpp> to read a template's tree.

#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

#include "platform/core/Math.h"
#include "platform/engine/Object.h"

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
  ~ObjectTemplate();
  ObjectTemplate(const ObjectTemplate&) = delete;
  ObjectTemplate& operator=(const ObjectTemplate&) = delete;

  /// The root object's name.
  const std::string& name() const { return name_; }
  const std::string& sourceName() const { return sourceName_; }
  const nlohmann::json& json() const { return *root_; }
  /// The root's local placement as written.
  Vector3 localPosition() const { return localPosition_; }
  Quaternion localRotation() const { return localRotation_; }
  Vector3 localScale() const { return localScale_; }

 private:
  // Held apart so that naming a template does not need the whole JSON header.
  std::unique_ptr<const nlohmann::json> root_;
  std::string sourceName_;
  std::string name_;
  Vector3 localPosition_;
  Quaternion localRotation_;
  Vector3 localScale_ = Vector3::one();
};

}  // namespace platform
