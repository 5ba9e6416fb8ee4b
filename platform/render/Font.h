#pragma once
/// FreeType text: glyphs rasterised on demand into one RGBA atlas texture (white, coverage in alpha), and
/// a layout that wraps words to a width and aligns lines in a rectangle.
///
/// The atlas has a fixed size, cut into pages (bands of rows). When no page has room, the page least
/// recently drawn from is cleared and reused; its glyphs are rasterised again when next needed. A page drawn
/// from since the last `BeginFrame` is never cleared, so every quad handed out in a frame stays right until
/// the frame is drawn; a frame that needs more glyphs than the whole atlas holds leaves the rest undrawn.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/Math.h"
#include "platform/graphics/Texture2D.h"

namespace platform::render {

/// One glyph quad of a laid-out text, in the text's units (pixels at 1:1) relative to the rectangle's
/// bottom-left; uv in the atlas.
struct GlyphQuad {
  Rect position;
  Rect uv;
};

struct TextLayoutRequest {
  std::string_view text;
  float pixelSize = 36;
  float width = 0, height = 0;
  /// 0 left / bottom, 0.5 centre, 1 right / top.
  float alignX = 0.5f, alignY = 0.5f;
  bool wrap = true;
  /// Target pixels per text unit where the text is drawn. Glyph bitmaps are rasterised at about
  /// `pixelSize * rasterScale` pixels so they land on screen unscaled; the layout (line breaks, pen positions,
  /// baselines) stays at `pixelSize`, so it is the same at every scale.
  float rasterScale = 1;
};

struct GlyphAtlasOptions {
  int width = 1024;
  int pageHeight = 256;
  int pages = 4;
};

class Font {
 public:
  /// Null with `error` set when the file is missing or not a font.
  static std::unique_ptr<Font> Load(const std::string& path, std::string* error, GlyphAtlasOptions atlas = {});
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  /// Appends the quads of the text; new glyphs go into the atlas, which is applied once for the new rows.
  void Layout(const TextLayoutRequest& request, std::vector<GlyphQuad>& out);
  /// Starts a frame: the glyphs of the quads laid out before may be evicted from now on.
  void BeginFrame();
  /// The atlas texture; null until the first glyph is drawn.
  const std::shared_ptr<Texture2D>& atlas() const { return atlas_; }
  /// Pages cleared for reuse so far, and the glyph entries (metrics and atlas places) kept.
  int evictions() const { return evictions_; }
  std::size_t cachedGlyphs() const { return glyphs_.size(); }
  /// Line height in pixels at a size.
  float LineHeight(float pixelSize);
  /// Width of the widest line and height of all lines as `Layout` would place them (0: no wrapping).
  Vector2 Measure(std::string_view text, float pixelSize, float wrapWidth);
  /// The pixel size glyphs of a `layoutSize` text drawn at `drawnSize` target pixels are rasterised at: the
  /// layout size when that is what is drawn, else the drawn size in whole pixels below 64 and in steps of
  /// about 3% above (so a scale animation does not fill the atlas with near sizes), at most 160 (a glyph
  /// must fit a page) unless the layout size is larger.
  static int RasterSize(int layoutSize, float drawnSize);
  /// Target pixels per bitmap texel of a text of `pixelSize` laid out with `rasterScale` (1 where the
  /// bitmaps land on screen at their own size).
  static float TexelScale(float pixelSize, float rasterScale);

 private:
  struct Glyph {
    int w = 0, h = 0, left = 0, top = 0;
    float advance = 0;
    bool hasAdvance = false;
    bool rendered = false;  // w, h, left and top are known
    bool unplaceable = false;
    int page = -1;  // atlas page holding the bitmap, valid while its generation matches
    std::uint32_t pageGeneration = 0;
    int ax = 0, ay = 0;  // atlas position (bottom-left)
  };
  struct Page {
    int shelfX = 1, shelfY = 1, shelfH = 0;  // rows relative to the page's first row
    std::uint32_t generation = 0;
    std::uint64_t lastUsed = 0;  // frame number
    bool opened = false;
  };
  struct Line {
    std::size_t begin, end;
    float width;
  };
  Font() = default;
  std::vector<Line> BreakLines(const std::vector<std::uint32_t>& cps, const std::vector<float>& advance,
                               const std::vector<float>& kerning, float width, bool wrap);
  /// Each code point's advance, and its kerning with the one before (0 across a line break), at a size.
  void Spacing(const std::vector<std::uint32_t>& cps, int pixelSize, std::vector<float>& advance,
               std::vector<float>& kerning);
  float Advance(std::uint32_t codepoint, int pixelSize);
  /// The font's kerning of a pair at a size, in whole pixels (0 without kerning data).
  float Kerning(std::uint32_t left, std::uint32_t right, int pixelSize);
  /// The glyph with its bitmap in the atlas (w and h 0 when it has none or could not be placed).
  Glyph Drawable(std::uint32_t codepoint, int pixelSize);
  Glyph& Entry(std::uint32_t codepoint, int pixelSize);
  bool Resident(const Glyph& g) const;
  /// Finds room for a w x h bitmap, clearing the least recently used page when needed.
  bool Place(int w, int h, int& ax, int& ay, int& page);
  void ClearPage(int page);
  void MarkDirty(int y0, int y1);
  void SetSize(int pixelSize);
  void* library_ = nullptr;
  void* face_ = nullptr;
  int currentSize_ = 0;
  GlyphAtlasOptions options_;
  std::map<std::pair<std::uint32_t, int>, Glyph> glyphs_;
  std::unordered_map<std::uint64_t, float> kerning_;
  std::vector<Page> pages_;
  int openPage_ = -1;
  std::uint64_t frame_ = 1;
  int evictions_ = 0;
  std::shared_ptr<Texture2D> atlas_;
  int dirtyBegin_ = 0, dirtyEnd_ = 0;
  bool atlasFullReported_ = false, tooLargeReported_ = false;
};

/// The code points of UTF-8 text; a broken sequence gives U+FFFD for its first byte.
std::vector<std::uint32_t> DecodeUtf8(std::string_view s);

}  // namespace platform::render
