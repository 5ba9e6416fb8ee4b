/*
 * Implements StartAutoPlayer without a player: it returns null and fills `error` when given.
 */
#include "app/main/AutoPlayer.h"

namespace app {

std::unique_ptr<AutoPlayer> StartAutoPlayer(platform::Container&, const AutoPlayerOptions&, std::string* error) {
  if (error) *error = "no scripted player is installed in this build";
  return nullptr;
}

}  // namespace app
