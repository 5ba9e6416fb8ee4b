#pragma once
/// Runs the game's executable as a child process: its arguments, extra environment, a time limit, and what it
/// printed. Tests of the whole game go through it, as a player's shell would.

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace app::testkit {

struct LevelLine {
  int level = 0;
  double seconds = 0;
  int coins = 0;
  std::string brush;
};

struct GameRun {
  int exitCode = -1;  ///< -1 when killed
  int signal = 0;     ///< the signal that ended it, if any
  bool timedOut = false;
  std::string out, err;
  /// The profile's log after the run.
  std::string log;
  std::vector<LevelLine> Levels() const;
};

class GameProcess {
 public:
  GameProcess(std::vector<std::string> args, std::map<std::string, std::string> env = {});
  ~GameProcess();
  /// Waits for the end, killing the game after `limit`.
  GameRun Wait(std::chrono::milliseconds limit);
  /// Sends `sig` now and reaps the process.
  GameRun Kill(int sig);
  /// Reads what is available without waiting (for watching progress).
  const std::string& OutSoFar();
  int pid() const { return pid_; }

 private:
  void Drain(bool block);
  GameRun Finish(int status);
  int pid_ = -1, outFd_ = -1, errFd_ = -1;
  std::string out_, err_;
  std::filesystem::path profile_;
};

/// A fresh temporary folder, removed with the object.
struct TempFolder {
  explicit TempFolder(const std::string& tag);
  ~TempFolder();
  std::filesystem::path path;
};

/// True when this build's executable has the game's scopes (a run that cannot start says so in its log).
bool GameIsComplete(const GameRun& run);

std::string ReadFile(const std::filesystem::path& file);

}  // namespace app::testkit
