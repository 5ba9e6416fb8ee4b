/*
 * Settles where the player's data lives and readies that folder. Resolving only computes a path,
 * preparing touches the disk and can fail, and publishing sets environment variables. Lookups of
 * those variables see the folder only after the last step.
 */
#include "app/main/Profile.h"

#include <cstdlib>
#include <fstream>
#include <system_error>

namespace app {
namespace fs = std::filesystem;

fs::path ResolveProfileFolder(const std::optional<fs::path>& chosen) {
  std::error_code ec;
  if (chosen) {
    fs::path p = fs::absolute(*chosen, ec);
    // If the absolute form cannot be computed, the path is kept as given. Normalising is purely
    // textual: /a/b/../c becomes /a/c without consulting the disk or links.
    return (ec ? *chosen : p).lexically_normal();
  }
  // An empty or relative value counts as unset and falls through to HOME.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && fs::path(xdg).is_absolute())
    return fs::path(xdg) / "tintora";
  if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".local" / "share" / "tintora";
  return fs::current_path(ec) / "tintora-data";
}

namespace {

/// What a reset may delete: the files the game itself writes in the profile.
bool IsGameFile(const fs::path& file) {
  const std::string name = file.filename().string();
  auto starts = [&](const char* p) { return name.rfind(p, 0) == 0; };
  auto ends = [&](const char* s) {
    std::string suffix(s);
    return name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
  };
  if (starts("preferences.sqlite")) return true;  // the store, its journal, WAL and shared memory
  if (ends(".jsonl")) {                           // the outside-service journals
    for (const char* journal :
         {"analytics_", "remote_config", "ads", "deeplinks", "haptics", "notifications", "permissions"})
      if (starts(journal)) return true;
  }
  // Blueprints_v7.zip and Blueprints_v7.tmp match; Blueprints_v7.txt stays.
  if (starts("Blueprints_v") && (ends(".zip") || ends(".tmp"))) return true;
  return false;
}

}  // namespace

bool PrepareProfile(const fs::path& folder, bool reset, std::string* error) {
  std::error_code ec;
  // An existing folder is no error here, so later runs pass through unchanged.
  fs::create_directories(folder, ec);
  if (ec || !fs::is_directory(folder)) {
    if (error) *error = "cannot use profile folder " + folder.string() + ": " + (ec ? ec.message() : "not a folder");
    return false;
  }
  if (reset) {
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
      // Subfolders are skipped, not entered, so whatever they hold survives a reset.
      if (!entry.is_regular_file() || !IsGameFile(entry.path())) continue;
      std::error_code rm;
      fs::remove(entry.path(), rm);
      if (rm) {
        if (error) *error = "cannot reset profile: " + entry.path().string() + ": " + rm.message();
        return false;
      }
    }
  }
  // A folder that cannot be written would lose every save: say so before the game starts.
  const fs::path probe = folder / ".tintora-write-check";
  {
    std::ofstream out(probe);
    out << "ok";
    if (!out) {
      if (error) *error = "profile folder " + folder.string() + " is not writable";
      return false;
    }
  }
  fs::remove(probe, ec);
  return true;
}

void UseProfileFolder(const fs::path& folder) {
  // The final 1 replaces any value inherited from the shell.
  setenv("TINTORA_DATA_DIR", folder.c_str(), 1);
  setenv("TINTORA_DATA_HOME", folder.c_str(), 1);
}

}  // namespace app
