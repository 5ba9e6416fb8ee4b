#pragma once
/// The scripted player of `--auto`, driven once per frame on the main scene's container: it taps the real
/// screens' buttons where they are drawn and paints through pointer events, the route a mouse takes. With a
/// tour it goes on after its levels: buys a brush in the shop, colours an open gallery, toggles the settings.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace platform {
class Container;
}

namespace app {

struct AutoPlayerOptions {
  std::uint32_t seed = 1;
  /// Levels to play (0: no end); the tour starts once they are complete.
  int levels = 0;
  bool tour = false;
  /// Where the tour reports each step ("tour: ..."); the log when unset.
  std::function<void(const std::string&)> say;
};

class AutoPlayer {
 public:
  virtual ~AutoPlayer() = default;
  /// What the player did, for the run's log.
  [[nodiscard]] virtual std::string Summary() const = 0;
  /// True once the tour has ended (its last step done, or a step given up after its time).
  [[nodiscard]] virtual bool TourFinished() const = 0;
  /// Why the tour stopped short; empty when it went through (or has not ended).
  [[nodiscard]] virtual std::string TourProblem() const = 0;
};

/// Starts the player on the main scene's scope; it runs from the next frame until destroyed. Null with `error`
/// when this build has no scripted player or the scope lacks the game's state machine.
std::unique_ptr<AutoPlayer> StartAutoPlayer(platform::Container& mainScope, const AutoPlayerOptions& options,
                                            std::string* error);

}  // namespace app
