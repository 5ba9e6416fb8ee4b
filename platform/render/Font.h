#pragma once
/// FreeType text: glyphs rasterised on demand into one RGBA atlas texture (white, coverage in alpha), and
/// a layout that wraps words to a width and aligns lines in a rectangle.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/graphics/Texture2D.h"

namespace platform::render {

/// One glyph quad of a laid-out text, in pixels relative to the rectangle's bottom-left; uv in the atlas.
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
};

class Font {
 public:
  /// Null with `error` set when the file is missing or not a font.
  static std::unique_ptr<Font> Load(const std::string& path, std::string* error);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  /// Appends the quads of the text; new glyphs go into the atlas, which is applied once for the new rows.
  void Layout(const TextLayoutRequest& request, std::vector<GlyphQuad>& out);
  const std::shared_ptr<Texture2D>& atlas() const { return atlas_; }
  /// Line height in pixels at a size.
  float LineHeight(float pixelSize);
  /// Width of the widest line and height of all lines as `Layout` would place them (0: no wrapping).
  Vector2 Measure(std::string_view text, float pixelSize, float wrapWidth);

 private:
  struct Glyph {
    int w = 0, h = 0, left = 0, top = 0;
    float advance = 0;
    int ax = 0, ay = 0;  // atlas position (bottom-left)
    bool ok = false;
  };
  struct Line {
    std::size_t begin, end;
    float width;
  };
  Font() = default;
  std::vector<Line> BreakLines(const std::vector<std::uint32_t>& cps, int size, float width, bool wrap);
  const Glyph& GetGlyph(std::uint32_t codepoint, int pixelSize);
  void SetSize(int pixelSize);
  void* library_ = nullptr;
  void* face_ = nullptr;
  int currentSize_ = 0;
  std::map<std::pair<std::uint32_t, int>, Glyph> glyphs_;
  std::shared_ptr<Texture2D> atlas_;
  int shelfX_ = 1, shelfY_ = 1, shelfH_ = 0;
  int dirtyBegin_ = 0, dirtyEnd_ = 0;
  bool atlasFullReported_ = false;
};

/// The code points of UTF-8 text; a broken sequence gives U+FFFD for its first byte.
std::vector<std::uint32_t> DecodeUtf8(std::string_view s);

}  // namespace platform::render
