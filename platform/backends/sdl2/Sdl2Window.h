#pragma once
/// The windowed backend: an SDL2 window with an OpenGL ES 3 context (GL 3.3 core when ES is refused), vsync,
/// the frame drawn at the design size and shown letterboxed to the window's aspect; mouse and touch become
/// the engine's pointer events (through the same route as scripted input), Escape and closing the window
/// run the app's quit path, F12 takes a screenshot.

#include <filesystem>
#include <memory>
#include <string>

#include "platform/render/RenderBackend.h"

namespace platform::sdl2 {

struct WindowOptions {
  std::string title = "Tintora";
  /// The design size: frames are drawn at this size and the screen reports it. Portrait by default.
  int width = 540, height = 960;
  bool vsync = true;
  /// Hidden windows still draw (tests).
  bool hidden = false;
  /// Where F12 screenshots go.
  std::filesystem::path screenshotFolder = "screenshots";
};

/// A rectangle of the window that shows the frame at the design aspect, centred, with bars on the long side.
struct Letterbox {
  int x = 0, y = 0, width = 0, height = 0;
};
Letterbox FitLetterbox(int windowW, int windowH, int designW, int designH);
/// A window point (origin top-left) to a frame point (origin bottom-left); false outside the frame.
bool WindowToFrame(const Letterbox& box, int designW, int designH, float wx, float wy, Vector2& out);

class Sdl2WindowBackend final : public render::GlRenderBackend {
 public:
  /// Null with `error` set when there is no display or no GL context can be made.
  static std::shared_ptr<Sdl2WindowBackend> Create(const WindowOptions& options, std::string* error);
  ~Sdl2WindowBackend() override;
  /// Reads the window's events now (the frame loop does it at the start of each frame).
  void PumpEvents();
  bool isGles() const { return gles_; }
  const WindowOptions& options() const { return options_; }

 protected:
  void MakeCurrent() override;
  void Present() override;
  void FrameSize(int& width, int& height) const override;

 private:
  Sdl2WindowBackend() = default;
  void Hook();
  void RequestQuit();
  WindowOptions options_;
  void* window_ = nullptr;
  void* context_ = nullptr;
  bool gles_ = true;
  bool quitting_ = false;
  bool mouseDown_ = false;
  std::uint64_t hook_ = 0, resetListener_ = 0;
};

/// Registers SDL2's audio device as the audio system's device backend.
void UseSdl2Audio();

}  // namespace platform::sdl2
