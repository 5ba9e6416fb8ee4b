#pragma once
/// How each asset class is made from a catalogue entry. A class becomes loadable by address or from the
/// resources folder by specialising `AssetTraits` next to its own declaration (the audio clip does so).

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>

#include "platform/assets/AssetCatalogue.h"
#include "platform/assets/AsyncOperationHandle.h"
#include "platform/assets/TextAsset.h"
#include "platform/graphics/Material.h"
#include "platform/graphics/Sprite.h"
#include "platform/graphics/Texture2D.h"

namespace platform {

/// Specialisations provide:
///   static bool Accepts(AssetType);                          which catalogue types can give a T
///   static std::shared_ptr<T> Load(const CatalogueEntry&);   throws (with a message) on failure
///   static constexpr std::initializer_list<const char*> kResourceExtensions
template <class T>
struct AssetTraits;

/// What a loader needs to load one class without knowing it.
struct AssetRequest {
  std::type_index type = typeid(void);
  std::string_view typeName;
  bool (*accepts)(AssetType) = nullptr;
  std::shared_ptr<void> (*load)(const CatalogueEntry&) = nullptr;

  template <class T>
  static AssetRequest Of(std::string_view name) {
    return AssetRequest{typeid(T), name, &AssetTraits<T>::Accepts,
                        [](const CatalogueEntry& e) -> std::shared_ptr<void> { return AssetTraits<T>::Load(e); }};
  }
};

/// The whole file, or throws AssetLoadError.
std::string ReadAssetFile(const std::filesystem::path& file);

template <>
struct AssetTraits<Texture2D> {
  static constexpr std::string_view kName = "Texture2D";
  static constexpr std::initializer_list<const char*> kResourceExtensions = {".png"};
  static bool Accepts(AssetType t) { return t == AssetType::Texture2D || t == AssetType::Sprite; }
  static std::shared_ptr<Texture2D> Load(const CatalogueEntry& e);
};

template <>
struct AssetTraits<Sprite> {
  static constexpr std::string_view kName = "Sprite";
  static constexpr std::initializer_list<const char*> kResourceExtensions = {".png"};
  static bool Accepts(AssetType t) { return t == AssetType::Texture2D || t == AssetType::Sprite; }
  /// The whole texture unless the entry gives a rect; a rect outside the texture fails.
  static std::shared_ptr<Sprite> Load(const CatalogueEntry& e);
};

template <>
struct AssetTraits<TextAsset> {
  static constexpr std::string_view kName = "TextAsset";
  static constexpr std::initializer_list<const char*> kResourceExtensions = {".json", ".txt", ".csv", ".bytes"};
  static bool Accepts(AssetType t) { return t == AssetType::TextAsset; }
  static std::shared_ptr<TextAsset> Load(const CatalogueEntry& e);
};

/// A material file: {"name": "...", "color": [r, g, b, a]}.
template <>
struct AssetTraits<Material> {
  static constexpr std::string_view kName = "Material";
  static constexpr std::initializer_list<const char*> kResourceExtensions = {".json"};
  static bool Accepts(AssetType t) { return t == AssetType::Material; }
  static std::shared_ptr<Material> Load(const CatalogueEntry& e);
};

}  // namespace platform
