#include <dlfcn.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>

#include "platform/assets/PngImage.h"
#include "platform/graphics/Texture2D.h"
#include "tests/app/game/GameProcess.h"

namespace app::testkit {
namespace {
namespace fs = std::filesystem;

/// The X calls the test needs, bound at run time so the test needs no X development package: a real pointer
/// press goes through the X server (XTest) to the game's SDL window, as a mouse's would.
struct XClient {
  using Display = void;
  void* x11 = dlopen("libX11.so.6", RTLD_NOW);
  void* xtst = dlopen("libXtst.so.6", RTLD_NOW);
  Display* (*OpenDisplay)(const char*) = nullptr;
  int (*CloseDisplay)(Display*) = nullptr;
  int (*Flush)(Display*) = nullptr;
  int (*FakeMotion)(Display*, int, int, int, unsigned long) = nullptr;
  int (*FakeButton)(Display*, unsigned, int, unsigned long) = nullptr;
  Display* display = nullptr;

  explicit XClient(const std::string& name) {
    if (!x11 || !xtst) return;
    OpenDisplay = reinterpret_cast<decltype(OpenDisplay)>(dlsym(x11, "XOpenDisplay"));
    CloseDisplay = reinterpret_cast<decltype(CloseDisplay)>(dlsym(x11, "XCloseDisplay"));
    Flush = reinterpret_cast<decltype(Flush)>(dlsym(x11, "XFlush"));
    FakeMotion = reinterpret_cast<decltype(FakeMotion)>(dlsym(xtst, "XTestFakeMotionEvent"));
    FakeButton = reinterpret_cast<decltype(FakeButton)>(dlsym(xtst, "XTestFakeButtonEvent"));
    if (OpenDisplay && CloseDisplay && Flush && FakeMotion && FakeButton) display = OpenDisplay(name.c_str());
  }
  ~XClient() {
    if (display) CloseDisplay(display);
  }
  /// A left click at a screen point; the window fills the screen from its top-left corner.
  void Click(int x, int y) {
    using namespace std::chrono_literals;
    FakeMotion(display, -1, x, y, 0);
    Flush(display);
    std::this_thread::sleep_for(50ms);
    FakeButton(display, 1, 1, 0);
    Flush(display);
    std::this_thread::sleep_for(80ms);
    FakeButton(display, 1, 0, 0);
    Flush(display);
  }
};

/// The share of pixels whose any channel differs by more than 24 of 255: animation phases and the brush
/// moving make a frame-exact match meaningless for a real-time window.
double DifferentShare(const platform::Texture2D& a, const platform::Texture2D& b) {
  if (a.width() != b.width() || a.height() != b.height()) return 1.0;
  auto pa = a.GetPixelData();
  auto pb = b.GetPixelData();
  std::size_t differ = 0;
  for (std::size_t i = 0; i < pa.size(); ++i) {
    auto d = [](int x, int y) { return std::abs(x - y) > 24; };
    if (d(pa[i].r, pb[i].r) || d(pa[i].g, pb[i].g) || d(pa[i].b, pb[i].b)) ++differ;
  }
  return static_cast<double>(differ) / static_cast<double>(pa.size());
}

/// The first shot (by its number) whose name has `part`.
std::optional<fs::path> Find(const fs::path& folder, const std::string& part) {
  std::error_code ec;
  std::optional<fs::path> first;
  for (const auto& e : fs::directory_iterator(folder, ec))
    if (e.path().filename().string().find(part) != std::string::npos && (!first || e.path() < *first)) first = e.path();
  return first;
}

void CheckGolden(const fs::path& shot, const std::string& name) {
  const fs::path golden = fs::path(TINTORA_ASSETS_DIR).parent_path() / "tests" / "app" / "game" / "golden" / name;
  const fs::path docs = fs::path(TINTORA_ASSETS_DIR).parent_path() / "docs" / "screenshots" / name;
  if (std::getenv("TINTORA_UPDATE_GOLDENS")) {
    fs::create_directories(golden.parent_path());
    fs::create_directories(docs.parent_path());
    fs::copy_file(shot, golden, fs::copy_options::overwrite_existing);
    fs::copy_file(shot, docs, fs::copy_options::overwrite_existing);
    return;
  }
  std::string error;
  auto actual = platform::LoadPngFile(shot, &error);
  ASSERT_TRUE(actual) << error;
  auto expected = platform::LoadPngFile(golden, &error);
  ASSERT_TRUE(expected) << name << ": no golden (run with TINTORA_UPDATE_GOLDENS=1): " << error;
  EXPECT_LT(DifferentShare(*actual, *expected), 0.04) << name << " differs from its golden; actual: " << shot;
}

// Two levels: the second starts behind a simulated ad card, which the scripted player must be able to close
// with a tap while the game locks its own input.
TEST(GameWindowTest, TapToStartThroughARealPointerThenTheHomeAndLevelCompleteScreensMatchTheirGoldens) {
  using namespace std::chrono_literals;
  if (system("command -v Xvfb >/dev/null 2>&1") != 0) GTEST_SKIP() << "Xvfb is not installed";
  const std::string display = ":" + std::to_string(140 + getpid() % 60);
  TempFolder profile("window");
  TempFolder shots("shots");
  pid_t server = fork();
  if (server == 0) {
    execlp("Xvfb", "Xvfb", display.c_str(), "-screen", "0", "540x960x24", "-nolisten", "tcp", nullptr);
    _exit(127);
  }
  struct Stop {
    pid_t pid;
    ~Stop() {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
  } stop{server};
  std::unique_ptr<XClient> x;
  for (int i = 0; i < 100 && !(x && x->display); ++i) {
    std::this_thread::sleep_for(50ms);
    x = std::make_unique<XClient>(display);
  }
  if (!x->x11 || !x->xtst) GTEST_SKIP() << "libX11 or libXtst is missing";
  ASSERT_TRUE(x->display) << "Xvfb did not start on " << display;

  // Under the sanitizers the windowed child keeps every check but the leak check: X11 and D-Bus, built without
  // frame pointers, leave buffers for the life of the process whose fast-unwound stacks run through our
  // libraries, so no suppression can name them. The headless whole-game tests check the game's own leaks.
  const char* asanOptions = std::getenv("ASAN_OPTIONS");
  std::string childAsan = asanOptions && *asanOptions ? std::string(asanOptions) + ":" : std::string();
  GameProcess game(
      {"--auto", "--levels", "2", "--size", "540x960", "--seed", "3", "--profile", profile.path.string(),
       "--screenshot", shots.path.string()},
      {{"DISPLAY", display}, {"SDL_AUDIODRIVER", "dummy"}, {"ASAN_OPTIONS", childAsan + "detect_leaks=0"}});
  std::optional<fs::path> home;
  for (int i = 0; i < 1200 && !home; ++i) {
    std::this_thread::sleep_for(50ms);
    home = Find(shots.path, "HomeScreenPresenter");
    if (ReadFile(profile.path / "tintora.log").find("GameLifeTimeScope is not registered") != std::string::npos)
      GTEST_SKIP() << "this build has no game scopes";
  }
  ASSERT_TRUE(home) << "no home screen shot; log:\n" << ReadFile(profile.path / "tintora.log");
  std::this_thread::sleep_for(500ms);
  x->Click(270, 600);
  auto run = game.Wait(300s);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.log.find("Screen shown: LevelCompleteScreenPresenter"), std::string::npos);
  EXPECT_NE(run.log.find("level 2 complete"), std::string::npos);
  // Each card closes on the first tap (a card that ignores taps had the player tapping it for ever).
  const std::string journal = ReadFile(profile.path / "ads.jsonl");
  int cards = 0, taps = 0;
  for (auto at = journal.find("show.outcome"); at != std::string::npos; at = journal.find("show.outcome", at + 1))
    ++cards;
  for (auto at = run.log.find("closes the ad"); at != std::string::npos; at = run.log.find("closes the ad", at + 1))
    ++taps;
  EXPECT_GE(cards, 1);
  EXPECT_LE(taps, cards);
  CheckGolden(*home, "home-level-1.png");
  auto complete = Find(shots.path, "LevelCompleteScreenPresenter");
  ASSERT_TRUE(complete);
  CheckGolden(*complete, "level-complete.png");
}

}  // namespace
}  // namespace app::testkit
