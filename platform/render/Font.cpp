/*
 * Turns UTF-8 text into textured quads, rasterizing glyphs with FreeType on demand into one atlas
 * texture divided into pages. Layout decodes the text, measures advances and kerning at the layout
 * size, breaks lines, then fetches bitmaps, possibly at another raster size. When space runs out a
 * page is cleared and its generation raised, so glyph entries pointing there count as absent and
 * are rendered again. BeginFrame has to run between frames, because pages drawn from in the
 * current frame are not evicted. Changed texture rows are collected and uploaded at the end of
 * Layout.
 */
#include "platform/render/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>

#include "platform/core/Console.h"

namespace platform::render {

namespace {
// Entries kept before the ones without an atlas place (metrics only, or evicted) are dropped.
constexpr std::size_t kMaxGlyphEntries = 8192;
// Raster sizes above this are not made for scaled text: the tallest glyphs must still fit an atlas page.
constexpr int kMaxScaledRasterSize = 160;
FT_Face Face(void* f) { return static_cast<FT_Face>(f); }
}  // namespace

std::vector<std::uint32_t> DecodeUtf8(std::string_view s) {
  std::vector<std::uint32_t> out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    auto c = static_cast<unsigned char>(s[i]);
    // The high bits of the lead byte give the number of continuation bytes: 0xE2 >> 4 is 14, so
    // two follow. A stray continuation byte matches no pattern and gives -1.
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    if (extra < 0 || i + static_cast<std::size_t>(extra) >= s.size()) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    // Keeps the payload bits of the lead byte; each continuation byte then adds six. E2 82 AC runs
    // 2, then 130, then 8364, which is U+20AC.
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
    // Skips just the lead byte, so the byte that broke the sequence is decoded afresh: C3 41 gives
    // U+FFFD and then 'A'.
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

namespace {
/// The code points of a text as laid out: a CR LF pair or a lone CR is a line break, a tab is a space, and
/// other control characters are dropped (the font would draw them as its missing-glyph box).
std::vector<std::uint32_t> LayoutCodePoints(std::string_view text) {
  std::vector<std::uint32_t> cps = DecodeUtf8(text);
  std::size_t out = 0;
  // Compacts in place: out does not pass i, so cps[i + 1] is still the decoded value when a CR
  // looks ahead.
  for (std::size_t i = 0; i < cps.size(); ++i) {
    std::uint32_t c = cps[i];
    if (c == '\r') {
      if (i + 1 < cps.size() && cps[i + 1] == '\n') continue;
      c = '\n';
    } else if (c == '\t') {
      c = ' ';
    } else if ((c < 0x20 && c != '\n') || (c >= 0x7F && c < 0xA0)) {
      continue;
    }
    cps[out++] = c;
  }
  cps.resize(out);
  return cps;
}
}  // namespace

std::unique_ptr<Font> Font::Load(const std::string& path, std::string* error, GlyphAtlasOptions atlas) {
  FT_Library lib = nullptr;
  if (FT_Init_FreeType(&lib)) {
    if (error) *error = "FreeType did not start";
    return nullptr;
  }
  FT_Face face = nullptr;
  if (FT_New_Face(lib, path.c_str(), 0, &face)) {
    // No Font owns the library yet, so it is released by hand; once f holds both handles, the
    // destructor does it.
    FT_Done_FreeType(lib);
    if (error) *error = "cannot open font \"" + path + "\"";
    return nullptr;
  }
  std::unique_ptr<Font> f(new Font());
  f->library_ = lib;
  f->face_ = face;
  atlas.width = std::max(atlas.width, 8);
  atlas.pageHeight = std::max(atlas.pageHeight, 8);
  atlas.pages = std::max(atlas.pages, 1);
  f->options_ = atlas;
  f->pages_.resize(static_cast<std::size_t>(atlas.pages));
  return f;
}

Font::~Font() {
  // The face goes first: closing the library also destroys the faces opened from it, and the
  // handle would then dangle.
  if (face_) FT_Done_Face(Face(face_));
  if (library_) FT_Done_FreeType(static_cast<FT_Library>(library_));
}

// The face has one current size shared by all methods, so each caller sets its size before reading
// metrics, loading glyphs or asking for kerning.
void Font::SetSize(int pixelSize) {
  if (pixelSize == currentSize_) return;
  FT_Set_Pixel_Sizes(Face(face_), 0, static_cast<FT_UInt>(pixelSize));
  currentSize_ = pixelSize;
}

float Font::LineHeight(float pixelSize) {
  SetSize(std::max(1, static_cast<int>(std::lround(pixelSize))));
  // FreeType gives these metrics in 1/64 pixel.
  return static_cast<float>(Face(face_)->size->metrics.height) / 64.f;
}

void Font::BeginFrame() {
  ++frame_;
  if (glyphs_.size() > kMaxGlyphEntries)
    for (auto it = glyphs_.begin(); it != glyphs_.end();) it = Resident(it->second) ? std::next(it) : glyphs_.erase(it);
}

// A sweep here can erase entries, so a reference from an earlier call may dangle after the next
// one. Drawable may hold its reference across Place because Place leaves glyphs_ alone.
Font::Glyph& Font::Entry(std::uint32_t cp, int size) {
  auto key = std::make_pair(cp, size);
  auto it = glyphs_.find(key);
  if (it != glyphs_.end()) return it->second;
  // Many sizes and strings over a long run: entries without an atlas place go first.
  if (glyphs_.size() >= 2 * kMaxGlyphEntries)
    for (auto e = glyphs_.begin(); e != glyphs_.end();) e = Resident(e->second) ? std::next(e) : glyphs_.erase(e);
  return glyphs_[key];
}

bool Font::Resident(const Glyph& g) const {
  // An entry stored at generation 3 stops matching once ClearPage takes its page to 4, even though
  // its page number and coordinates still look valid.
  return g.page >= 0 && pages_[static_cast<std::size_t>(g.page)].generation == g.pageGeneration;
}

float Font::Advance(std::uint32_t cp, int size) {
  Glyph& g = Entry(cp, size);
  if (!g.hasAdvance) {
    SetSize(size);
    // Loaded without rendering, so measuring text takes no atlas space. A failed load is also
    // marked as done below and is not tried again.
    if (!FT_Load_Char(Face(face_), cp, FT_LOAD_DEFAULT))
      g.advance = static_cast<float>(Face(face_)->glyph->advance.x) / 64.f;
    g.hasAdvance = true;
  }
  return g.advance;
}

// Keeps one half-open row range, empty when the end is not above the beginning. Rows 10 to 20 and
// then 50 to 60 become 10 to 60, the untouched rows between included.
void Font::MarkDirty(int y0, int y1) {
  if (dirtyEnd_ <= dirtyBegin_) {
    dirtyBegin_ = y0;
    dirtyEnd_ = y1;
  } else {
    dirtyBegin_ = std::min(dirtyBegin_, y0);
    dirtyEnd_ = std::max(dirtyEnd_, y1);
  }
}

void Font::ClearPage(int page) {
  Page& p = pages_[static_cast<std::size_t>(page)];
  // Old bitmaps go, so the padding around new glyphs samples as clear.
  const int y0 = page * options_.pageHeight, y1 = y0 + options_.pageHeight;
  auto px = atlas_->GetPixelData();
  for (int y = y0; y < y1; ++y)
    for (int x = 0; x < options_.width; ++x) px[static_cast<std::size_t>(y * options_.width + x)].a = 0;
  MarkDirty(y0, y1);
  // Makes all glyph entries on this page stale at once, without searching the glyph table.
  ++p.generation;
  p.shelfX = p.shelfY = 1;
  p.shelfH = 0;
}

// Packs glyphs left to right on shelves, and shelves upwards within the open page. The caller has
// checked that the glyph and its one-texel border fit an empty page. False means nothing was
// reserved.
bool Font::Place(int w, int h, int& ax, int& ay, int& page) {
  if (!atlas_) {
    atlas_ = Texture2D::Create(options_.width, options_.pageHeight * options_.pages);
    atlas_->name = "font atlas";
    // Colour stays white and glyphs write alpha alone, so filtering at a glyph's edge does not mix
    // in a dark fringe.
    for (Color32& p : atlas_->GetPixelData()) p = {255, 255, 255, 0};
    atlas_->Apply(false);
  }
  // This changes the page as well as testing it: when the row is too short it starts a new shelf.
  // With width 256, shelfX 240 and w 20, 261 is too far, so x returns to 1 above the tallest glyph
  // of the old shelf.
  auto fits = [&](Page& p) {
    if (p.shelfX + w + 1 > options_.width) {
      p.shelfX = 1;
      p.shelfY += p.shelfH + 1;
      p.shelfH = 0;
    }
    return p.shelfY + h + 1 <= options_.pageHeight;
  };
  if (openPage_ < 0 || !fits(pages_[static_cast<std::size_t>(openPage_)])) {
    // A page never used, else the one drawn from longest ago, unless it was drawn from this frame.
    int pick = -1;
    for (std::size_t i = 0; i < pages_.size() && pick < 0; ++i)
      if (!pages_[i].opened) pick = static_cast<int>(i);
    if (pick < 0) {
      for (std::size_t i = 0; i < pages_.size(); ++i) {
        // Quads already handed out this frame hold texture coordinates into such a page; clearing
        // it would make them show other glyphs.
        if (pages_[i].lastUsed >= frame_) continue;
        if (pick < 0 || pages_[i].lastUsed < pages_[static_cast<std::size_t>(pick)].lastUsed)
          pick = static_cast<int>(i);
      }
      if (pick < 0) {
        if (!atlasFullReported_)
          Console::LogError("Renderer: one frame needs more glyphs than the glyph atlas holds; the rest are not drawn");
        atlasFullReported_ = true;
        return false;
      }
      ClearPage(pick);
      ++evictions_;
    }
    pages_[static_cast<std::size_t>(pick)].opened = true;
    openPage_ = pick;
    if (!fits(pages_[static_cast<std::size_t>(pick)])) return false;
  }
  Page& p = pages_[static_cast<std::size_t>(openPage_)];
  page = openPage_;
  ax = p.shelfX;
  // Shelf positions are relative to the page, ay to the whole texture: page 2 of height 512 with
  // shelfY 1 gives row 1025.
  ay = openPage_ * options_.pageHeight + p.shelfY;
  p.shelfX += w + 1;
  p.shelfH = std::max(p.shelfH, h);
  return true;
}

// Returns a copy, with zero width or height when there is nothing to draw. The stored entry
// remembers whether a retry makes sense: blank, failed and oversized glyphs are settled, while an
// evicted one or one that found no room is rendered again.
Font::Glyph Font::Drawable(std::uint32_t cp, int size) {
  Glyph& g = Entry(cp, size);
  if (Resident(g)) {
    // Marks the page as in use, which protects it from eviction until the next frame.
    pages_[static_cast<std::size_t>(g.page)].lastUsed = frame_;
    return g;
  }
  if (g.unplaceable || (g.rendered && (g.w == 0 || g.h == 0))) {
    Glyph none = g;
    none.w = none.h = 0;
    return none;
  }
  SetSize(size);
  FT_Face face = Face(face_);
  if (FT_Load_Char(face, cp, FT_LOAD_RENDER)) {
    // Recorded as rendered with no size, so later calls stop at the test above instead of asking
    // FreeType again.
    g.hasAdvance = g.rendered = true;
    g.w = g.h = 0;
    return g;
  }
  FT_GlyphSlot slot = face->glyph;
  g.w = static_cast<int>(slot->bitmap.width);
  g.h = static_cast<int>(slot->bitmap.rows);
  g.left = slot->bitmap_left;
  g.top = slot->bitmap_top;
  g.advance = static_cast<float>(slot->advance.x) / 64.f;
  g.hasAdvance = g.rendered = true;
  if (g.w == 0 || g.h == 0) return g;
  if (g.w + 2 > options_.width || g.h + 2 > options_.pageHeight) {
    if (!tooLargeReported_)
      Console::LogError("Renderer: a glyph of " + std::to_string(size) +
                        " px is larger than a glyph atlas page; it is not drawn");
    tooLargeReported_ = true;
    // The entry keeps its real size, so this flag, not a zero width, is what stops further
    // attempts.
    g.unplaceable = true;
    Glyph none = g;
    none.w = none.h = 0;
    return none;
  }
  int ax = 0, ay = 0, page = -1;
  // The entry is not marked unplaceable: a later frame may free a page for it.
  if (!Place(g.w, g.h, ax, ay, page)) {
    Glyph none = g;
    none.w = none.h = 0;
    return none;
  }
  g.ax = ax;
  g.ay = ay;
  g.page = page;
  // Read after Place, which may have cleared this very page and raised its generation.
  g.pageGeneration = pages_[static_cast<std::size_t>(page)].generation;
  pages_[static_cast<std::size_t>(page)].lastUsed = frame_;
  // FreeType rows run top down; the texture is bottom row first.
  auto px = atlas_->GetPixelData();
  for (int row = 0; row < g.h; ++row) {
    // Rows are stepped by pitch, since a bitmap row may be padded beyond its width. With ten rows,
    // source row 0 lands on ay + 9.
    const unsigned char* src = slot->bitmap.buffer + row * slot->bitmap.pitch;
    int y = g.ay + (g.h - 1 - row);
    for (int x = 0; x < g.w; ++x) px[static_cast<std::size_t>(y * options_.width + g.ax + x)].a = src[x];
  }
  MarkDirty(g.ay, g.ay + g.h);
  return g;
}

float Font::Kerning(std::uint32_t left, std::uint32_t right, int size) {
  if (!FT_HAS_KERNING(Face(face_))) return 0;
  // Packs 21 bits of each code point and 22 bits of size into 64. The largest value DecodeUtf8 can
  // produce, from a four-byte sequence, has 21 bits, so pairs do not collide.
  const std::uint64_t key = (static_cast<std::uint64_t>(left & 0x1FFFFF) << 43) |
                            (static_cast<std::uint64_t>(right & 0x1FFFFF) << 22) |
                            static_cast<std::uint64_t>(std::min(size, 0x3FFFFF));
  if (auto it = kerning_.find(key); it != kerning_.end()) return it->second;
  // At the limit the whole cache goes; the values are simply asked for again.
  if (kerning_.size() >= kMaxGlyphEntries) kerning_.clear();
  SetSize(size);
  FT_Face face = Face(face_);
  FT_Vector delta{0, 0};
  float value = 0;
  if (!FT_Get_Kerning(face, FT_Get_Char_Index(face, left), FT_Get_Char_Index(face, right), FT_KERNING_DEFAULT, &delta))
    value = static_cast<float>(delta.x) / 64.f;
  kerning_.emplace(key, value);
  return value;
}

void Font::Spacing(const std::vector<std::uint32_t>& cps, int size, std::vector<float>& advance,
                   std::vector<float>& kerning) {
  advance.resize(cps.size());
  // kerning[i] belongs between glyph i - 1 and glyph i, and stays zero for the first glyph and on
  // both sides of a newline.
  kerning.assign(cps.size(), 0.f);
  for (std::size_t i = 0; i < cps.size(); ++i) {
    advance[i] = cps[i] == '\n' ? 0.f : Advance(cps[i], size);
    if (i > 0 && cps[i] != '\n' && cps[i - 1] != '\n') kerning[i] = Kerning(cps[i - 1], cps[i], size);
  }
}

std::vector<Font::Line> Font::BreakLines(const std::vector<std::uint32_t>& cps, const std::vector<float>& advance,
                                         const std::vector<float>& kerning, float width, bool wrap) {
  // Explicit newlines, then words past the width. What glyph k adds to a line starting at `start`: its
  // advance, and its kerning with the glyph before unless it starts the line.
  auto step = [&](std::size_t k, std::size_t start) { return advance[k] + (k > start ? kerning[k] : 0.f); };
  std::vector<Line> lines;
  std::size_t lineStart = 0, lastSpace = std::string::npos;
  float x = 0, widthAtSpace = 0;
  for (std::size_t i = 0; i <= cps.size(); ++i) {
    // The end of the text closes a line as a newline does, so empty text gives one empty line and
    // "ab\n" gives two lines.
    if (i == cps.size() || cps[i] == '\n') {
      lines.push_back({lineStart, i, x});
      lineStart = i + 1;
      x = 0;
      lastSpace = std::string::npos;
      continue;
    }
    if (cps[i] == ' ') {
      lastSpace = i;
      // The width before the space, which is the line's width if it is broken here.
      widthAtSpace = x;
    }
    float adv = step(i, lineStart);
    // The last test leaves at least one glyph on a line however narrow the width, so the loop
    // moves on.
    if (wrap && width > 0 && x + adv > width && i > lineStart) {
      if (lastSpace != std::string::npos && lastSpace > lineStart) {
        lines.push_back({lineStart, lastSpace, widthAtSpace});
        lineStart = lastSpace + 1;
        x = 0;
        // The part of the word already passed moves to the new line and is measured again, its
        // first glyph now without kerning. With advances of 10 and width 45, "aa bbb" overflows at
        // the second b: the first line is 20 wide and the new one restarts at 10.
        for (std::size_t k = lineStart; k < i; ++k) x += step(k, lineStart);
      } else {
        // No usable space, so the word itself is split before glyph i.
        lines.push_back({lineStart, i, x});
        lineStart = i;
        x = 0;
      }
      lastSpace = std::string::npos;
      adv = step(i, lineStart);
    }
    x += adv;
  }
  // Trailing spaces do not count for alignment.
  for (auto& l : lines)
    while (l.end > l.begin && cps[l.end - 1] == ' ') {
      l.width -= step(l.end - 1, l.begin);
      --l.end;
    }
  return lines;
}

int Font::RasterSize(int layoutSize, float drawnSize) {
  if (!(std::abs(drawnSize - static_cast<float>(layoutSize)) >= 0.5f)) return layoutSize;  // 1:1 (or NaN)
  const int cap = std::max(layoutSize, kMaxScaledRasterSize);
  // Also catches infinity before the conversion to int below.
  if (drawnSize >= static_cast<float>(cap)) return cap;
  const float drawn = std::max(drawnSize, 1.f);
  // Larger sizes are rounded to coarser steps, so text that is being scaled does not fill the
  // atlas with a raster for each pixel size. Drawn at 100 the step is 3 and the result 99; at 101
  // it is 102. Below 64 the step is 1.
  const int step = std::max(1, static_cast<int>(drawn) / 32);
  const int size = static_cast<int>(std::lround(drawn / static_cast<float>(step))) * step;
  return std::clamp(size, 1, cap);
}

float Font::TexelScale(float pixelSize, float rasterScale) {
  const int size = std::max(1, static_cast<int>(std::lround(pixelSize)));
  const float drawn = static_cast<float>(size) * rasterScale;
  // Screen pixels per raster pixel: size 20 at scale 10 is drawn at 200 but rasterized at 160,
  // giving 1.25.
  return drawn / static_cast<float>(RasterSize(size, drawn));
}

Vector2 Font::Measure(std::string_view text, float pixelSize, float wrapWidth) {
  int size = std::max(1, static_cast<int>(std::lround(pixelSize)));
  SetSize(size);
  const float lineHeight = static_cast<float>(Face(face_)->size->metrics.height) / 64.f;
  const auto cps = LayoutCodePoints(text);
  std::vector<float> advance, kerning;
  Spacing(cps, size, advance, kerning);
  // The same spacing and line breaking as in Layout, so a measured block matches the drawn one. A
  // wrap width of zero or less turns wrapping off.
  const auto lines = BreakLines(cps, advance, kerning, wrapWidth, wrapWidth > 0);
  float widest = 0;
  for (const auto& l : lines) widest = std::max(widest, l.width);
  return {widest, lineHeight * static_cast<float>(lines.size())};
}

void Font::Layout(const TextLayoutRequest& req, std::vector<GlyphQuad>& out) {
  int size = std::max(1, static_cast<int>(std::lround(req.pixelSize)));
  SetSize(size);
  FT_Face face = Face(face_);
  // Copied before the glyph loop, because Drawable may switch the face to the raster size and
  // change these metrics.
  float ascender = static_cast<float>(face->size->metrics.ascender) / 64.f;
  float lineHeight = static_cast<float>(face->size->metrics.height) / 64.f;
  const auto cps = LayoutCodePoints(req.text);
  std::vector<float> advance, kerning;
  Spacing(cps, size, advance, kerning);
  const auto lines = BreakLines(cps, advance, kerning, req.width, req.wrap);

  const auto aw = static_cast<float>(options_.width);
  const auto ah = static_cast<float>(options_.pageHeight * options_.pages);
  float blockHeight = lineHeight * static_cast<float>(lines.size());
  // y points up. With height 100 and a block of 40, alignY 1 puts the top at 100, 0.5 at 70 and 0
  // at 40, resting on the bottom edge.
  float top = req.height - (req.height - blockHeight) * (1 - req.alignY);
  float baseline = top - ascender;
  // Bitmaps at the size drawn on screen; one raster pixel is `unit` text units.
  const int raster = RasterSize(size, static_cast<float>(size) * req.rasterScale);
  // Size 20 rasterized at 40 gives 0.5, so a bitmap 30 pixels wide covers 15 units.
  const float unit = static_cast<float>(size) / static_cast<float>(raster);
  for (const auto& l : lines) {
    float pen = (req.width - l.width) * req.alignX;
    for (std::size_t i = l.begin; i < l.end; ++i) {
      if (i > l.begin) pen += kerning[i];
      const Glyph g = Drawable(cps[i], raster);
      if (g.w > 0 && g.h > 0) {
        // g.top - g.h is the bitmap's lower edge relative to the baseline: top 10 and height 14
        // reach 4 raster pixels below it.
        Rect pos{pen + static_cast<float>(g.left) * unit, baseline + static_cast<float>(g.top - g.h) * unit,
                 static_cast<float>(g.w) * unit, static_cast<float>(g.h) * unit};
        Rect uv{static_cast<float>(g.ax) / aw, static_cast<float>(g.ay) / ah, static_cast<float>(g.w) / aw,
                static_cast<float>(g.h) / ah};
        out.push_back({pos, uv});
      }
      // The pen moves by the layout size's advances, as the line breaks were measured.
      pen += advance[i];
    }
    baseline -= lineHeight;
  }
  // One upload for the whole call, after the last bitmap is written; text whose glyphs are all
  // resident uploads nothing.
  if (atlas_ && dirtyEnd_ > dirtyBegin_) {
    atlas_->ApplyRows(dirtyBegin_, dirtyEnd_, false);
    dirtyBegin_ = dirtyEnd_ = 0;
  }
}

}  // namespace platform::render
