#pragma once
/// The player's profile: one folder for the saved game (the preference store), the outside-service journals
/// and the remote-config override. `--profile DIR` chooses it; otherwise the XDG data folder.

#include <filesystem>
#include <optional>
#include <string>

namespace app {

/// `chosen` made absolute, else $XDG_DATA_HOME/tintora (when absolute), else ~/.local/share/tintora.
std::filesystem::path ResolveProfileFolder(const std::optional<std::filesystem::path>& chosen);

/// Makes the folder (and its parents) and checks it can be written; with `reset`, first deletes the files the
/// game writes there (saved game, journals, downloaded tables), never anything else. False with `error` set.
bool PrepareProfile(const std::filesystem::path& folder, bool reset, std::string* error);

/// Points every reader of the user data folder at `folder` (the engine's and the preference store's).
void UseProfileFolder(const std::filesystem::path& folder);

}  // namespace app
