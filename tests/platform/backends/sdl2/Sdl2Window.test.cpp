/*
 * Tests the SDL2 backend at three levels: the letterbox arithmetic alone, the choice of audio
 * backend, and a real window on a private X server. The window test renders one scene headless to
 * get a reference frame, releases that GL context, starts Xvfb, renders the same scene in the
 * window and compares the pixels. It then pushes SDL events and checks what the engine reports
 * after a step. Without headless GL or Xvfb that test is skipped rather than failed.
 */
#include "platform/backends/sdl2/Sdl2Window.h"

#include <SDL.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "platform/audio/AudioSystem.h"
#include "platform/engine/Engine.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/Renderers.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "tests/support/EngineFixture.h"

namespace platform::sdl2 {
namespace {

// The design size is 540x960, and the leftover space is split evenly: a 1080 wide window leaves
// (1080 - 540) / 2 = 270 on each side, and a 1200 high one leaves (1200 - 960) / 2 = 120 above and
// below.
TEST(LetterboxTest, FitsTheDesignAspectAndMapsPointsBack) {
  struct Case {
    int ww, wh;
    Letterbox box;
  } cases[] = {
      {540, 960, {0, 0, 540, 960}},
      {1080, 960, {270, 0, 540, 960}},  // wide: bars left and right
      {540, 1200, {0, 120, 540, 960}},  // tall: bars top and bottom
  };
  for (const auto& c : cases) {
    Letterbox b = FitLetterbox(c.ww, c.wh, 540, 960);
    EXPECT_EQ(b.x, c.box.x);
    EXPECT_EQ(b.y, c.box.y);
    EXPECT_EQ(b.width, c.box.width);
    EXPECT_EQ(b.height, c.box.height);
  }
  Vector2 p;
  // Removing the 270 bar gives x = 324 - 270 = 54. Window y grows downwards and frame y upwards,
  // so y = 960 - 96 = 864.
  EXPECT_TRUE(WindowToFrame(FitLetterbox(1080, 960, 540, 960), 540, 960, 270 + 54, 96, p));
  EXPECT_FLOAT_EQ(p.x, 54);
  EXPECT_FLOAT_EQ(p.y, 864);
  EXPECT_FALSE(WindowToFrame(FitLetterbox(1080, 960, 540, 960), 540, 960, 100, 96, p)) << "on the bar";
}

// With a device factory registered, the environment setting must still win and leave the silent
// backend in place.
TEST(Sdl2AudioTest, SilentModeKeepsTheSilentBackendWithTheDeviceFactorySet) {
  UseSdl2Audio();
  setenv("TINTORA_AUDIO", "silent", 1);
  AudioSystem::Instance().UseDefaultBackend();
  EXPECT_NE(AudioSystem::Instance().silent(), nullptr);
  // The variable, the factory and the backend outlive a test, so all three are put back.
  unsetenv("TINTORA_AUDIO");
  AudioSystem::SetDeviceFactory({});
  AudioSystem::Instance().SetBackend(nullptr);
}

/// An Xvfb server of our own on a free display, stopped by its pid.
class Xvfb {
 public:
  // Returns true once the server's socket exists. Otherwise it returns false and sets why, which
  // the caller uses as its skip message.
  bool Start(std::string& why) {
    const char* candidates[] = {"/usr/bin/Xvfb", "/usr/local/bin/Xvfb"};
    const char* bin = nullptr;
    // The loop does not stop at the first hit, so /usr/local/bin wins when both binaries are
    // present.
    for (const char* c : candidates)
      if (access(c, X_OK) == 0) bin = c;
    if (!bin) {
      why = "Xvfb is not installed; the real-window test is skipped";
      return false;
    }
    // Starting from the process id spreads parallel test runs over displays 90 to 139, which makes
    // them less likely to race for the same number.
    for (int n = 90 + static_cast<int>(getpid() % 50); n < 200; ++n) {
      // Either a socket or a lock file marks the display number as taken.
      if (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(n)) ||
          std::filesystem::exists("/tmp/.X" + std::to_string(n) + "-lock"))
        continue;
      display_ = ":" + std::to_string(n);
      pid_ = fork();
      if (pid_ == 0) {
        // The server dies with this test, even if the test crashes; its output would hold our pipes.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // Sends the server's stdout and stderr to /dev/null. A test runner waiting for its pipes
        // to close would otherwise wait for the server too.
        int devnull = open("/dev/null", O_RDWR);
        dup2(devnull, 1);
        dup2(devnull, 2);
        // Without MIT-SHM: Mesa's software path must not need shared memory with the server.
        execl(bin, bin, display_.c_str(), "-screen", "0", "640x1024x24", "-nolisten", "tcp", "-extension", "MIT-SHM",
              static_cast<char*>(nullptr));
        // Reached only if execl fails. _exit skips the exit handlers and stream flushing that the
        // child inherited from the test process.
        _exit(127);
      }
      // A failed fork leaves pid_ at -1, which Stop ignores because it acts on positive ids only.
      if (pid_ < 0) continue;
      // Polls for up to 100 * 50 ms = 5 s. A server that has not opened its socket by then is
      // stopped, and the next number is tried.
      for (int i = 0; i < 100; ++i) {
        if (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(n))) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
      Stop();
    }
    why = "Xvfb did not start; the real-window test is skipped";
    return false;
  }
  // waitpid reaps the child so that no zombie remains. Clearing pid_ turns a repeated call, such
  // as the destructor's after an explicit stop, into a no-op.
  void Stop() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
      pid_ = 0;
    }
  }
  ~Xvfb() { Stop(); }
  const std::string& display() const { return display_; }

 private:
  pid_t pid_ = 0;
  std::string display_;
};

