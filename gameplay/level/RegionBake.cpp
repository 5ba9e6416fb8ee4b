/*
 * Packs a rasterised region into a text and restores it. Encode writes the spans row by row as
 * varints, turns the bytes into base64 and puts the key in front; Decode undoes these steps and
 * gives up with a reason at the first thing that does not fit. Key hashes the geometry, and Decode
 * compares it before reading the runs, so a text with another key is refused early. A change to
 * the row layout must be made in both directions, since the bytes do not describe themselves.
 */
#include "gameplay/level/RegionBake.h"

#include <array>
#include <bit>
#include <charconv>
#include <cstring>

namespace gameplay {

using platform::Vector2;

namespace {

constexpr std::string_view kPrefix = "r1:";
// Part of the key: a change of the rasteriser's rules makes every stored raster stale.
constexpr std::uint64_t kRasterVersion = 1;

// Running 64-bit hash: a byte is xored in, then the state is multiplied, so input order matters.
// Both constants are part of the stored format: changing either alters the keys, and stored texts
// would no longer match.
struct Fnv {
  std::uint64_t h = 1469598103934665603ull;
  void Add(std::uint64_t v) {
    // Bytes are taken by shifting, lowest first, so the key does not depend on the machine's byte
    // order.
    for (int i = 0; i < 8; ++i) {
      h ^= (v >> (8 * i)) & 0xFF;
      h *= 1099511628211ull;
    }
  }
  void Add(const std::vector<Vector2>& polygon) {
    // The count goes in first, so moving a point from the end of one polygon to the start of the
    // next changes what is hashed.
    Add(polygon.size());
    // Coordinates are hashed by their bits, x in the upper half and y in the lower, so even 0.0
    // and -0.0 count as different geometry.
    for (Vector2 p : polygon)
      Add(static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(p.x)) << 32 | std::bit_cast<std::uint32_t>(p.y));
  }
};

constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string ToBase64(const std::vector<unsigned char>& bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    const unsigned v = static_cast<unsigned>(bytes[i]) << 16 | static_cast<unsigned>(bytes[i + 1]) << 8 | bytes[i + 2];
    for (int s = 18; s >= 0; s -= 6) out.push_back(kBase64[(v >> s) & 63]);
  }
  // One leftover byte gives two characters and two '=': 0x4D becomes "TQ==". Two leftover bytes
  // give three characters and one '='.
  if (const std::size_t rest = bytes.size() - i; rest > 0) {
    unsigned v = static_cast<unsigned>(bytes[i]) << 16;
    if (rest == 2) v |= static_cast<unsigned>(bytes[i + 1]) << 8;
    out.push_back(kBase64[(v >> 18) & 63]);
    out.push_back(kBase64[(v >> 12) & 63]);
    out.push_back(rest == 2 ? kBase64[(v >> 6) & 63] : '=');
    out.push_back('=');
  }
  return out;
}

bool FromBase64(std::string_view text, std::vector<unsigned char>& out) {
  // Reverse table, built on first use. -1 marks characters outside the alphabet, '=' among them,
  // so padding before the last group is rejected below.
  static const std::array<signed char, 256> kValue = [] {
    std::array<signed char, 256> v{};
    v.fill(-1);
    for (int i = 0; i < 64; ++i) v[static_cast<unsigned char>(kBase64[i])] = static_cast<signed char>(i);
    return v;
  }();
  if (text.size() % 4 != 0) return false;
  out.clear();
  out.reserve(text.size() / 4 * 3);
  for (std::size_t i = 0; i < text.size(); i += 4) {
    const bool last = i + 4 == text.size();
    const int pad = last ? (text[i + 3] == '=') + (text[i + 2] == '=') : 0;
    if (pad == 1 && text[i + 2] == '=') return false;  // "x=y=" is not padding
    unsigned v = 0;
    for (int k = 0; k < 4; ++k) {
      const int c = k >= 4 - pad ? 0 : kValue[static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)])];
      if (c < 0) return false;
      v = v << 6 | static_cast<unsigned>(c);
    }
    out.push_back(static_cast<unsigned char>(v >> 16));
    if (pad < 2) out.push_back(static_cast<unsigned char>(v >> 8));
    if (pad < 1) out.push_back(static_cast<unsigned char>(v));
  }
  return true;
}

