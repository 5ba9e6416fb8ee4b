/*
 * Runs the desktop window: it creates a GL context, feeds SDL events into the engine and shows the
 * finished frame letterboxed. Create builds the window and registers PumpEvents as an early frame
 * hook. Each pump converts pointer positions from window to design coordinates and queues them,
 * while Present scales the frame into the same kind of box. Both use FitLetterbox, so that a click
 * lands on what is drawn beneath it. The audio device factory is also installed from here.
 */
#include "platform/backends/sdl2/Sdl2Window.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "platform/audio/AudioSystem.h"
#include "platform/backends/sdl2/Sdl2AudioBackend.h"
#include "platform/core/Console.h"
#include "platform/core/FrameLoop.h"

namespace platform::sdl2 {

// Fits the design size into the window at one scale and centres it. A 1000×1000 window with an
// 800×400 design gets scale min(1.25, 2.5) = 1.25, so a 1000×500 box at y 250. Sizes that are zero
// or negative give a default box, which WindowToFrame rejects if it has no area.
Letterbox FitLetterbox(int windowW, int windowH, int designW, int designH) {
  if (windowW <= 0 || windowH <= 0 || designW <= 0 || designH <= 0) return {};
  double scale = std::min(static_cast<double>(windowW) / designW, static_cast<double>(windowH) / designH);
  int w = std::max(1, static_cast<int>(designW * scale + 0.5)),
      h = std::max(1, static_cast<int>(designH * scale + 0.5));
  return {(windowW - w) / 2, (windowH - h) / 2, w, h};
}

// Maps a window point to design coordinates with y running up. With the box 1000×500 at (0, 250)
// and design 800×400, window point (500, 250) becomes (400, 400), the top edge. A point in the
// bars returns false, yet out is still written with a position beyond the design area.
bool WindowToFrame(const Letterbox& box, int designW, int designH, float wx, float wy, Vector2& out) {
  if (box.width <= 0 || box.height <= 0) return false;
  // Window y runs down from the top; the bars sit at x/y from the edges.
  float fx = (wx - static_cast<float>(box.x)) / static_cast<float>(box.width);
  float fy = 1.f - (wy - static_cast<float>(box.y)) / static_cast<float>(box.height);
  out = {fx * static_cast<float>(designW), fy * static_cast<float>(designH)};
  return fx >= 0 && fx <= 1 && fy >= 0 && fy <= 1;
}

namespace {
SDL_Window* Win(void* w) { return static_cast<SDL_Window*>(w); }
}  // namespace

std::shared_ptr<Sdl2WindowBackend> Sdl2WindowBackend::Create(const WindowOptions& options, std::string* error) {
  auto fail = [error](const std::string& what) -> std::shared_ptr<Sdl2WindowBackend> {
    if (error) *error = what + ": " + SDL_GetError();
    return nullptr;
  };
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail("SDL video did not start");
  std::shared_ptr<Sdl2WindowBackend> b(new Sdl2WindowBackend());
  b->options_ = options;
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | (options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
  // Makes one attempt at a window with its context. The attributes must be set before the window
  // is created because SDL picks the pixel format from them, so each attempt needs a window of its
  // own. On failure the window is destroyed and cleared, ready for the next attempt. ES 3.0 is
  // tried before core 3.3.
  auto tryContext = [&](bool gles) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    b->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                                  options.height, flags);
    if (!b->window_) return false;
    b->context_ = SDL_GL_CreateContext(Win(b->window_));
    if (!b->context_) {
      SDL_DestroyWindow(Win(b->window_));
      b->window_ = nullptr;
      return false;
    }
    b->gles_ = gles;
    return true;
  };
  if (!tryContext(true) && !tryContext(false)) {
    auto r = fail("no OpenGL ES 3 or GL 3.3 core window");
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return r;
  }
  SDL_GL_MakeCurrent(Win(b->window_), b->context_);
  SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
  // Returning drops the last reference, so the destructor frees the context and window.
  if (!b->InitGl(error)) return nullptr;
  Screen::SetResolution(options.width, options.height);
  b->Hook();
  // The weak pointer keeps the listener from holding the window alive.
  b->resetListener_ = Engine::AddResetListener([w = std::weak_ptr<Sdl2WindowBackend>(b)] {
    if (auto self = w.lock()) self->Hook();
  });
  return b;
}

