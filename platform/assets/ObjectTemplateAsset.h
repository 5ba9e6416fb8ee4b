#pragma once
/// Object templates (and scene templates, which are object templates too) as assets.

#include <memory>

#include "platform/assets/AssetTraits.h"
#include "platform/engine/Object.h"

namespace platform {

/// Parses the template file of a GameObject or Scene entry; throws AssetLoadError with the reason.
ObjectTemplatePtr LoadObjectTemplate(const CatalogueEntry& entry);

template <>
struct AssetTraits<ObjectTemplate> {
  static constexpr std::string_view kName = "GameObject";
  static constexpr std::initializer_list<const char*> kResourceExtensions = {".json"};
  static bool Accepts(AssetType t) { return t == AssetType::GameObject; }
  static std::shared_ptr<ObjectTemplate> Load(const CatalogueEntry& e) {
    return std::const_pointer_cast<ObjectTemplate>(LoadObjectTemplate(e));
  }
};

}  // namespace platform
