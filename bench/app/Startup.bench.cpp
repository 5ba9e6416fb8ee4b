/// Start-up as a player feels it: process start to the home screen's first frame, headless, against a bare
/// engine start (the same process with registrations, backend and one empty frame, nothing of the game).
/// Each iteration starts the executable afresh; the profile is kept between iterations, as a player's is.
/// With TINTORA_BENCH_DISPLAY set (an X display, e.g. Xvfb at 540x960), the windowed case runs the home
/// screen for 600 frames and reports the frames per second the game held (Mesa's software rasteriser), and the
/// same without vsync or frame cap for one frame's cost. The windowed runs fill no ads: an app-open ad's card
/// would wait for a person to close it before the home screen.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {
namespace fs = std::filesystem;

const fs::path& Profile() {
  static fs::path p = fs::temp_directory_path() / ("tintora-bench-" + std::to_string(getpid()));
  return p;
}

/// Runs the game to `exitAt`; false when it did not exit 0.
bool RunGame(const std::string& exitAt, std::vector<std::string> extra, std::vector<std::string> env = {}) {
  std::vector<std::string> args{TINTORA_EXE, "--profile", Profile().string()};
  args.insert(args.end(), extra.begin(), extra.end());
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> envText{"TINTORA_EXIT_AT=" + exitAt, std::string("TINTORA_ASSETS=") + TINTORA_ASSETS_DIR,
                                   "SDL_AUDIODRIVER=dummy"};
  envText.insert(envText.end(), env.begin(), env.end());
  for (char** e = environ; *e; ++e) envText.emplace_back(*e);
  std::vector<char*> envp;
  for (auto& e : envText) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  int rc = posix_spawn(&pid, TINTORA_EXE, &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return false;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

/// The frames per second the last windowed run reported in its log (0 when it did not).
double FramesPerSecond() {
  std::ifstream log(Profile() / "tintora.log");
  std::stringstream text;
  text << log.rdbuf();
  std::smatch m;
  const std::string all = text.str();
  if (std::regex_search(all, m, std::regex(R"(Frames: \d+ in [\d.]+ s, ([\d.]+) per second)"))) return std::stod(m[1]);
  return 0;
}

void BM_BareEngineStart(benchmark::State& state) {
  for (auto _ : state)
    if (!RunGame("engine", {"--headless"})) state.SkipWithError("the bare start failed");
}
BENCHMARK(BM_BareEngineStart)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void BM_StartUpToHomeScreen(benchmark::State& state) {
  for (auto _ : state)
    if (!RunGame("home", {"--headless"})) {
      state.SkipWithError("the game did not reach the home screen (see the profile's tintora.log)");
      break;
    }
}
BENCHMARK(BM_StartUpToHomeScreen)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

/// Runs the windowed game to its home screen and 600 frames on, and gives the frames per second it reported (0
/// when it could not run). `uncapped` drops vsync and the frame cap, so the rate is what a frame costs.
double WindowedHomeFps(benchmark::State& state, bool uncapped) {
  const char* display = std::getenv("TINTORA_BENCH_DISPLAY");
  if (!display) {
    state.SkipWithError("set TINTORA_BENCH_DISPLAY to an X display (e.g. Xvfb :99 -screen 0 540x960x24)");
    return 0;
  }
  std::vector<std::string> env{std::string("DISPLAY=") + display};
  if (uncapped) env.push_back("TINTORA_UNCAPPED=1");
  double fps = 0;
  for (auto _ : state) {
    if (!RunGame("home+600", {"--size", "540x960", "--ads", "fill=0"}, env)) {
      state.SkipWithError("the windowed game did not run");
      break;
    }
    fps = FramesPerSecond();
  }
  return fps;
}

void BM_WindowedHomeFrames(benchmark::State& state) { state.counters["fps"] = WindowedHomeFps(state, false); }
BENCHMARK(BM_WindowedHomeFrames)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

/// One windowed frame's cost: the same run without vsync or frame cap, so the frames per second it reaches are
/// what a frame costs (counter "ms_per_frame").
void BM_WindowedHomeFrameCost(benchmark::State& state) {
  const double fps = WindowedHomeFps(state, true);
  state.counters["fps"] = fps;
  state.counters["ms_per_frame"] = fps > 0 ? 1000.0 / fps : 0;
}
BENCHMARK(BM_WindowedHomeFrameCost)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ec;
  fs::remove_all(Profile(), ec);
  return 0;
}
