#pragma once
/// Draws the loaded scenes through the device: each enabled camera (lowest depth first) clears its rect and
/// draws the world renderers sorted by one 64-bit key (sorting layer, order, distance far to near, shader,
/// texture), batched by texture and state; sprite masks act through the stencil buffer; then every UI
/// canvas by sorting order in hierarchy order. Textures upload when applied, only the applied rows.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/GlDevice.h"

namespace platform {
class Texture2D;
class Camera;
class Canvas;
class Graphic;
class SpriteMask;
}  // namespace platform

namespace platform::render {

class Font;

struct RenderStats {
  int drawCalls = 0;
  /// World draw items after culling, UI graphics drawn, stencil rebuilds.
  int worldItems = 0;
  int uiItems = 0;
  int maskPasses = 0;
  int textureUploads = 0;
  /// Rows sent by uploads this frame.
  long uploadedRows = 0;
  /// UI graphics drawn earlier than their hierarchy place to join a batch (they overlap nothing passed).
  int uiMoved = 0;
};

class SceneRenderer {
 public:
  explicit SceneRenderer(GlDevice& device);
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  /// The font file for UI text; the default is "Fonts/DejaVuSans.ttf" in the content folder. A missing
  /// font is reported once and text is skipped.
  void SetFontPath(std::string path);
  /// A named fragment shader (GLSL ES 3.00 body over the shared inputs vUv, vColor, uTex; writes oColor) for
  /// materials whose `shader` names it. Compiled at once; a failure is reported and its draws are skipped.
  bool AddShader(const std::string& name, const std::string& fragmentSource);

  /// Whether a UI graphic may be drawn earlier than its hierarchy place to join a batch of the same draw
  /// state, when it overlaps nothing drawn in between (on by default; the picture is the same either way).
  void SetUiBatching(bool on) { uiBatching_ = on; }
  bool uiBatching() const { return uiBatching_; }

  /// One frame into the device's target at this size.
  void Render(int width, int height);
  const RenderStats& stats() const { return stats_; }
  /// Frees the GL objects this renderer made (the context must be current).
  void ReleaseGpu();

 private:
  struct Item {
    std::uint64_t key = 0;
    std::uint32_t seq = 0;
    DrawState state;
    std::uint32_t v0 = 0, vn = 0, i0 = 0, in = 0;
    std::uint8_t mask = 0;  // 0 none, 1 inside, 2 outside
    int maskSet = -1;
    // UI: the target pixels the item can touch (its vertices' bounds inside its clip); empty touches none.
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  };
  struct TextureEntry {
    std::weak_ptr<Texture2D> texture;
    TextureHandle handle = 0;
    int uploads = -1;
    bool failed = false;
  };

  TextureHandle Sync(const std::shared_ptr<Texture2D>& texture);
  void SweepTextures();
  void DrawCamera(Camera& cam);
  void DrawCanvases(int width, int height);
  void DrawGraphic(Graphic& g);
  /// The order to draw `uiItems_` in: hierarchy order, with items moved back to the last run of their state
  /// when they overlap nothing of the runs after it.
  void UiDrawOrder(std::vector<std::size_t>& order);
  ProgramHandle ProgramFor(const std::string& shaderName, bool* skip);
  void PushQuad(Vector3 a, Vector3 b, Vector3 c, Vector3 d, Rect uv, Color color);
  Item MakeItem(std::uint32_t v0, std::uint32_t i0) const;
  void Submit(const std::vector<Item>& items, const std::vector<std::vector<const SpriteMask*>>& maskSets);
  Font* font();

  GlDevice& device_;
  RenderStats stats_;
  std::unordered_map<const Texture2D*, TextureEntry> textures_;
  std::map<std::string, ProgramHandle> shaders_;
  std::map<std::string, bool> reported_;
  std::vector<Vertex> vertices_;
  std::vector<std::uint32_t> indices_;
  std::vector<Item> uiItems_;
  std::shared_ptr<Texture2D> particleTexture_;
  std::string fontPath_;
  std::unique_ptr<Font> font_;
  bool fontTried_ = false;
  bool uiBatching_ = true;
  void ReportOnce(const std::string& key, const std::string& line);
};

}  // namespace platform::render
