#pragma once
/// Render backends behind the engine's IRenderBackend: a GL one (headless over EGL here; the SDL2 window
/// backend derives from it) that draws each frame with SceneRenderer, reads frames back and writes
/// screenshots; and the choice of a null renderer, said once, where no GL can be had.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/render/GlDevice.h"
#include "platform/render/SceneRenderer.h"

namespace platform {
class Texture2D;
}

namespace platform::render {

class HeadlessContext;

/// Screenshots asked for by code, a key or the command line; the GL backend takes them after a frame is drawn.
class ScreenCapture {
 public:
  /// The next drawn frame goes to this PNG file.
  static void CaptureScreenshot(std::filesystem::path file);
  /// Every `frames` drawn frames, one PNG "frame_<number>.png" in `folder` (0 stops).
  static void SetPeriodic(int frames, std::filesystem::path folder);
  /// For the backend: the files due after frame `frameNumber`; clears the one-off requests.
  static std::vector<std::filesystem::path> TakeDue(long frameNumber);
  static void Clear();
};

class GlRenderBackend : public IRenderBackend {
 public:
  ~GlRenderBackend() override;
  void RenderFrame() override;
  /// The last drawn frame as a texture (bottom row first), or null before the first frame.
  [[nodiscard]] std::shared_ptr<Texture2D> ReadFrame();
  /// The last frame to a PNG; false (with an error line) when it cannot be written.
  bool SaveScreenshot(const std::filesystem::path& file);
  /// Waits until the last frame is fully drawn (for timing).
  void WaitIdle() {
    MakeCurrent();
    device_.Finish();
  }
  const RenderStats& stats() const { return renderer_->stats(); }
  SceneRenderer& sceneRenderer() { return *renderer_; }
  GlDevice& device() { return device_; }
  long framesDrawn() const { return frames_; }
  bool initialised() const { return renderer_ != nullptr; }

 protected:
  GlRenderBackend() = default;
  /// Builds the device and renderer on the current context.
  bool InitGl(std::string* error);
  virtual void MakeCurrent() = 0;
  /// Shows the frame (a window swaps); headless does nothing.
  virtual void Present() {}
  /// The size the frame is drawn at; the screen's by default.
  virtual void FrameSize(int& width, int& height) const;

 private:
  GlDevice device_;
  std::unique_ptr<SceneRenderer> renderer_;
  long frames_ = 0;
  bool drawn_ = false;
};

class HeadlessRenderBackend final : public GlRenderBackend {
 public:
  /// Null with `error` set when EGL's surfaceless platform or GLES 3 is not there.
  static std::shared_ptr<HeadlessRenderBackend> Create(std::string* error);
  ~HeadlessRenderBackend() override;
  const std::string& rendererName() const;

 protected:
  void MakeCurrent() override;

 private:
  HeadlessRenderBackend() = default;
  std::unique_ptr<HeadlessContext> context_;
};

/// The headless GL backend, or the null renderer with one log line saying why.
std::shared_ptr<IRenderBackend> CreateHeadlessOrNullBackend();

}  // namespace platform::render
