#pragma once
/// A painting region's raster made when the picture is built and shipped in its template, so a level load
/// does not rasterise it again. The text names the geometry it was made from (a key over the exact pixel
/// outline and holes the rasteriser takes); a load whose geometry differs, or a text that does not decode,
/// rasterises the outline as if nothing were stored.
///
/// Text: "r1:<16 hex digits of the key>:<base64 of the runs>"; the runs are varints: width, height, then
/// per row (count << 1 | delta) and per run either (begin - previous end, length - 1) or, with delta set
/// (same count as the row before), the zigzag changes of begin and end against the row before.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gameplay/level/GeneratePaintingRegionJob.h"

namespace gameplay {

struct RegionBake {
  /// The key of a rasteriser input: every coordinate's bits, in order, with the counts and the format.
  [[nodiscard]] static std::uint64_t Key(const std::vector<platform::Vector2>& outline,
                                         const std::vector<std::vector<platform::Vector2>>& holes);
  [[nodiscard]] static std::string Encode(const RegionSpans& spans, std::uint64_t key);
  /// The runs stored in `text` when it was made for `key`; otherwise nothing, with the reason in `why`
  /// ("made for other geometry" when only the key differs).
  [[nodiscard]] static std::optional<RegionSpans> Decode(std::string_view text, std::uint64_t key,
                                                         std::string* why = nullptr);
};

}  // namespace gameplay
