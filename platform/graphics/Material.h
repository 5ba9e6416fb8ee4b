#pragma once
/// A material: a name and a main colour. Copies are independent.

#include <memory>
#include <string>

#include "platform/core/Math.h"

namespace platform {

class Material {
 public:
  Material() = default;
  explicit Material(std::string name_, Color color_ = Color::white()) : name(std::move(name_)), color(color_) {}
  static std::shared_ptr<Material> Create(std::string name, Color color = Color::white()) {
    return std::make_shared<Material>(std::move(name), color);
  }
  /// A new material with the same values.
  static std::shared_ptr<Material> Copy(const Material& source) { return std::make_shared<Material>(source); }

  std::string name;
  /// The main colour.
  Color color = Color::white();
  /// A shader the renderer knows by name ("" is the default sprite shader).
  std::string shader;
};

}  // namespace platform