Sdl2WindowBackend::~Sdl2WindowBackend() {
  Engine::RemoveResetListener(resetListener_);
  // The hook captures this, so it must be gone before the members it uses are torn down.
  FrameHooks::Instance().Remove(hook_);
  if (context_) {
    // GL objects can be released only while their context is current, so this comes before the
    // release calls, and the context is deleted last.
    MakeCurrent();
    if (initialised()) {
      sceneRenderer().ReleaseGpu();
      device().Shutdown();
    }
    SDL_GL_DeleteContext(context_);
  }
  if (window_) SDL_DestroyWindow(Win(window_));
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Sdl2WindowBackend::Hook() {
  // Removing the old id first keeps events from being pumped by two hooks after a reset.
  FrameHooks::Instance().Remove(hook_);
  // Before input delivery, so this frame's events reach this frame.
  hook_ = FrameHooks::Instance().Add(
      FramePoint::Initialization, [this] { PumpEvents(); }, -100);
}

void Sdl2WindowBackend::MakeCurrent() { SDL_GL_MakeCurrent(Win(window_), context_); }

void Sdl2WindowBackend::FrameSize(int& width, int& height) const {
  width = options_.width;
  height = options_.height;
}

void Sdl2WindowBackend::Present() {
  int ww = 0, wh = 0;
  // Drawing needs the size in pixels, which can differ from the window size that PumpEvents uses
  // for mouse positions.
  SDL_GL_GetDrawableSize(Win(window_), &ww, &wh);
  Letterbox box = FitLetterbox(ww, wh, options_.width, options_.height);
  device().BlitToDefault(box.x, box.y, box.width, box.height, ww, wh);
  SDL_GL_SwapWindow(Win(window_));
}

void Sdl2WindowBackend::RequestQuit() {
  // Escape and a window close can both arrive; the guard sends the pause notice and the quit just
  // once.
  if (quitting_) return;
  quitting_ = true;
  // The app's quit path: pause first (saves), then the loop ends and the quit callbacks run.
  Application::NotifyPause(true);
  Application::Quit();
}

void Sdl2WindowBackend::PumpEvents() {
  int winW = 0, winH = 0;
  SDL_GetWindowSize(Win(window_), &winW, &winH);
  Letterbox box = FitLetterbox(winW, winH, options_.width, options_.height);
  // The inside test is ignored on purpose of the caller's need for a position: a drag that runs
  // into the bars still reports a point, outside the design area. With an empty box the point
  // keeps its default value.
  auto toFrame = [&](float x, float y) {
    Vector2 p;
    WindowToFrame(box, options_.width, options_.height, x, y, p);
    return p;
  };
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        RequestQuit();
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) Application::NotifyFocus(true);
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) Application::NotifyFocus(false);
        break;
      case SDL_KEYDOWN:
        if (e.key.keysym.sym == SDLK_ESCAPE) RequestQuit();
        // Clears what a failed first attempt set.
        if (e.key.keysym.sym == SDLK_F12 && !e.key.repeat) {
          auto now = std::chrono::system_clock::now().time_since_epoch();
          char name[64];
          std::snprintf(name, sizeof name, "screenshot_%lld.png",
                        static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count()));
          render::ScreenCapture::CaptureScreenshot(options_.screenshotFolder / name);
          Console::Log("Screenshot: " + (options_.screenshotFolder / name).string());
        }
        break;
      // Touch screens also send synthetic mouse events; those are skipped so each touch is one pointer.
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
          mouseDown_ = true;
          InputEvents::Instance().Enqueue(
              {0, PointerPhase::Down, toFrame(static_cast<float>(e.button.x), static_cast<float>(e.button.y))});
        }
        break;
      case SDL_MOUSEBUTTONUP:
        // A release is passed on only after a press was seen here, so each Up has its Down. Motion
        // without the button held is likewise not sent.
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT && mouseDown_) {
          mouseDown_ = false;
          InputEvents::Instance().Enqueue(
              {0, PointerPhase::Up, toFrame(static_cast<float>(e.button.x), static_cast<float>(e.button.y))});
        }
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID && mouseDown_)
          InputEvents::Instance().Enqueue(
              {0, PointerPhase::Move, toFrame(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y))});
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERUP:
      case SDL_FINGERMOTION: {
        PointerPhase phase = e.type == SDL_FINGERDOWN ? PointerPhase::Down
                             : e.type == SDL_FINGERUP ? PointerPhase::Up
                                                      : PointerPhase::Move;
        // Finger ids are per device; pointer 0 stays the mouse's.
        int id = 1 + static_cast<int>(e.tfinger.fingerId & 0xFFFF);
        // SDL gives finger positions as fractions of the window, so they are scaled to window
        // units first: 0.5 in a 1000-wide window is 500.
        InputEvents::Instance().Enqueue(
            {id, phase, toFrame(e.tfinger.x * static_cast<float>(winW), e.tfinger.y * static_cast<float>(winH))});
        break;
      }
      default:
        break;
    }
  }
}

// Only stores the factory; the device is opened when AudioSystem::UseDefaultBackend calls it. A
// null result from Open makes that call fall back to silent output.
void UseSdl2Audio() {
  AudioSystem::SetDeviceFactory(
      [](AudioSystem& system) -> std::unique_ptr<IAudioBackend> { return Sdl2AudioBackend::Open(system); });
}

}  // namespace platform::sdl2