// Called once for the headless frame and once for the window. Its content must not vary between
// calls, or the pixel comparison would measure the scene instead of the backends.
void BuildScene() {
  GameObject* camObject = GameObject::Create("Main Camera");
  camObject->setTag("MainCamera");
  camObject->transform()->setPosition({0, 0, -10});
  auto* cam = camObject->AddComponent<Camera>();
  cam->backgroundColor = {0.2f, 0.3f, 0.4f, 1};
  auto tex = Texture2D::Create(50, 50);
  for (auto& p : tex->GetPixelData()) p = {250, 120, 30, 255};
  auto* sr = GameObject::Create("Sprite")->AddComponent<SpriteRenderer>();
  // 50 pixels at 25 per unit make a sprite 2 units wide, centred on the origin by its pivot and so
  // in the middle of the camera's view.
  sr->setSprite(Sprite::Create(tex, {0, 0, 50, 50}, {0.5f, 0.5f}, 25));
  GameObject* canvasObject = GameObject::Create("Canvas");
  canvasObject->AddComponent<Canvas>();
  GameObject* label = GameObject::Create("Label", canvasObject->transform());
  auto* rt = label->AddComponent<RectTransform>();
  // With anchors and pivot at (0, 0), the label's corner lies at (35, 20) and its rectangle
  // reaches to (235, 60).
  rt->setAnchorMin({0, 0});
  rt->setAnchorMax({0, 0});
  rt->setPivot({0, 0});
  rt->setSizeDelta({200, 40});
  rt->setAnchoredPosition({35, 20});
  label->AddComponent<Text>()->text = "Window 1";
}

