#pragma once
/// The game's own saved data: gallery statuses and progress, the painting sort counter, the special-mode flag.

#include <map>
#include <nlohmann/json_fwd.hpp>

#include "foundation/userdata/HandleUserDataServices.h"

namespace platform {
class TypeRegistry;
}

namespace gameplay {

/// Saved under "LD-UserLocalData" by the user-data store.
class UserLocalData : public foundation::ILocalData {
 public:
  enum class GalleryStatusTypes : int { Locked = 0, Unlocked = 1, Done = 2 };

  /// Status of each gallery the selection screen has shown, by gallery id.
  std::map<int, GalleryStatusTypes> IdToStatus;
  /// Parts already painted per gallery id (the index of the part to paint next).
  std::map<int, int> GalleryProgress;
  /// The next sorting base for a level's painting regions.
  int IndexSortingLayer = 1;
  /// The level being played is a special level that does not pass the current level.
  bool IsSpecialMode = false;

  /// Called by the store when the data is created fresh; the defaults above are all it needs.
  void Init() override {}
};

/// The saved form: maps as JSON objects keyed by the gallery id in decimal; statuses as numbers.
void to_json(nlohmann::json& j, const UserLocalData& data);
/// Members that are missing or of the wrong kind keep their defaults; keys that are not ids are skipped.
void from_json(const nlohmann::json& j, UserLocalData& data);

/// Registers `UserLocalData` as a saved class with its saved members, in declared order (the store's JSON form
/// is the one above). Needs the foundation types registered first.
void RegisterUserLocalData(platform::TypeRegistry& registry);

}  // namespace gameplay