// Writes seven bits at a time, lowest first, with the top bit set on all but the last byte: 300
// becomes AC 02.
void PutVarint(std::vector<unsigned char>& out, std::uint32_t v) {
  while (v >= 0x80) {
    out.push_back(static_cast<unsigned char>(v | 0x80));
    v >>= 7;
  }
  out.push_back(static_cast<unsigned char>(v));
}

// Maps small signed numbers to small unsigned ones to keep the varints short: 0, -1, 1, -2 become
// 0, 1, 2, 3.
std::uint32_t Zigzag(int v) { return (static_cast<std::uint32_t>(v) << 1) ^ static_cast<std::uint32_t>(v >> 31); }
int Unzigzag(std::uint32_t v) { return static_cast<int>(v >> 1) ^ -static_cast<int>(v & 1); }

// Cursor over the decoded bytes. ok stays false once a read has failed, and that read returns 0,
// so Decode may test it later. The vector is held by reference and must outlive the reader.
struct Reader {
  const std::vector<unsigned char>& bytes;
  std::size_t at = 0;
  bool ok = true;
  std::uint32_t Varint() {
    std::uint32_t v = 0;
    // Five bytes (shifts 0 to 28) cover 32 bits; a fifth byte that still announces another fails
    // the read.
    for (int shift = 0; shift < 35; shift += 7) {
      if (at >= bytes.size()) break;
      const unsigned char b = bytes[at++];
      v |= static_cast<std::uint32_t>(b & 0x7F) << shift;
      if (!(b & 0x80)) return v;
    }
    ok = false;
    return 0;
  }
};

// Sizes beyond any picture (10 units at 100 pixels per unit is 1000): a larger value is a broken text.
constexpr std::uint32_t kMaxSide = 1 << 15;

}  // namespace

std::uint64_t RegionBake::Key(const std::vector<Vector2>& outline, const std::vector<std::vector<Vector2>>& holes) {
  Fnv f;
  f.Add(kRasterVersion);
  f.Add(outline);
  f.Add(holes.size());
  for (const auto& h : holes) f.Add(h);
  return f.h;
}

// Expects rowStart to hold height + 1 run indices, and runs to hold begin and exclusive end,
// ascending within a row without overlap; otherwise the unsigned differences below would wrap.
std::string RegionBake::Encode(const RegionSpans& spans, std::uint64_t key) {
  std::vector<unsigned char> bytes;
  PutVarint(bytes, static_cast<std::uint32_t>(spans.width));
  PutVarint(bytes, static_cast<std::uint32_t>(spans.height));
  int prevFrom = 0, prevCount = -1;
  for (int y = 0; y < spans.height; ++y) {
    const int from = spans.rowStart[static_cast<std::size_t>(y)], to = spans.rowStart[static_cast<std::size_t>(y) + 1];
    const int count = to - from;
    // Row [10,14) [20,25) is written as 4, 10, 3, 6, 4. If [9,15) [20,26) follows, the counts
    // match and it becomes 5, 1, 2, 0, 2. The initial prevCount of -1 keeps the first row from
    // being written as changes.
    const bool delta = count == prevCount && count > 0;
    PutVarint(bytes, static_cast<std::uint32_t>(count) << 1 | (delta ? 1u : 0u));
    int last = 0;
    for (int k = 0; k < count; ++k) {
      const int b = spans.runs[static_cast<std::size_t>(2 * (from + k))];
      const int e = spans.runs[static_cast<std::size_t>(2 * (from + k) + 1)];
      if (delta) {
        PutVarint(bytes, Zigzag(b - spans.runs[static_cast<std::size_t>(2 * (prevFrom + k))]));
        PutVarint(bytes, Zigzag(e - spans.runs[static_cast<std::size_t>(2 * (prevFrom + k) + 1)]));
      } else {
        PutVarint(bytes, static_cast<std::uint32_t>(b - last));
        PutVarint(bytes, static_cast<std::uint32_t>(e - b - 1));
      }
      last = e;
    }
    prevFrom = from;
    prevCount = count;
  }
  char hex[17] = {};
  // to_chars writes neither leading zeros nor a terminator: the zeroed array ends the string, and
  // the insert pads it to the fixed 16 digits Decode expects.
  std::to_chars(hex, hex + 16, key, 16);
  std::string keyText(hex);
  keyText.insert(0, 16 - keyText.size(), '0');
  return std::string(kPrefix) + keyText + ":" + ToBase64(bytes);
}

