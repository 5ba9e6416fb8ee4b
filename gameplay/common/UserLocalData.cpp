/*
 * Converts the saved data to and from JSON and registers its members with the type registry. Map
 * ids travel as decimal strings because JSON object keys are strings. Reading begins from the
 * defaults and takes over just the entries of the expected kind, so one bad entry does not cost
 * the others.
 */
#include "gameplay/common/UserLocalData.h"

#include <charconv>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/data/JsonSerializer.h"
#include "platform/di/TypeRegistry.h"

namespace gameplay {
namespace {

// The whole key has to be a number: "12" gives 12, while "12a" stops before the end and is
// refused, as are "", "+3" and numbers too large for int.
bool ParseId(const std::string& key, int& out) {
  const char* end = key.data() + key.size();
  auto r = std::from_chars(key.data(), end, out);
  return r.ec == std::errc{} && r.ptr == end && !key.empty();
}

}  // namespace

void to_json(nlohmann::json& j, const UserLocalData& data) {
  // Both start as objects so that an empty map is written as {} and not as null.
  nlohmann::json status = nlohmann::json::object(), progress = nlohmann::json::object();
  for (auto& [id, s] : data.IdToStatus) status[std::to_string(id)] = static_cast<int>(s);
  for (auto& [id, n] : data.GalleryProgress) progress[std::to_string(id)] = n;
  // from_json looks for these same names. Renaming one would make existing saves fall back to that
  // member's default.
  j = nlohmann::json{{"IdToStatus", std::move(status)},
                     {"GalleryProgress", std::move(progress)},
                     {"IndexSortingLayer", data.IndexSortingLayer},
                     {"IsSpecialMode", data.IsSpecialMode}};
}

void from_json(const nlohmann::json& j, UserLocalData& data) {
  // Clears what the target held before, so entries missing from the JSON cannot survive from
  // earlier data.
  data = UserLocalData{};
  if (!j.is_object()) return;
  if (auto it = j.find("IdToStatus"); it != j.end() && it->is_object())
    for (auto& [key, value] : it->items()) {
      int id;
      // The id is uninitialised until ParseId succeeds, so that test has to come first.
      if (ParseId(key, id) && value.is_number_integer())
        data.IdToStatus[id] = static_cast<UserLocalData::GalleryStatusTypes>(value.get<int>());
    }
  if (auto it = j.find("GalleryProgress"); it != j.end() && it->is_object())
    for (auto& [key, value] : it->items()) {
      int id;
      if (ParseId(key, id) && value.is_number_integer()) data.GalleryProgress[id] = value.get<int>();
    }
  if (auto it = j.find("IndexSortingLayer"); it != j.end() && it->is_number_integer())
    data.IndexSortingLayer = it->get<int>();
  if (auto it = j.find("IsSpecialMode"); it != j.end() && it->is_boolean()) data.IsSpecialMode = it->get<bool>();
}

void RegisterUserLocalData(platform::TypeRegistry& registry) {
  platform::JsonType(registry.Register<UserLocalData>().Interface<foundation::ILocalData>())
      .Member("IdToStatus", &UserLocalData::IdToStatus)
      .Member("GalleryProgress", &UserLocalData::GalleryProgress)
      .Member("IndexSortingLayer", &UserLocalData::IndexSortingLayer)
      .Member("IsSpecialMode", &UserLocalData::IsSpecialMode);
}

}  // namespace gameplay
