/*
 * Builds the address-to-entry map from JSON. Build walks the content folder, sorts the catalogue
 * files it finds and hands each text to AddCatalogueText, which checks entries one by one and
 * stores the good ones through Add. A bad file or entry is logged and skipped, so one mistake does
 * not lose the rest. Entries that come through AddCatalogueText have a known type, a non-empty
 * address and a resolved path under the root; Add by itself checks only for a duplicate address.
 */
#include "platform/assets/AssetCatalogue.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <utility>

#include "platform/assets/AssetPaths.h"
#include "platform/core/Console.h"

namespace platform {
namespace {

// Read in both directions, by name and by type. A new asset type needs a row here and a larger
// array size, otherwise its entries are rejected and its name reads "?".
constexpr std::array<std::pair<std::string_view, AssetType>, 7> kTypeNames{{
    {"GameObject", AssetType::GameObject},
    {"Sprite", AssetType::Sprite},
    {"Texture2D", AssetType::Texture2D},
    {"AudioClip", AssetType::AudioClip},
    {"Material", AssetType::Material},
    {"TextAsset", AssetType::TextAsset},
    {"Scene", AssetType::Scene},
}};

void CatalogueError(const std::filesystem::path& listedIn, const std::string& what) {
  Console::LogError("[AssetCatalogue] " + listedIn.string() + ": " + what);
}

}  // namespace

std::optional<AssetType> ParseAssetType(std::string_view name) {
  for (auto& [n, t] : kTypeNames)
    if (n == name) return t;
  return std::nullopt;
}

std::string_view AssetTypeName(AssetType type) {
  for (auto& [n, t] : kTypeNames)
    if (t == type) return n;
  return "?";
}

AssetCatalogue AssetCatalogue::Build(const std::filesystem::path& root) {
  AssetCatalogue catalogue;
  std::error_code ec;
  if (!std::filesystem::is_directory(root, ec)) {
    Console::LogError("[AssetCatalogue] The content folder " + root.string() + " does not exist.");
    return catalogue;
  }
  std::vector<std::filesystem::path> files;
  auto resources = root / "Resources";
  for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (it->is_directory() && it->path() == resources) {
      // Only the Resources folder directly under the root is pruned; one nested deeper is still
      // walked. The call must come before the iterator advances, because it cancels the descent
      // that the next increment would make.
      it.disable_recursion_pending();
      continue;
    }
    if (it->is_regular_file() && it->path().filename() == "catalog.json") files.push_back(it->path());
  }
  // Directory iteration has no specified order. Since the first entry for an address wins, sorting
  // makes the winner the same on every machine.
  std::sort(files.begin(), files.end());
  for (auto& file : files) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    catalogue.AddCatalogueText(text.str(), file.parent_path(), root, file);
  }
  return catalogue;
}

int AssetCatalogue::AddCatalogueText(const std::string& json, const std::filesystem::path& folder,
                                     const std::filesystem::path& root, const std::filesystem::path& listedIn) {
  // With exceptions turned off, bad JSON comes back as a discarded value, which the next test
  // catches along with empty text.
  nlohmann::json doc = nlohmann::json::parse(json, nullptr, false);
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("entries") || !doc["entries"].is_array()) {
    CatalogueError(listedIn, "not a catalogue (an object with an \"entries\" array)");
    return 0;
  }
  int taken = 0;
  for (const auto& e : doc["entries"]) {
    if (!e.is_object() || !e.contains("address") || !e["address"].is_string() || !e.contains("type") ||
        !e["type"].is_string() || !e.contains("file") || !e["file"].is_string()) {
      CatalogueError(listedIn, "an entry needs text fields \"address\", \"type\" and \"file\"");
      continue;
    }
    CatalogueEntry entry;
    entry.address = e["address"].get<std::string>();
    entry.listedIn = listedIn;
    auto type = ParseAssetType(e["type"].get<std::string>());
    if (!type || entry.address.empty()) {
      CatalogueError(listedIn, "entry '" + entry.address + "' has an unknown type or an empty address");
      continue;
    }
    entry.type = *type;
    auto file = ResolveInside(folder, e["file"].get<std::string>());
    if (file) {
      // The file must also stay inside the content folder as a whole.
      auto rel = std::filesystem::relative(*file, std::filesystem::weakly_canonical(root));
      // Both paths are canonical here, so the first part of the relative path decides. With root
      // /c, the file /c/ui/a.png gives ui/a.png and passes, while /d/a.png gives ../d/a.png and is
      // dropped.
      if (rel.empty() || *rel.begin() == "..") file.reset();
    }
    if (!file) {
      CatalogueError(listedIn, "entry '" + entry.address + "' names a file outside the content folder");
      continue;
    }
    entry.file = *file;
    // A short array or a value of the wrong kind makes at() or get() throw, and the whole entry is
    // skipped rather than stored half filled. Fields that are absent keep the defaults of
    // CatalogueEntry.
    try {
      if (e.contains("rect")) {
        auto& r = e["rect"];
        entry.rect = Rect{r.at(0).get<float>(), r.at(1).get<float>(), r.at(2).get<float>(), r.at(3).get<float>()};
      }
      if (e.contains("pivot")) entry.pivot = {e["pivot"].at(0).get<float>(), e["pivot"].at(1).get<float>()};
      if (e.contains("border")) {
        auto& b = e["border"];
        entry.border = {b.at(0).get<float>(), b.at(1).get<float>(), b.at(2).get<float>(), b.at(3).get<float>()};
      }
      if (e.contains("pixelsPerUnit")) entry.pixelsPerUnit = e["pixelsPerUnit"].get<float>();
      if (e.contains("length")) entry.length = e["length"].get<float>();
    } catch (const nlohmann::json::exception&) {
      CatalogueError(listedIn,
                     "entry '" + entry.address + "' has a malformed rect, pivot, border, pixelsPerUnit or length");
      continue;
    }
    // Only the sign can be checked here. Whether the borders fit the rect is tested when the
    // sprite loads, once the texture size is known.
    if (entry.border.x < 0 || entry.border.y < 0 || entry.border.z < 0 || entry.border.w < 0) {
      CatalogueError(listedIn, "entry '" + entry.address + "' has a negative border");
      continue;
    }
    if (entry.pixelsPerUnit <= 0) {
      CatalogueError(listedIn, "entry '" + entry.address + "' needs a positive pixelsPerUnit");
      continue;
    }
    // Copied because the entry is moved away before the message may need its address.
    std::string address = entry.address;
    if (!Add(std::move(entry))) {
      CatalogueError(listedIn, "address '" + address + "' is listed twice; the first entry is kept");
      continue;
    }
    ++taken;
  }
  return taken;
}

// The key is copied out first, since the entry that holds it is moved in the same call. On a
// duplicate, emplace leaves the stored entry alone and returns false.
bool AssetCatalogue::Add(CatalogueEntry entry) {
  std::string address = entry.address;
  return entries_.emplace(std::move(address), std::move(entry)).second;
}

// The map's transparent comparison looks up a string_view without building a string. The pointer
// stays valid while later entries are added, as map nodes do not move, but not beyond the
// catalogue's life.
const CatalogueEntry* AssetCatalogue::Find(std::string_view address) const {
  auto it = entries_.find(address);
  return it == entries_.end() ? nullptr : &it->second;
}

std::vector<std::string> AssetCatalogue::Addresses() const {
  std::vector<std::string> out;
  for (auto& [k, v] : entries_) out.push_back(k);
  return out;
}

}  // namespace platform
