#pragma once
/// The catalogue of shipped assets: address to file and asset type. Addresses resolve only through it.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace platform {

enum class AssetType { GameObject, Sprite, Texture2D, AudioClip, Material, TextAsset, Scene };

/// "GameObject", "Sprite", ...; nothing for an unknown name.
[[nodiscard]] std::optional<AssetType> ParseAssetType(std::string_view name);
std::string_view AssetTypeName(AssetType type);

struct CatalogueEntry {
  std::string address;
  AssetType type = AssetType::TextAsset;
  /// Absolute path of the file, checked to lie inside the content folder.
  std::filesystem::path file;
  /// Sprites: rect in texture pixels (empty means the whole texture), normalised pivot, pixels per unit.
  std::optional<Rect> rect;
  Vector2 pivot{0.5f, 0.5f};
  float pixelsPerUnit = 100.f;
  /// Sprites: nine-slice borders in pixels (left, bottom, right, top), for sliced and tiled UI images.
  Vector4 border;
  /// Audio clips: the stated length in seconds; the file's own length wins when they differ.
  std::optional<float> length;
  /// The catalogue file that listed the entry, for messages.
  std::filesystem::path listedIn;
};

/// Built from every "catalog.json" under the content folder (the "Resources" folder excepted).
class AssetCatalogue {
 public:
  /// Reads the catalogue files under `root` in path order. A file that does not parse, an entry with a
  /// bad type or a path leaving `root`, and a second entry for one address are logged as errors and skipped.
  static AssetCatalogue Build(const std::filesystem::path& root);
  /// Adds the entries of one catalogue text, files relative to `folder` and kept inside `root`.
  /// Returns the number of entries taken.
  int AddCatalogueText(const std::string& json, const std::filesystem::path& folder, const std::filesystem::path& root,
                       const std::filesystem::path& listedIn = {});
  /// False (and the catalogue unchanged) when the address is already listed.
  bool Add(CatalogueEntry entry);

  [[nodiscard]] const CatalogueEntry* Find(std::string_view address) const;
  std::size_t size() const { return entries_.size(); }
  std::vector<std::string> Addresses() const;

 private:
  std::map<std::string, CatalogueEntry, std::less<>> entries_;
};

}  // namespace platform
