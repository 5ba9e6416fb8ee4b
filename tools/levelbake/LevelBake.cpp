// Stores each painting region's raster in its level template (the part's "BakedRegion" field), so a level
// load decodes the runs instead of rasterising the outline. Run by tools/pictures/build.py after it writes
// the templates; any template the game loads works without it (a stale or missing raster is made at load).
//
//   tintora_level_bake Level_1.json [Level_2.json ...]   rewrites each file in place
//   tintora_level_bake --check Level_1.json ...          exits 1 when a file's stored rasters are stale

#include <cstdio>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "gameplay/level/Level.h"
#include "gameplay/module/GameplayModule.h"
#include "platform/async/MainThreadScheduler.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectTemplate.h"
#include "platform/engine/Transform.h"

namespace {

using Json = nlohmann::ordered_json;

// Walks the template's nodes and the built objects side by side: a node's children are the object's first
// children, in order (a part adds its own stroke objects after them).
int Bake(Json& node, platform::GameObject& obj, bool check) {
  int changed = 0;
  if (auto* part = obj.GetComponent<gameplay::LevelPart>()) {
    for (auto& component : node["components"]) {
      if (component.value("type", "") != "LevelPart") continue;
      const std::string text = part->BakeRegion();
      auto& fields = component["fields"];
      const std::string old = fields.contains("BakedRegion") ? fields["BakedRegion"].get<std::string>() : "";
      if (text != old) ++changed;
      if (check) break;
      if (text.empty())
        fields.erase("BakedRegion");
      else
        fields["BakedRegion"] = text;
      break;
    }
  }
  if (node.contains("children")) {
    auto* t = obj.transform();
    int i = 0;
    for (auto& child : node["children"]) {
      if (i >= t->childCount()) break;
      changed += Bake(child, *t->GetChild(i)->gameObject(), check);
      ++i;
    }
  }
  return changed;
}

}  // namespace

int main(int argc, char** argv) {
  bool check = false;
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--check")
      check = true;
    else
      files.push_back(a);
  }
  if (files.empty()) {
    std::cerr << "usage: tintora_level_bake [--check] LEVEL.json...\n";
    return 2;
  }
  gameplay::UseGameplay();
  platform::Engine::Reset();
  platform::MainThreadScheduler::Install();

  int stale = 0;
  for (const auto& file : files) {
    std::ifstream in(file);
    if (!in) {
      std::cerr << file << ": cannot be read\n";
      return 1;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string text = ss.str();
    Json doc;
    platform::GameObject* obj = nullptr;
    try {
      doc = Json::parse(text);
      auto tpl = platform::ObjectTemplate::Parse(text, file);
      obj = platform::Object::Instantiate(*tpl);
    } catch (const std::exception& e) {
      std::cerr << file << ": " << e.what() << "\n";
      return 1;
    }
    const int changed = Bake(doc, *obj, check);
    platform::Object::DestroyImmediate(obj);
    if (check) {
      if (changed) std::cerr << file << ": " << changed << " stored region raster(s) are stale\n";
      stale += changed;
      continue;
    }
    std::ofstream out(file);
    out << doc.dump(1) << "\n";
    if (!out) {
      std::cerr << file << ": cannot be written\n";
      return 1;
    }
    std::cout << file << ": " << changed << " region raster(s) stored\n";
  }
  return stale ? 1 : 0;
}
