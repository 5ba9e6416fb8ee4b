/*
 * Draws frames through a GL device and writes requested screenshots as PNG files. Requests wait in
 * one process-wide, mutex-guarded store until RenderFrame collects those due, after drawing and
 * before Present. InitGl must succeed with a current context before a frame is rendered. When no
 * headless context can be made, a null backend takes its place.
 */
#include "platform/render/RenderBackend.h"

#include <cstdio>
#include <mutex>

#include "platform/assets/PngImage.h"
#include "platform/core/Console.h"
#include "platform/graphics/Texture2D.h"
#include "platform/render/HeadlessContext.h"

namespace platform::render {

namespace {
struct CaptureState {
  std::mutex mutex;
  std::vector<std::filesystem::path> once;
  int every = 0;
  std::filesystem::path folder;
};
// A local static is built on first use, so requests work even during static initialisation, and
// its construction is thread-safe.
CaptureState& capture() {
  static CaptureState s;
  return s;
}
}  // namespace

void ScreenCapture::CaptureScreenshot(std::filesystem::path file) {
  std::lock_guard lock(capture().mutex);
  capture().once.push_back(std::move(file));
}

// Zero or a negative count turns periodic capture off.
void ScreenCapture::SetPeriodic(int frames, std::filesystem::path folder) {
  std::lock_guard lock(capture().mutex);
  capture().every = frames > 0 ? frames : 0;
  capture().folder = std::move(folder);
}

// Hands over one-time requests and empties their list, so each is returned once. The lock ends on
// return, so files are written without blocking new requests.
std::vector<std::filesystem::path> ScreenCapture::TakeDue(long frameNumber) {
  std::lock_guard lock(capture().mutex);
  auto& s = capture();
  std::vector<std::filesystem::path> due = std::move(s.once);
  s.once.clear();
  // With every = 10, frames 10, 20 and 30 are due, the first as frame_000010.png.
  if (s.every > 0 && frameNumber % s.every == 0) {
    char name[40];
    std::snprintf(name, sizeof name, "frame_%06ld.png", frameNumber);
    due.push_back(s.folder / name);
  }
  return due;
}

void ScreenCapture::Clear() {
  std::lock_guard lock(capture().mutex);
  capture().once.clear();
  capture().every = 0;
}

GlRenderBackend::~GlRenderBackend() = default;

bool GlRenderBackend::InitGl(std::string* error) {
  if (!device_.Init(error)) return false;
  renderer_ = std::make_unique<SceneRenderer>(device_);
  return true;
}

void GlRenderBackend::FrameSize(int& width, int& height) const {
  width = Screen::width();
  height = Screen::height();
}

void GlRenderBackend::RenderFrame() {
  MakeCurrent();
  int w = 0, h = 0;
  FrameSize(w, h);
  renderer_->Render(w, h);
  // Set before the captures, because ReadFrame returns null until a frame is drawn. The counter
  // rises first too, so the first frame is number 1.
  drawn_ = true;
  ++frames_;
  for (const auto& file : ScreenCapture::TakeDue(frames_)) SaveScreenshot(file);
  Present();
}

std::shared_ptr<Texture2D> GlRenderBackend::ReadFrame() {
  if (!drawn_) return nullptr;
  MakeCurrent();
  std::vector<std::uint8_t> rgba;
  device_.ReadPixels(rgba);
  auto tex = Texture2D::Create(device_.targetWidth(), device_.targetHeight());
  auto px = tex->GetPixelData();
  // Pixel i takes four bytes from i * 4, so pixel 2 reads bytes 8 to 11. Both sides have the
  // target's size and keep its bottom-first row order.
  for (std::size_t i = 0; i < px.size(); ++i) px[i] = {rgba[i * 4], rgba[i * 4 + 1], rgba[i * 4 + 2], rgba[i * 4 + 3]};
  return tex;
}

bool GlRenderBackend::SaveScreenshot(const std::filesystem::path& file) {
  auto frame = ReadFrame();
  if (!frame) {
    Console::LogError("Renderer: no frame drawn yet; screenshot \"" + file.string() + "\" not written");
    return false;
  }
  // The error code overload does not throw; a folder that could not be made is left for the write
  // below to report.
  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  if (!SavePngFile(*frame, file)) {
    Console::LogError("Renderer: cannot write screenshot \"" + file.string() + "\"");
    return false;
  }
  return true;
}

std::shared_ptr<HeadlessRenderBackend> HeadlessRenderBackend::Create(std::string* error) {
  auto ctx = HeadlessContext::Create(error);
  if (!ctx) return nullptr;
  std::shared_ptr<HeadlessRenderBackend> b(new HeadlessRenderBackend());
  // The context goes in before InitGl, which makes GL calls and needs it current.
  b->context_ = std::move(ctx);
  if (!b->InitGl(error)) return nullptr;
  return b;
}

// GL objects are freed in the current context, so this one is selected first. The scene renderer
// lets go of its resources before the device shuts down, and context_ is destroyed after this
// body.
HeadlessRenderBackend::~HeadlessRenderBackend() {
  if (context_ && initialised()) {
    context_->MakeCurrent();
    sceneRenderer().ReleaseGpu();
    device().Shutdown();
  }
}

const std::string& HeadlessRenderBackend::rendererName() const { return context_->rendererName(); }

void HeadlessRenderBackend::MakeCurrent() { context_->MakeCurrent(); }

// Does not return null: on failure the reason is logged and callers get a backend they can use in
// the same way.
std::shared_ptr<IRenderBackend> CreateHeadlessOrNullBackend() {
  std::string error;
  if (auto b = HeadlessRenderBackend::Create(&error)) return b;
  Console::LogWarning("Renderer: no OpenGL ES 3 through EGL (" + error + "); running with the null renderer");
  return std::make_shared<NullRenderBackend>();
}

}  // namespace platform::render
