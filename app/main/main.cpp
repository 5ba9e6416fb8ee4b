/// tintora: the game. See `tintora --help`.

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "app/main/AppOptions.h"
#include "app/main/GameRunner.h"

// Turns the command line into one run and its exit code. Bad options end with 2 before a
// GameRunner exists, and help ends with 0; otherwise the runner's result is returned.
int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  auto parsed = app::ParseOptions(args);
  const std::string program = argc > 0 ? argv[0] : "tintora";
  if (!parsed.ok()) {
    std::fprintf(stderr, "tintora: %s\n", parsed.error.c_str());
    return app::kExitBadInput;
  }
  if (parsed.options.help) {
    std::cout << app::HelpText("tintora");
    return app::kExitOk;
  }
  // A level count of 3 passes with a window, or headless with autoPlay.
  if (parsed.options.levels > 0 && parsed.options.headless && !parsed.options.autoPlay) {
    std::fprintf(stderr, "tintora: --levels without --auto needs a player: add --auto or drop --headless\n");
    return app::kExitBadInput;
  }
  app::GameRunner runner(parsed.options, std::cout);
  return runner.Run();
}
