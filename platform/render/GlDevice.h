#pragma once
/// The thin device layer over OpenGL ES 3.0: programs, textures and an offscreen target behind small
/// integer handles, one dynamic vertex batch, and a draw-call counter. It needs a current GL context
/// (the headless EGL one or a window's); it never includes a window system header.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace platform::render {

struct Vertex {
  float x = 0, y = 0, z = 0;
  float u = 0, v = 0;
  std::uint8_t r = 255, g = 255, b = 255, a = 255;
};

using TextureHandle = std::uint32_t;  // 0 is none
using ProgramHandle = std::uint32_t;  // 0 is none

/// Draw state that splits batches. Zero fields mean defaults.
struct DrawState {
  TextureHandle texture = 0;
  ProgramHandle program = 0;
  /// 0 no stencil test, 1 draw where the stencil is set, 2 where it is not, 3 write the stencil (no colour).
  std::uint8_t stencil = 0;
  /// Draw only inside this pixel rectangle of the target (the scissor test), when `clip` is set.
  bool clip = false;
  int clipX = 0, clipY = 0, clipW = 0, clipH = 0;
  bool operator==(const DrawState&) const = default;
};

class GlDevice {
 public:
  GlDevice() = default;
  GlDevice(const GlDevice&) = delete;
  GlDevice& operator=(const GlDevice&) = delete;
  ~GlDevice();

  /// Builds the default program, the buffers and the white texture on the current context.
  [[nodiscard]] bool Init(std::string* error);
  bool ready() const { return ready_; }
  /// Frees every GL object; the context must still be current.
  void Shutdown();

  /// A program from a fragment shader body over the shared vertex shader; 0 with `error` set on failure.
  ProgramHandle CreateProgram(const std::string& fragmentSource, std::string* error);
  ProgramHandle defaultProgram() const { return defaultProgram_; }

  int maxTextureSize() const { return maxTextureSize_; }
  /// RGBA8, rows bottom first. 0 when the size is beyond the device.
  TextureHandle CreateTexture(int width, int height, const void* rgba, bool linear, bool mipmaps);
  /// Replaces rows [y0, y1) of a texture, `rows` pointing at row y0.
  void UpdateRows(TextureHandle t, int width, int y0, int y1, const void* rows, bool mipmaps);
  void DeleteTexture(TextureHandle t);
  TextureHandle whiteTexture() const { return white_; }

  /// The offscreen colour + depth-stencil target every frame is drawn into (and read back from).
  [[nodiscard]] bool ResizeTarget(int width, int height);
  int targetWidth() const { return targetW_; }
  int targetHeight() const { return targetH_; }
  void BindTarget();
  void Viewport(int x, int y, int w, int h);
  void Clear(Color c, bool color, bool depthStencil);
  void ClearStencil();
  /// Clears colour, depth and stencil inside a rectangle only (a camera's viewport).
  void ClearRect(int x, int y, int w, int h, Color c);
  /// Column-major view-projection for the next draws.
  void SetMatrix(const float m[16]);

  /// Queues triangles; a state change or a full batch flushes.
  void Draw(const DrawState& state, const Vertex* vertices, std::size_t vertexCount, const std::uint32_t* indices,
            std::size_t indexCount);
  void Flush();
  /// Draw calls since the last ResetStats().
  int drawCalls() const { return drawCalls_; }
  void ResetStats() { drawCalls_ = 0; }

  /// Blocks until the GPU (or the software rasteriser) has finished every queued command.
  void Finish();
  /// RGBA8 of the target, bottom row first.
  void ReadPixels(std::vector<std::uint8_t>& out);
  /// Copies the target into the current default framebuffer's rectangle (a window's letterbox).
  void BlitToDefault(int x, int y, int w, int h, int windowW, int windowH);

 private:
  void Apply(const DrawState& s);
  void ClearBits(Color c, bool color, bool depthStencil);
  bool ready_ = false;
  ProgramHandle defaultProgram_ = 0;
  std::vector<ProgramHandle> programs_;
  std::uint32_t vao_ = 0, vbo_ = 0, ibo_ = 0;
  std::uint32_t fbo_ = 0, colorRb_ = 0, depthRb_ = 0;
  int targetW_ = 0, targetH_ = 0;
  TextureHandle white_ = 0;
  int maxTextureSize_ = 0;
  float matrix_[16] = {};
  bool matrixDirty_ = true;
  ProgramHandle boundProgram_ = 0;
  DrawState current_;
  bool haveState_ = false;
  std::vector<Vertex> vertices_;
  std::vector<std::uint32_t> indices_;
  int drawCalls_ = 0;
};

}  // namespace platform::render
