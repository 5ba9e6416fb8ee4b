/*
 * Validates a picture template's JSON tree and throws at the first broken rule. Both public checks
 * run in the same order: the root component, the set of object paths, the references against that
 * set, then the parts. CollectPaths and Walk spell paths alike, so an object named in an error
 * reads as a reference to it would. Nothing is changed; the helpers hand out pointers and
 * references into the template's own JSON.
 */
#include "gameplay/level/PictureCheck.h"

#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>
#include <string>

namespace gameplay {

using nlohmann::json;

namespace {

// Returns the first component of that type, or null when there is none. The pointer aims into the
// node's JSON, so it is good only while that JSON lives unchanged.
const json* FindComponent(const json& node, std::string_view type) {
  if (!node.contains("components")) return nullptr;
  for (const json& c : node.at("components"))
    if (c.is_object() && c.value("type", "") == type) return &c;
  return nullptr;
}

// A component without a fields object yields a shared empty one, so callers need no null test. It
// is static because the returned reference must outlive the call.
const json& Fields(const json& component) {
  static const json empty = json::object();
  auto it = component.find("fields");
  return it != component.end() && it->is_object() ? *it : empty;
}

std::string NodeName(const json& node) { return node.value("name", std::string("GameObject")); }

// Every node path of the tree ("" for the root, "A/B" below it).
void CollectPaths(const json& node, const std::string& path, std::set<std::string>& out) {
  // Siblings with equal names collapse into one entry, since the set records only that a path
  // exists.
  out.insert(path);
  if (!node.contains("children")) return;
  for (const json& child : node.at("children")) {
    std::string p = path.empty() ? NodeName(child) : path + "/" + NodeName(child);
    CollectPaths(child, p, out);
  }
}

void CheckRefs(const json& value, const std::set<std::string>& paths, const std::function<void(std::string)>& fail) {
  if (value.is_object()) {
    // An object with a $ref key is judged as a reference, and its other keys are not searched. A
    // value that is not a string counts as broken; dump() shows it, where get<std::string>() would
    // throw.
    if (auto it = value.find("$ref"); it != value.end()) {
      if (!it->is_string() || !paths.contains(it->get<std::string>()))
        fail("the reference \"" + (it->is_string() ? it->get<std::string>() : it->dump()) +
             "\" names no object of the picture");
      return;
    }
    for (const auto& [key, v] : value.items()) CheckRefs(v, paths, fail);
  } else if (value.is_array()) {
    for (const json& v : value) CheckRefs(v, paths, fail);
  }
}

void Walk(const json& node, const std::string& path,
          const std::function<void(const json&, const std::string&)>& visit) {
  visit(node, path);
  if (!node.contains("children")) return;
  for (const json& child : node.at("children"))
    Walk(child, path.empty() ? NodeName(child) : path + "/" + NodeName(child), visit);
}

// References of each object's components, named by the object ("part" when it carries `partType`).
void CheckEveryRef(const json& root, const std::set<std::string>& paths, std::string_view partType,
                   const std::function<void(std::string)>& fail) {
  Walk(root, "", [&](const json& node, const std::string& path) {
    if (!node.contains("components")) return;
    // The owner is put in front of the message here, because CheckRefs sees only a JSON value and
    // not the object it belongs to.
    const std::string who = (FindComponent(node, partType) ? "part '" : "object '") + path + "': ";
    CheckRefs(node.at("components"), paths, [&](const std::string& what) { fail(who + what); });
  });
}

}  // namespace

void CheckLevelPicture(const platform::ObjectTemplate& tpl) {
  const std::string prefix = "Level picture '" + tpl.sourceName() + "': ";
  // fail does not return, and the code below relies on that: outline, for one, is dereferenced
  // after its null test.
  auto fail = [&](const std::string& what) { throw std::invalid_argument(prefix + what); };
  const json& root = tpl.json();
  if (!FindComponent(root, "Level")) fail("the root has no Level component");
  std::set<std::string> paths;
  CollectPaths(root, "", paths);
  CheckEveryRef(root, paths, "LevelPart", fail);
  int parts = 0;
  Walk(root, "", [&](const json& node, const std::string& path) {
    const json* part = FindComponent(node, "LevelPart");
    if (!part) return;
    ++parts;
    const std::string where = "part '" + path + "': ";
    const json& f = Fields(*part);
    const json* pathComponent = FindComponent(node, "PathComponent");
    const json* outline = pathComponent ? &Fields(*pathComponent) : nullptr;
    if (!outline || !outline->contains("path")) fail(where + "has no outline (PathComponent.path)");
    const bool paints = f.value("CreatePaintRegion", true);
    if (paints && !outline->at("path").value("closed", false))
      fail(where + "asks for a painting region but its outline is open");
    // Without a Colors field the count stays 3 and passes; a field that is not an array counts as
    // 0 and fails.
    std::size_t colours = 3;
    if (auto it = f.find("Colors"); it != f.end()) colours = it->is_array() ? it->size() : 0;
    if (colours < 3) fail(where + "offers " + std::to_string(colours) + " colours; three are needed");
    // An absent index means 0. With 4 colours, 0 to 3 pass and 4 fails.
    const int correct = f.value("CorrectIndex", 0);
    if (correct < 0 || static_cast<std::size_t>(correct) >= colours)
      fail(where + "CorrectIndex " + std::to_string(correct) + " is not one of its colours");
  });
  if (parts == 0) fail("has no LevelPart");
}

void CheckGalleryPicture(const platform::ObjectTemplate& tpl) {
  const std::string prefix = "Gallery picture '" + tpl.sourceName() + "': ";
  auto fail = [&](const std::string& what) { throw std::invalid_argument(prefix + what); };
  const json& root = tpl.json();
  const json* gallery = FindComponent(root, "Gallery");
  if (!gallery) fail("the root has no Gallery component");
  // Only the field's presence is tested here; a $ref inside it is resolved by CheckEveryRef below.
  if (!Fields(*gallery).contains("PaintingRegionsContainer")) fail("the Gallery has no PaintingRegionsContainer");
  std::set<std::string> paths;
  CollectPaths(root, "", paths);
  CheckEveryRef(root, paths, "GalleryPart", fail);
  int parts = 0;
  Walk(root, "", [&](const json& node, const std::string& path) {
    if (!FindComponent(node, "GalleryPart")) return;
    ++parts;
    const json* sprite = FindComponent(node, "SpriteFromAddress");
    // A single part without an address fails the picture; a missing component, a missing field and
    // an empty text are treated alike.
    if (!sprite || Fields(*sprite).value("address", "").empty()) fail("part '" + path + "' has no sprite address");
  });
  if (parts == 0) fail("has no GalleryPart");
}

}  // namespace gameplay
