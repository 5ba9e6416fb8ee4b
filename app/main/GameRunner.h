#pragma once
/// One run of the game: the profile, the window or headless backend, the root scope and the loading scene,
/// the frame loop, the quit path and the run's report (one line per finished level when headless).

#include <functional>
#include <iosfwd>
#include <memory>
#include <string>

#include "app/main/AppOptions.h"

namespace app {

/// Exit codes of a run.
enum ExitCode : int { kExitOk = 0, kExitFailed = 1, kExitBadInput = 2 };

/// What a finished level reports: "level 3 complete in 41.2 s of game time, coins 340, brush Soft".
struct LevelReport {
  int level = 0;
  double gameSeconds = 0;
  int coins = 0;
  std::string brush;
};
std::string FormatLevelLine(const LevelReport& report);

class GameRunner {
 public:
  GameRunner(AppOptions options, std::ostream& out);
  ~GameRunner();
  /// Runs until the run ends as asked, the player quits or it cannot go on; the process's exit code.
  int Run();

 private:
  struct State;
  std::unique_ptr<State> s_;
};

}  // namespace app