std::optional<RegionSpans> RegionBake::Decode(std::string_view text, std::uint64_t key, std::string* why) {
  auto fail = [why](const char* reason) -> std::optional<RegionSpans> {
    if (why) *why = reason;
    return std::nullopt;
  };
  if (text.substr(0, kPrefix.size()) != kPrefix || text.size() < kPrefix.size() + 17 ||
      text[kPrefix.size() + 16] != ':')
    return fail("not a stored region of this version");
  std::uint64_t stored = 0;
  const char* keyBegin = text.data() + kPrefix.size();
  auto [end, err] = std::from_chars(keyBegin, keyBegin + 16, stored, 16);
  // from_chars stops at the first character that is not a hex digit, so the end position shows
  // whether all 16 were read.
  if (err != std::errc{} || end != keyBegin + 16) return fail("its key is not 16 hex digits");
  if (stored != key) return fail("made for other geometry");
  std::vector<unsigned char> bytes;
  if (!FromBase64(text.substr(kPrefix.size() + 17), bytes)) return fail("its runs are not base64");

  Reader in{bytes};
  RegionSpans spans;
  const std::uint32_t width = in.Varint(), height = in.Varint();
  if (!in.ok || width > kMaxSide || height > kMaxSide) return fail("its size is broken");
  spans.width = static_cast<int>(width);
  spans.height = static_cast<int>(height);
  spans.rowStart.assign(static_cast<std::size_t>(height) + 1, 0);
  int prevFrom = 0, prevCount = -1;
  for (std::uint32_t y = 0; y < height && in.ok; ++y) {
    const std::uint32_t header = in.Varint();
    const bool delta = header & 1;
    const std::uint32_t count = header >> 1;
    // A run is at least one pixel wide, so a row cannot hold more runs than width. A row of
    // changes needs a predecessor with as many runs, which keeps prevFrom + k inside what is
    // already decoded.
    if (count > width || (delta && static_cast<int>(count) != prevCount)) return fail("its runs are broken");
    const int from = static_cast<int>(spans.runs.size() / 2);
    spans.rowStart[y] = from;
    long long last = 0;
    for (std::uint32_t k = 0; k < count && in.ok; ++k) {
      long long b, e;
      if (delta) {
        b = spans.runs[static_cast<std::size_t>(2 * (prevFrom + static_cast<int>(k)))] + Unzigzag(in.Varint());
        e = spans.runs[static_cast<std::size_t>(2 * (prevFrom + static_cast<int>(k)) + 1)] + Unzigzag(in.Varint());
      } else {
        b = last + in.Varint();
        e = b + 1 + in.Varint();
      }
      // A run may begin where the previous one ended; empty, overlapping or overlong runs are
      // refused.
      if (b < last || e <= b || e > width) return fail("its runs are broken");
      spans.runs.push_back(static_cast<int>(b));
      spans.runs.push_back(static_cast<int>(e));
      last = e;
    }
    prevFrom = from;
    prevCount = static_cast<int>(count);
  }
  spans.rowStart[height] = static_cast<int>(spans.runs.size() / 2);
  // Catches a read that failed inside the loops, where the returned 0 may have been stored as part
  // of a run, and bytes left over after the last row.
  if (!in.ok || in.at != bytes.size()) return fail("its runs are broken");
  if (!spans.Valid()) return fail("its runs are broken");
  return spans;
}

}  // namespace gameplay
