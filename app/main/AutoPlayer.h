#pragma once
/// The scripted player of `--auto`, driven once per frame on the main scene's container: it taps the real
/// screens' buttons where they are drawn and paints through pointer events, the route a mouse takes.

#include <cstdint>
#include <memory>
#include <string>

namespace platform {
class Container;
}

namespace app {

class AutoPlayer {
 public:
  virtual ~AutoPlayer() = default;
  /// What the player did, for the run's log.
  [[nodiscard]] virtual std::string Summary() const = 0;
};

/// Starts the player on the main scene's scope; it runs from the next frame until destroyed. Null with `error`
/// when this build has no scripted player or the scope lacks the game's state machine.
std::unique_ptr<AutoPlayer> StartAutoPlayer(platform::Container& mainScope, std::uint32_t seed, std::string* error);

}  // namespace app
