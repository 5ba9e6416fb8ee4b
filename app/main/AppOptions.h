#pragma once
/// The executable's command line: what a run asks for, parsed and checked before anything starts.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct AdOptions {
  std::optional<double> fill;    ///< 0 to 1
  std::optional<float> latency;  ///< seconds, 0 or more
};

struct AppOptions {
  bool help = false;
  bool headless = false;
  bool autoPlay = false;
  /// Levels to finish before the run ends; 0 runs until the player quits.
  int levels = 0;
  /// After the levels (3 when --levels is not given), the scripted player tours the rest of the game: the shop,
  /// a gallery, the settings; then the run ends. Implies `autoPlay`.
  bool tour = false;
  std::optional<std::uint32_t> seed;
  std::optional<std::filesystem::path> screenshotDir;
  int width = 540, height = 960;
  std::optional<std::filesystem::path> profile;
  bool resetProfile = false;
  AdOptions ads;
  std::optional<std::string> deeplink;
};

struct ParsedOptions {
  AppOptions options;
  /// Empty when the line is good; else one line saying what is wrong.
  std::string error;
  [[nodiscard]] bool ok() const { return error.empty(); }
};

/// Reads the arguments after the program name. Both "--name value" and "--name=value" are accepted.
ParsedOptions ParseOptions(const std::vector<std::string>& args);

/// The text `--help` prints.
std::string HelpText(const std::string& program);

}  // namespace app