TEST(Sdl2WindowTest, RealWindowUnderXvfbDrawsTheHeadlessFrame) {
  // The reference frame, headless.
  std::string error;
  auto headless = render::HeadlessRenderBackend::Create(&error);
  if (!headless) GTEST_SKIP() << "no headless GL: " << error;
  ::testsupport::ResetEngine();
  // Must equal the window size set in the options below, since the two frames are compared pixel
  // by pixel.
  Screen::SetResolution(270, 480);
  Engine::SetRenderBackend(headless);
  BuildScene();
  Engine::Step(1 / 60.f);
  auto reference = headless->ReadFrame();
  ASSERT_TRUE(reference);
  ::testsupport::ResetEngine();
  // Replaces the engine's reference to the headless backend; the local one is dropped next. The
  // reference image is still read after that.
  Engine::SetRenderBackend(std::make_shared<NullRenderBackend>());
  // A thread holds one current context across EGL and GLX: the headless one goes first.
  headless.reset();

  Xvfb xvfb;
  std::string why;
  if (!xvfb.Start(why)) GTEST_SKIP() << why;
  // SDL reads these variables when its video system starts, so they must be set before the window
  // backend is created.
  setenv("DISPLAY", xvfb.display().c_str(), 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);
  WindowOptions options;
  options.width = 270;
  options.height = 480;
  options.vsync = false;
  {
    // The enclosing scope drops the local hold on the window before DISPLAY is unset and before
    // the Xvfb object stops the server the window is connected to.
    auto window = Sdl2WindowBackend::Create(options, &error);
    ASSERT_TRUE(window) << error;
    Engine::SetRenderBackend(window);
    BuildScene();
    Engine::Step(1 / 60.f);
    auto frame = window->ReadFrame();
    ASSERT_TRUE(frame);
    ASSERT_EQ(frame->width(), reference->width());
    ASSERT_EQ(frame->height(), reference->height());
    int worst = 0;
    for (int y = 0; y < frame->height(); ++y)
      for (int x = 0; x < frame->width(); ++x) {
        Color32 a = frame->GetPixel(x, y), b = reference->GetPixel(x, y);
        // Keeps the largest difference over the red, green and blue channels of the whole frame;
        // alpha is not compared.
        worst = std::max({worst, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
      }
    EXPECT_LE(worst, 3) << "the window's read-back matches the headless frame within 3 levels per channel";
    // The centre of the 270x480 frame shows the sprite's red. Without this check, two equally
    // blank frames would pass the comparison.
    EXPECT_EQ(frame->GetPixel(135, 240).r, 250);

    // Window input: a left click at the window's top-left quarter is a press at the frame's (67.5, 360);
    // Escape runs the quit path (pause, then quit).
    bool paused = false;
    Application::pauseChanged().Add([&](bool p) { paused = p; });
    std::vector<PointerEvent> seen;
    InputEvents::Instance().pointer().Add([&](const PointerEvent& e) { seen.push_back(e); });
    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_LEFT;
    // The window has the size of the frame, so there is no scaling or bar: x stays 67 and y
    // becomes 480 - 120 = 360.
    down.button.x = 67;
    down.button.y = 120;
    // SDL copies the event into its queue, so the locals may be reused. The handlers are checked
    // after the next engine step.
    SDL_PushEvent(&down);
    SDL_Event up = down;
    up.type = SDL_MOUSEBUTTONUP;
    SDL_PushEvent(&up);
    SDL_Event esc{};
    esc.type = SDL_KEYDOWN;
    esc.key.keysym.sym = SDLK_ESCAPE;
    SDL_PushEvent(&esc);
    Engine::Step(1 / 60.f);
    // Exactly two: the press and the release. Escape must not show up as a pointer event.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].phase, PointerPhase::Down);
    EXPECT_NEAR(seen[0].position.x, 67, 1);
    EXPECT_NEAR(seen[0].position.y, 360, 1);
    EXPECT_EQ(seen[1].phase, PointerPhase::Up);
    EXPECT_TRUE(paused);
    EXPECT_TRUE(Application::isQuitRequested());
    ::testsupport::ResetEngine();
    // Takes the window away from the engine inside the scope, so the engine does not keep it
    // beyond the X server.
    Engine::SetRenderBackend(std::make_shared<NullRenderBackend>());
  }
  unsetenv("DISPLAY");
}

}  // namespace
}  // namespace platform::sdl2
