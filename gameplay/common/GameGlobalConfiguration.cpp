/*
 * Builds the settings object from parsed JSON, turning its entries into a mesh, two materials and
 * a coin count. Absent entries leave null pointers or the default count, while entries of the
 * wrong shape end in std::invalid_argument. SingletonScriptableObject calls FromJson while
 * searching the resources folder, logs such an exception and leaves that asset out.
 */
#include "gameplay/common/GameGlobalConfiguration.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace gameplay {
namespace {

using nlohmann::json;
using platform::Vector2;
using platform::Vector3;

// V and n must agree, 2 for Vector2 and 3 for Vector3, because the size check against n is what
// makes the indexing below valid. An absent member gives an empty list; an element that is not a
// number throws a JSON exception, which FromJson converts.
template <class V>
std::vector<V> ReadVectors(const json& j, const char* member, int n) {
  std::vector<V> out;
  if (!j.contains(member)) return out;
  const json& list = j.at(member);
  if (!list.is_array()) throw std::invalid_argument(std::string(member) + " must be an array");
  for (const json& item : list) {
    if (!item.is_array() || static_cast<int>(item.size()) != n)
      throw std::invalid_argument(std::string(member) + " items must have " + std::to_string(n) + " numbers");
    if constexpr (std::is_same_v<V, Vector2>)
      out.push_back({item[0].get<float>(), item[1].get<float>()});
    else
      out.push_back({item[0].get<float>(), item[1].get<float>(), item[2].get<float>()});
  }
  return out;
}

std::shared_ptr<platform::Material> ReadMaterial(const json& j, const char* member) {
  if (!j.contains(member) || j.at(member).is_null()) return nullptr;
  const json& m = j.at(member);
  auto material = platform::Material::Create(m.value("name", std::string(member)));
  // Alpha is optional and defaults to opaque, so [1, 0, 0] is read as (1, 0, 0, 1). Without a
  // color member the material keeps the colour it was created with.
  if (auto c = m.find("color"); c != m.end()) {
    if (!c->is_array() || c->size() < 3)
      throw std::invalid_argument(std::string(member) + ".color must be [r, g, b, a]");
    material->color = {(*c)[0].get<float>(), (*c)[1].get<float>(), (*c)[2].get<float>(),
                       c->size() > 3 ? (*c)[3].get<float>() : 1.f};
  }
  return material;
}

}  // namespace

std::shared_ptr<GameGlobalConfiguration> GameGlobalConfiguration::FromJson(const json& j) {
  auto config = std::make_shared<GameGlobalConfiguration>();
  try {
    if (j.contains("DotMesh") && !j.at("DotMesh").is_null()) {
      const json& m = j.at("DotMesh");
      auto mesh = platform::Mesh::Create();
      mesh->name = m.value("name", std::string("DotMesh"));
      mesh->SetVertices(ReadVectors<Vector3>(m, "vertices", 3));
      mesh->SetTriangles(m.value("triangles", std::vector<int>{}));
      mesh->SetUVs(ReadVectors<Vector2>(m, "uv", 2));
      mesh->SetNormals(ReadVectors<Vector3>(m, "normals", 3));
      mesh->RecalculateBounds();
      config->DotMesh = std::move(mesh);
    }
    config->DotMaterial = ReadMaterial(j, "DotMaterial");
    config->LineMaterial = ReadMaterial(j, "LineMaterial");
    if (j.contains("LevelCompleteCoins")) {
      const json& coins = j.at("LevelCompleteCoins");
      // The range is tested on 64 bits before narrowing to int; otherwise 4294967321 could wrap to
      // 25 and pass. A value written as 25.0 is refused, since it is not stored as an integer.
      if (!coins.is_number_integer() || coins.get<std::int64_t>() < 0 || coins.get<std::int64_t>() > 1000000)
        throw std::invalid_argument(
            "GameGlobalConfiguration: LevelCompleteCoins must be a whole number from 0 to 1000000");
      config->LevelCompleteCoins = coins.get<int>();
    }
  } catch (const json::exception& e) {
    // Only exceptions of the JSON library and std::out_of_range are rewrapped here. The
    // std::invalid_argument errors thrown above match neither handler and leave with their own
    // text.
    throw std::invalid_argument(std::string("GameGlobalConfiguration: ") + e.what());
  } catch (const std::out_of_range& e) {
    throw std::invalid_argument(std::string("GameGlobalConfiguration: ") + e.what());
  }
  return config;
}

}  // namespace gameplay
