/*
 * Cleans ad-unit ids and hands out shared placements from one process-wide table, so equal names
 * give the same object.
 */
#include "ads/contracts/AdIds.h"

#include <map>
#include <mutex>

namespace ads {

std::string AdId::AndroidId() const {
  const auto first = mAndroidId.find_first_not_of(" \t\r\n\f\v");
  // An empty or all-blank id gives an empty string; "  ab " has first 2 and last 3, giving "ab".
  if (first == std::string::npos) return {};
  const auto last = mAndroidId.find_last_not_of(" \t\r\n\f\v");
  return mAndroidId.substr(first, last - first + 1);
}

namespace {

struct PlacementTable {
  std::mutex mutex;
  AdPlacement::Ptr defaultPlacement = std::make_shared<AdPlacement>("");
  std::map<std::string, AdPlacement::Ptr, std::less<>> byName;

  PlacementTable() {
    for (const char* name :
         {"Startup", "Home_Screen", "Main_Menu", "Game_Screen", "Achievements", "Level_Start", "Level_Complete",
          "Turn_Complete", "Quests", "Pause", "Item_Store", "Game_Over", "Leaderboard", "Settings", "Quit"})
      byName.emplace(name, std::make_shared<AdPlacement>(name));
  }
};

PlacementTable& Table() {
  static PlacementTable table;
  return table;
}

}  // namespace

AdPlacement::Ptr AdPlacement::Default() { return Table().defaultPlacement; }

AdPlacement::Ptr AdPlacement::PlacementWithName(const std::string& name) {
  auto& table = Table();
  // Needs no lock, as defaultPlacement is never reassigned; the empty name thus stays out of
  // byName.
  if (name.empty()) return table.defaultPlacement;
  std::lock_guard lock(table.mutex);
  // A new name first gets a null slot here, filled below under the same lock.
  auto& slot = table.byName[name];
  if (!slot) slot = std::make_shared<AdPlacement>(name);
  return slot;
}

}  // namespace ads
