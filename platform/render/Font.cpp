#include "platform/render/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>

#include "platform/core/Console.h"

namespace platform::render {

namespace {
constexpr int kAtlasSize = 1024;
FT_Face Face(void* f) { return static_cast<FT_Face>(f); }
}  // namespace

std::vector<std::uint32_t> DecodeUtf8(std::string_view s) {
  std::vector<std::uint32_t> out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    auto c = static_cast<unsigned char>(s[i]);
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    if (extra < 0 || i + static_cast<std::size_t>(extra) >= s.size()) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    std::uint32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1Fu) : extra == 2 ? (c & 0x0Fu) : (c & 0x07u);
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      auto cc = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
      if ((cc & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (cc & 0x3Fu);
    }
    if (!ok) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}

std::unique_ptr<Font> Font::Load(const std::string& path, std::string* error) {
  FT_Library lib = nullptr;
  if (FT_Init_FreeType(&lib)) {
    if (error) *error = "FreeType did not start";
    return nullptr;
  }
  FT_Face face = nullptr;
  if (FT_New_Face(lib, path.c_str(), 0, &face)) {
    FT_Done_FreeType(lib);
    if (error) *error = "cannot open font \"" + path + "\"";
    return nullptr;
  }
  std::unique_ptr<Font> f(new Font());
  f->library_ = lib;
  f->face_ = face;
  f->atlas_ = Texture2D::Create(kAtlasSize, kAtlasSize);
  f->atlas_->name = "font atlas";
  for (Color32& p : f->atlas_->GetPixelData()) p = {255, 255, 255, 0};
  f->atlas_->Apply(false);
  return f;
}

Font::~Font() {
  if (face_) FT_Done_Face(Face(face_));
  if (library_) FT_Done_FreeType(static_cast<FT_Library>(library_));
}

void Font::SetSize(int pixelSize) {
  if (pixelSize == currentSize_) return;
  FT_Set_Pixel_Sizes(Face(face_), 0, static_cast<FT_UInt>(pixelSize));
  currentSize_ = pixelSize;
}

float Font::LineHeight(float pixelSize) {
  SetSize(std::max(1, static_cast<int>(std::lround(pixelSize))));
  return static_cast<float>(Face(face_)->size->metrics.height) / 64.f;
}

const Font::Glyph& Font::GetGlyph(std::uint32_t cp, int size) {
  auto key = std::make_pair(cp, size);
  auto it = glyphs_.find(key);
  if (it != glyphs_.end()) return it->second;
  Glyph& g = glyphs_[key];
  SetSize(size);
  FT_Face face = Face(face_);
  if (FT_Load_Char(face, cp, FT_LOAD_RENDER)) return g;
  FT_GlyphSlot slot = face->glyph;
  g.w = static_cast<int>(slot->bitmap.width);
  g.h = static_cast<int>(slot->bitmap.rows);
  g.left = slot->bitmap_left;
  g.top = slot->bitmap_top;
  g.advance = static_cast<float>(slot->advance.x) / 64.f;
  if (g.w == 0 || g.h == 0) {
    g.ok = true;
    return g;
  }
  if (shelfX_ + g.w + 1 > kAtlasSize) {
    shelfX_ = 1;
    shelfY_ += shelfH_ + 1;
    shelfH_ = 0;
  }
  if (shelfY_ + g.h + 1 > kAtlasSize) {
    if (!atlasFullReported_) Console::LogError("Renderer: the glyph atlas is full; further new glyphs are not drawn");
    atlasFullReported_ = true;
    g.w = g.h = 0;
    return g;
  }
  g.ax = shelfX_;
  g.ay = shelfY_;
  shelfX_ += g.w + 1;
  shelfH_ = std::max(shelfH_, g.h);
  // FreeType rows run top down; the texture is bottom row first.
  auto px = atlas_->GetPixelData();
  for (int row = 0; row < g.h; ++row) {
    const unsigned char* src = slot->bitmap.buffer + row * slot->bitmap.pitch;
    int y = g.ay + (g.h - 1 - row);
    for (int x = 0; x < g.w; ++x) px[static_cast<std::size_t>(y * kAtlasSize + g.ax + x)].a = src[x];
  }
  if (dirtyEnd_ <= dirtyBegin_) {
    dirtyBegin_ = g.ay;
    dirtyEnd_ = g.ay + g.h;
  } else {
    dirtyBegin_ = std::min(dirtyBegin_, g.ay);
    dirtyEnd_ = std::max(dirtyEnd_, g.ay + g.h);
  }
  g.ok = true;
  return g;
}

std::vector<Font::Line> Font::BreakLines(const std::vector<std::uint32_t>& cps, int size, float width, bool wrap) {
  // Explicit newlines, then words past the width.
  std::vector<Line> lines;
  auto advanceOf = [&](std::uint32_t cp) { return GetGlyph(cp, size).advance; };
  std::size_t lineStart = 0, lastSpace = std::string::npos;
  float x = 0, widthAtSpace = 0;
  for (std::size_t i = 0; i <= cps.size(); ++i) {
    if (i == cps.size() || cps[i] == '\n') {
      lines.push_back({lineStart, i, x});
      lineStart = i + 1;
      x = 0;
      lastSpace = std::string::npos;
      continue;
    }
    if (cps[i] == ' ') {
      lastSpace = i;
      widthAtSpace = x;
    }
    float adv = advanceOf(cps[i]);
    if (wrap && width > 0 && x + adv > width && i > lineStart) {
      if (lastSpace != std::string::npos && lastSpace > lineStart) {
        lines.push_back({lineStart, lastSpace, widthAtSpace});
        lineStart = lastSpace + 1;
        x = 0;
        for (std::size_t k = lineStart; k < i; ++k) x += advanceOf(cps[k]);
      } else {
        lines.push_back({lineStart, i, x});
        lineStart = i;
        x = 0;
      }
      lastSpace = std::string::npos;
    }
    x += adv;
  }
  // Trailing spaces do not count for alignment.
  for (auto& l : lines)
    while (l.end > l.begin && cps[l.end - 1] == ' ') {
      l.width -= advanceOf(' ');
      --l.end;
    }
  return lines;
}

Vector2 Font::Measure(std::string_view text, float pixelSize, float wrapWidth) {
  int size = std::max(1, static_cast<int>(std::lround(pixelSize)));
  SetSize(size);
  const float lineHeight = static_cast<float>(Face(face_)->size->metrics.height) / 64.f;
  const auto lines = BreakLines(DecodeUtf8(text), size, wrapWidth, wrapWidth > 0);
  float widest = 0;
  for (const auto& l : lines) widest = std::max(widest, l.width);
  return {widest, lineHeight * static_cast<float>(lines.size())};
}

void Font::Layout(const TextLayoutRequest& req, std::vector<GlyphQuad>& out) {
  int size = std::max(1, static_cast<int>(std::lround(req.pixelSize)));
  SetSize(size);
  FT_Face face = Face(face_);
  float ascender = static_cast<float>(face->size->metrics.ascender) / 64.f;
  float lineHeight = static_cast<float>(face->size->metrics.height) / 64.f;
  auto cps = DecodeUtf8(req.text);
  const auto lines = BreakLines(cps, size, req.width, req.wrap);

  float blockHeight = lineHeight * static_cast<float>(lines.size());
  float top = req.height - (req.height - blockHeight) * (1 - req.alignY);
  float baseline = top - ascender;
  for (const auto& l : lines) {
    float pen = (req.width - l.width) * req.alignX;
    for (std::size_t i = l.begin; i < l.end; ++i) {
      const Glyph& g = GetGlyph(cps[i], size);
      if (g.w > 0 && g.h > 0) {
        Rect pos{pen + static_cast<float>(g.left), baseline + static_cast<float>(g.top - g.h), static_cast<float>(g.w),
                 static_cast<float>(g.h)};
        Rect uv{static_cast<float>(g.ax) / kAtlasSize, static_cast<float>(g.ay) / kAtlasSize,
                static_cast<float>(g.w) / kAtlasSize, static_cast<float>(g.h) / kAtlasSize};
        out.push_back({pos, uv});
      }
      pen += g.advance;
    }
    baseline -= lineHeight;
  }
  if (dirtyEnd_ > dirtyBegin_) {
    atlas_->ApplyRows(dirtyBegin_, dirtyEnd_, false);
    dirtyBegin_ = dirtyEnd_ = 0;
  }
}

}  // namespace platform::render
