/*
 * Runs the game as a child process and collects what it leaves behind. The constructor starts it
 * with both output streams on pipes, Drain moves their bytes into strings, and Wait or Kill reaps
 * the child and lets Finish build the GameRun. Call just one of those two, once, since Finish
 * gives up the process id. The rest helps the tests with temporary folders, file reading and a
 * check of the log.
 */
#include "tests/app/game/GameProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace app::testkit {
namespace fs = std::filesystem;

std::vector<LevelLine> GameRun::Levels() const {
  // "level 3 complete in 41.2 s of game time, coins 340, brush Classic Brush", read whole or not at all.
  std::vector<LevelLine> levels;
  std::istringstream in(out);
  std::string text;
  while (std::getline(in, text)) {
    int level = 0, coins = 0, used = 0;
    double seconds = 0;
    char brush[64] = {};
    // %n stores how many characters were read and does not add to the count of 4. Comparing it
    // with the line length rejects trailing text, and a line cut off before the brush yields fewer
    // than four fields. The width of 63 leaves room for the terminating null.
    if (std::sscanf(text.c_str(), "level %d complete in %lf s of game time, coins %d, brush %63[A-Za-z0-9_ -]%n",
                    &level, &seconds, &coins, brush, &used) == 4 &&
        static_cast<std::size_t>(used) == text.size())
      levels.push_back({level, seconds, coins, brush});
  }
  return levels;
}

GameProcess::GameProcess(std::vector<std::string> args, std::map<std::string, std::string> env) {
  // Stops one short of the end, so args[i + 1] exists. If the option is repeated, the last one
  // counts.
  for (std::size_t i = 0; i + 1 < args.size(); ++i)
    if (args[i] == "--profile") profile_ = args[i + 1];
  int out[2], err[2];
  if (pipe(out) != 0 || pipe(err) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addclose(&actions, err[0]);
  std::vector<std::string> argvText{TINTORA_EXE};
  argvText.insert(argvText.end(), args.begin(), args.end());
  // These pointers lead into argvText's strings, so argvText must stay unchanged until the spawn.
  std::vector<char*> argv;
  for (auto& a : argvText) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::map<std::string, std::string> all;
  for (char** e = environ; *e; ++e) {
    std::string kv(*e);
    auto eq = kv.find('=');
    if (eq != std::string::npos) all[kv.substr(0, eq)] = kv.substr(eq + 1);
  }
  // Applied after the inherited environment, so a caller's value replaces one of the same name.
  for (auto& [k, v] : env) all[k] = v;
  std::vector<std::string> envText;
  for (auto& [k, v] : all) envText.push_back(k + "=" + v);
  std::vector<char*> envp;
  for (auto& e : envText) envp.push_back(e.data());
  envp.push_back(nullptr);
  if (posix_spawn(&pid_, TINTORA_EXE, &actions, nullptr, argv.data(), envp.data()) != 0)
    throw std::runtime_error("cannot start " + std::string(TINTORA_EXE));
  posix_spawn_file_actions_destroy(&actions);
  // The parent drops its write ends, as the pipes could not report end of file while it held them.
  close(out[1]);
  close(err[1]);
  outFd_ = out[0];
  errFd_ = err[0];
  // Non-blocking, so that Drain's read loop ends at an empty pipe instead of hanging.
  fcntl(outFd_, F_SETFL, O_NONBLOCK);
  fcntl(errFd_, F_SETFL, O_NONBLOCK);
}

GameProcess::~GameProcess() {
  // Finish sets pid_ to -1, so only a child that was not reaped is killed here.
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (outFd_ >= 0) close(outFd_);
  if (errFd_ >= 0) close(errFd_);
}

void GameProcess::Drain(bool block) {
  pollfd fds[2] = {{outFd_, POLLIN, 0}, {errFd_, POLLIN, 0}};
  if (poll(fds, 2, block ? 20 : 0) <= 0) return;
  char buffer[4096];
  for (int i = 0; i < 2; ++i) {
    while (true) {
      ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      // Covers end of file, an empty pipe and errors alike.
      if (n <= 0) break;
      (i == 0 ? out_ : err_).append(buffer, static_cast<std::size_t>(n));
    }
  }
}

const std::string& GameProcess::OutSoFar() {
  Drain(false);
  return out_;
}

GameRun GameProcess::Finish(int status) {
  // The child is already reaped, so its id must not be used again. The drain then fetches what was
  // still in the pipes.
  pid_ = -1;
  Drain(false);
  GameRun run;
  if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
  run.out = out_;
  run.err = err_;
  if (!profile_.empty()) run.log = ReadFile(profile_ / "tintora.log");
  return run;
}

GameRun GameProcess::Wait(std::chrono::milliseconds limit) {
  auto end = std::chrono::steady_clock::now() + limit;
  int status = 0;
  while (true) {
    // Waits up to 20 ms for output, which paces the loop and keeps the child from blocking on a
    // full pipe.
    Drain(true);
    pid_t done = waitpid(pid_, &status, WNOHANG);
    if (done == pid_) return Finish(status);
    if (std::chrono::steady_clock::now() > end) {
      GameRun run = Kill(SIGKILL);
      run.timedOut = true;
      return run;
    }
  }
}

GameRun GameProcess::Kill(int sig) {
  kill(pid_, sig);
  int status = 0;
  // Blocks until the child is gone, so sig has to be one that ends it.
  waitpid(pid_, &status, 0);
  return Finish(status);
}

TempFolder::TempFolder(const std::string& tag) {
  static std::mt19937 random{std::random_device{}()};
  path =
      fs::temp_directory_path() / ("tintora-" + tag + "-" + std::to_string(getpid()) + "-" + std::to_string(random()));
  fs::create_directories(path);
}
TempFolder::~TempFolder() {
  // The error_code form keeps a failed removal from throwing out of a destructor.
  std::error_code ec;
  fs::remove_all(path, ec);
}

// Looks only for two known messages, so an empty log counts as complete.
bool GameIsComplete(const GameRun& run) {
  return run.log.find("GameLifeTimeScope is not registered") == std::string::npos &&
         run.log.find("no scripted player is installed") == std::string::npos;
}

// A file that cannot be opened gives an empty string, not an error.
std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace app::testkit
