/*
 * Turns catalogue entries into live assets: the file is read or decoded, checked against the
 * entry's fields, and named after its address. Sprites build on the texture loader, text and
 * materials on ReadAssetFile. Bad content is reported by throwing AssetLoadError, whose message an
 * async operation keeps as its error.
 */
#include "platform/assets/AssetTraits.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/assets/PngImage.h"

namespace platform {

std::string ReadAssetFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw AssetLoadError("Cannot open " + file.string());
  std::stringstream s;
  s << in.rdbuf();
  if (in.bad()) throw AssetLoadError("Cannot read " + file.string());
  return s.str();
}

std::shared_ptr<Texture2D> AssetTraits<Texture2D>::Load(const CatalogueEntry& e) {
  std::string error;
  auto texture = LoadPngFile(e.file, &error);
  if (!texture) throw AssetLoadError(error);
  // Replaces the file stem that LoadPngFile gave as the name.
  texture->name = e.address;
  return texture;
}

std::shared_ptr<Sprite> AssetTraits<Sprite>::Load(const CatalogueEntry& e) {
  auto texture = AssetTraits<Texture2D>::Load(e);
  Rect full{0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
  Rect rect = e.rect.value_or(full);
  // Without a rect in the entry the full texture is used, and passes. An empty rect fails as well
  // as one that sticks out.
  if (rect.width <= 0 || rect.height <= 0 || rect.x < 0 || rect.y < 0 || rect.xMax() > full.width ||
      rect.yMax() > full.height)
    throw AssetLoadError("The sprite rect of '" + e.address + "' lies outside its texture.");
  auto sprite = Sprite::Create(std::move(texture), rect, e.pivot, e.pixelsPerUnit);
  // Opposite borders share one side: in a rect 32 wide, left 20 and right 20 make 40 and fail,
  // though each would fit alone.
  if (e.border.x + e.border.z > rect.width || e.border.y + e.border.w > rect.height)
    throw AssetLoadError("The sprite border of '" + e.address + "' is wider than its rect.");
  sprite->SetBorder(e.border);
  sprite->name = e.address;
  return sprite;
}

std::shared_ptr<TextAsset> AssetTraits<TextAsset>::Load(const CatalogueEntry& e) {
  return std::make_shared<TextAsset>(e.address, ReadAssetFile(e.file));
}

std::shared_ptr<Material> AssetTraits<Material>::Load(const CatalogueEntry& e) {
  auto doc = nlohmann::json::parse(ReadAssetFile(e.file), nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) throw AssetLoadError("The material '" + e.address + "' is not JSON.");
  // A file without a name takes the address.
  auto m = Material::Create(doc.value("name", e.address));
  if (doc.contains("color")) {
    const auto& c = doc["color"];
    if (!c.is_array() || c.size() < 3) throw AssetLoadError("The material '" + e.address + "' has a bad color.");
    try {
      // Alpha is optional: three numbers give an opaque colour, and numbers after the fourth are
      // ignored.
      m->color = {c[0].get<float>(), c[1].get<float>(), c[2].get<float>(), c.size() > 3 ? c[3].get<float>() : 1.f};
    } catch (const nlohmann::json::exception&) {
      throw AssetLoadError("The material '" + e.address + "' has a bad color.");
    }
  }
  return m;
}

}  // namespace platform
