#include "gameplay/level/GeneratePaintingRegionJob.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <tuple>

#include "platform/async/WorkerPool.h"

namespace gameplay {

using platform::Color32;
using platform::Vector2;

namespace {

constexpr Color32 kInside{255, 255, 255, 255};
constexpr Color32 kOutside{0, 0, 0, 0};
static_assert(sizeof(Color32) == 4, "rows are filled bytewise");
// Rows per band of the edge buckets: a row tests only the edges of its band.
constexpr int kRowsPerBand = 8;
// At most this many parallel tasks (each a run of whole bands), so one call wakes the workers a
// bounded number of times.
constexpr int kMaxTasks = 32;
// Below this many pixels waking the workers and waiting for them costs more than the raster itself
// (a 5 x 5 unit region rasterises in about a fifth of a millisecond on one thread).
constexpr long long kSerialBelowPixels = 1 << 19;

// The x at which an edge crosses the scanline py; written exactly as the per-pixel test so the two
// agree bit for bit.
inline float CrossingX(Vector2 a, Vector2 b, float py) { return a.x + (b.x - a.x) / (b.y - a.y) * (py - a.y); }

inline bool IsMark(float v) {
  return std::fmod(v, static_cast<float>(GeneratePaintingRegionJob::RequiredPointsOffset)) == 0;
}

struct Edge {
  Vector2 a, b;
  float yMin, yMax;
  int firstBand = 0, lastBand = -1;
};

// Edges of every polygon (0 the outline, then the holes), bucketed by the band of rows each may cross.
// Bucket (band, polygon) lists the edges of that polygon whose y range meets the band's rows.
struct EdgeBands {
  std::vector<Edge> edges;
  std::vector<int> edgePolygon;
  std::vector<int> bucketStart;  // bands * polygons + 1 offsets into `bucketed`
  std::vector<const Edge*> bucketed;
};

void AddPolygon(EdgeBands& eb, const std::vector<Vector2>& v, int polygon) {
  std::size_t n = v.size();
  if (n < 3) return;  // contains nothing
  for (std::size_t i = 0; i < n; ++i) {
    Vector2 a = v[i], b = v[i + 1 < n ? i + 1 : 0];
    if (a.y == b.y) continue;  // a horizontal edge never crosses a scanline
    eb.edges.push_back({a, b, std::min(a.y, b.y), std::max(a.y, b.y)});
    eb.edgePolygon.push_back(polygon);
  }
}

// First pixel x in [0, width] whose sample lies at or right of xi: from there on the crossing no longer counts.
int Threshold(float xi, float originX, int width) {
  if (xi == std::numeric_limits<float>::infinity()) return width;
  if (xi == -std::numeric_limits<float>::infinity()) return 0;
  double guess = std::ceil(static_cast<double>(xi) - static_cast<double>(originX));
  int g = static_cast<int>(std::clamp(guess, 0.0, static_cast<double>(width)));
  auto px = [&](int x) { return originX + static_cast<float>(x); };
  while (g > 0 && !(px(g - 1) < xi)) --g;
  while (g < width && px(g) < xi) ++g;
  return g;
}

// The bands of the rows an edge crosses (yMin <= row sample < yMax), found on the same float samples
// the rows use; empty when first > last.
std::pair<int, int> BandsOf(const Edge& e, float originY, int height) {
  if (std::isnan(e.yMin) || std::isnan(e.yMax)) return {0, (height - 1) / kRowsPerBand};
  const int firstRow = Threshold(e.yMin, originY, height), endRow = Threshold(e.yMax, originY, height);
  if (firstRow >= endRow) return {0, -1};
  return {firstRow / kRowsPerBand, (endRow - 1) / kRowsPerBand};
}

void BuildBands(EdgeBands& eb, float originY, int height, int polygons) {
  const int bands = (height + kRowsPerBand - 1) / kRowsPerBand;
  const std::size_t buckets = static_cast<std::size_t>(bands) * polygons;
  eb.bucketStart.assign(buckets + 1, 0);
  for (std::size_t i = 0; i < eb.edges.size(); ++i) {
    Edge& e = eb.edges[i];
    std::tie(e.firstBand, e.lastBand) = BandsOf(e, originY, height);
    for (int band = e.firstBand; band <= e.lastBand; ++band)
      ++eb.bucketStart[static_cast<std::size_t>(band) * polygons + eb.edgePolygon[i] + 1];
  }
  for (std::size_t k = 0; k < buckets; ++k) eb.bucketStart[k + 1] += eb.bucketStart[k];
  eb.bucketed.resize(static_cast<std::size_t>(eb.bucketStart[buckets]));
  std::vector<int> next(eb.bucketStart.begin(), eb.bucketStart.end() - 1);
  for (std::size_t i = 0; i < eb.edges.size(); ++i) {
    const Edge& e = eb.edges[i];
    for (int band = e.firstBand; band <= e.lastBand; ++band)
      eb.bucketed[static_cast<std::size_t>(next[static_cast<std::size_t>(band) * polygons + eb.edgePolygon[i]]++)] = &e;
  }
}

// What one task keeps: its scratch, and its rows' inside runs or required points.
struct TaskOutput {
  std::vector<std::pair<int, int>> events;  // (pixel x, polygon)
  std::vector<unsigned char> state;
  std::vector<int> rowStart;  // the task's rows' first run, then one past its last
  std::vector<int> runs;
  std::vector<int> candidates;  // transparent pixels of a row that may lie between two opaque ones
  std::vector<long long> points;
};

// Whole bands of rows per task, so the tasks of one call stay few.
struct Tasks {
  int rowsPerTask = 0, count = 0;
  Tasks(int height, bool parallel) {
    const int bandCount = (height + kRowsPerBand - 1) / kRowsPerBand;
    const int bandsPerTask = parallel ? (bandCount + kMaxTasks - 1) / kMaxTasks : bandCount;
    rowsPerTask = std::max(1, bandsPerTask) * kRowsPerBand;
    count = height > 0 ? (height + rowsPerTask - 1) / rowsPerTask : 0;
  }
};

void RunTasks(int count, bool parallel, const GeneratePaintingRegionJob::ParallelRunner& runner,
              const std::function<void(int)>& body) {
  if (runner) {
    runner(0, count, 1, body);
  } else if (!parallel) {
    for (int t = 0; t < count; ++t) body(t);
  } else {
    GeneratePaintingRegionJob::DefaultRunner()(0, count, 1, body);
  }
}

struct PixelBounds {
  Vector2 min, max;
  int width = 0, height = 0;
};

PixelBounds BoundsOf(const std::vector<Vector2>& points) {
  PixelBounds b;
  b.min = points.empty() ? Vector2{} : points.front();
  b.max = b.min;
  for (Vector2 p : points) {
    b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y)};
    b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y)};
  }
  b.width = static_cast<int>(b.max.x - b.min.x);
  b.height = static_cast<int>(b.max.y - b.min.y);
  return b;
}

}  // namespace

bool RegionSpans::Valid() const {
  if (width < 0 || height < 0 || rowStart.size() != static_cast<std::size_t>(height) + 1) return false;
  if (rowStart.front() != 0 || static_cast<std::size_t>(rowStart.back()) * 2 != runs.size()) return false;
  for (int y = 0; y < height; ++y) {
    const int from = rowStart[static_cast<std::size_t>(y)], to = rowStart[static_cast<std::size_t>(y) + 1];
    if (to < from) return false;
    int last = 0;
    for (int k = from; k < to; ++k) {
      const int b = runs[static_cast<std::size_t>(2 * k)], e = runs[static_cast<std::size_t>(2 * k + 1)];
      // Runs are ascending, apart (touching runs would be one run) and inside the row.
      if (b < last || e <= b || e > width || (k > from && b == last)) return false;
      last = e;
    }
  }
  return true;
}

bool GeneratePaintingRegionJob::IsPointInPolygon(Vector2 p, MyNativeArray<Vector2> v) {
  int n = v.length;
  if (n < 3) return false;
  int count = 0;
  for (int i = 0; i < n; ++i) {
    Vector2 a = v[i], b = v[(i + 1) % n];
    if ((a.y > p.y) != (b.y > p.y) && p.x < CrossingX(a, b, p.y)) ++count;
  }
  return (count & 1) == 1;
}

void GeneratePaintingRegionJob::Execute(int index) const {
  Vector2 pt = origin + Vector2{static_cast<float>(index % width), static_cast<float>(index / width)};
  bool inside = IsPointInPolygon(pt, points);
  for (int h = 0; h < holes.length && inside; ++h) inside = !IsPointInPolygon(pt, holes[h]);
  pixels[index] = inside ? kInside : kOutside;
  if (inside && IsMark(pt.x) && IsMark(pt.y)) pixels[index] = kOutside;
}

GeneratePaintingRegionJob::ParallelRunner GeneratePaintingRegionJob::DefaultRunner() {
  return [](int begin, int end, int batch, const std::function<void(int)>& body) {
    platform::ParallelFor(begin, end, batch, body);
  };
}

RegionSpans GeneratePaintingRegionJob::ComputeSpans(const std::vector<Vector2>& points,
                                                    const std::vector<std::vector<Vector2>>& holes,
                                                    const ParallelRunner& runner) {
  const PixelBounds bounds = BoundsOf(points);
  RegionSpans spans;
  spans.width = std::max(0, bounds.width);
  spans.height = std::max(0, bounds.height);
  spans.rowStart.assign(static_cast<std::size_t>(spans.height) + 1, 0);
  if (bounds.width <= 0 || bounds.height <= 0) {
    spans.width = spans.height = 0;
    spans.rowStart.assign(1, 0);
    return spans;
  }
  const int width = bounds.width, height = bounds.height;
  const Vector2 origin = bounds.min;
  const long long total = static_cast<long long>(width) * height;
  const bool parallel = runner || total >= kSerialBelowPixels;
  const Tasks tasks(height, parallel);

  // Polygon 0 is the outline, the others are holes.
  const int polygonCount = static_cast<int>(holes.size()) + 1;
  EdgeBands bands;
  std::size_t vertexCount = points.size();
  for (const auto& h : holes) vertexCount += h.size();
  bands.edges.reserve(vertexCount);
  bands.edgePolygon.reserve(vertexCount);
  AddPolygon(bands, points, 0);
  for (int h = 0; h < polygonCount - 1; ++h) AddPolygon(bands, holes[static_cast<std::size_t>(h)], h + 1);
  BuildBands(bands, origin.y, height, polygonCount);

  std::vector<TaskOutput> outputs(static_cast<std::size_t>(tasks.count));
  auto spanTask = [&](int task) {
    const int y0 = task * tasks.rowsPerTask, y1 = std::min(height, y0 + tasks.rowsPerTask);
    TaskOutput& out = outputs[static_cast<std::size_t>(task)];
    out.state.resize(static_cast<std::size_t>(polygonCount));
    out.rowStart.reserve(static_cast<std::size_t>(y1 - y0) + 1);
    for (int y = y0; y < y1; ++y) {
      out.rowStart.push_back(static_cast<int>(out.runs.size() / 2));
      const float py = origin.y + static_cast<float>(y);
      const std::size_t bucket0 = static_cast<std::size_t>(y / kRowsPerBand) * polygonCount;
      // state[p]: pixel x lies inside polygon p; it starts as the parity at x = 0 and flips at each event.
      std::fill(out.state.begin(), out.state.end(), 0);
      out.events.clear();
      for (int p = 0; p < polygonCount; ++p) {
        const int from = bands.bucketStart[bucket0 + p], to = bands.bucketStart[bucket0 + p + 1];
        for (int k = from; k < to; ++k) {
          const Edge* e = bands.bucketed[static_cast<std::size_t>(k)];
          if ((e->a.y > py) == (e->b.y > py)) continue;
          float xi = CrossingX(e->a, e->b, py);
          if (std::isnan(xi)) continue;
          int g = Threshold(xi, origin.x, width);
          if (g <= 0) continue;
          out.state[p] ^= 1;
          if (g < width) out.events.emplace_back(g, p);
        }
      }
      int holesInside = 0;
      for (int p = 1; p < polygonCount; ++p) holesInside += out.state[p];
      std::sort(out.events.begin(), out.events.end());
      int x = 0, runBegin = -1;
      std::size_t k = 0;
      while (x < width) {
        const int next = k < out.events.size() ? out.events[k].first : width;
        if (next > x) {
          const bool inside = out.state[0] && holesInside == 0;
          if (inside && runBegin < 0) runBegin = x;
          if (!inside && runBegin >= 0) {
            out.runs.push_back(runBegin);
            out.runs.push_back(x);
            runBegin = -1;
          }
          x = next;
        }
        while (k < out.events.size() && out.events[k].first == x) {
          int p = out.events[k].second;
          out.state[p] ^= 1;
          if (p > 0) holesInside += out.state[p] ? 1 : -1;
          ++k;
        }
      }
      if (runBegin >= 0) {
        out.runs.push_back(runBegin);
        out.runs.push_back(width);
      }
    }
  };
  RunTasks(tasks.count, parallel, runner, spanTask);

  std::size_t runCount = 0;
  for (const auto& out : outputs) runCount += out.runs.size();
  spans.runs.reserve(runCount);
  std::size_t row = 0;
  for (const auto& out : outputs) {
    const int base = static_cast<int>(spans.runs.size() / 2);
    for (int start : out.rowStart) spans.rowStart[row++] = base + start;
    spans.runs.insert(spans.runs.end(), out.runs.begin(), out.runs.end());
  }
  spans.rowStart[row] = static_cast<int>(spans.runs.size() / 2);
  return spans;
}

PaintingRegionRaster GeneratePaintingRegionJob::Generate(const std::vector<Vector2>& points,
                                                         const std::vector<std::vector<Vector2>>& holes,
                                                         const ParallelRunner& runner, bool upload) {
  return FromSpans(points, ComputeSpans(points, holes, runner), runner, upload);
}

PaintingRegionRaster GeneratePaintingRegionJob::FromSpans(const std::vector<Vector2>& points, const RegionSpans& spans,
                                                          const ParallelRunner& runner, bool upload) {
  const PixelBounds bounds = BoundsOf(points);
  const int width = std::max(0, bounds.width), height = std::max(0, bounds.height);
  if (width > 0 && height > 0 && (spans.width != width || spans.height != height || !spans.Valid()))
    throw std::invalid_argument("GeneratePaintingRegionJob: the spans are not those of a " + std::to_string(width) +
                                " x " + std::to_string(height) + " outline");
  PaintingRegionRaster result;
  // Every pixel is written below.
  result.texture =
      platform::Texture2D::CreateUncleared(bounds.width, bounds.height, platform::TextureFormat::RGBA32, true);
  if (width <= 0 || height <= 0) {
    if (upload) result.texture->Apply(true);
    return result;
  }

  const Vector2 origin = bounds.min;
  Color32* pixels = result.texture->data();
  const long long total = static_cast<long long>(width) * height;
  const bool parallel = runner || total >= kSerialBelowPixels;
  const Tasks tasks(height, parallel);

  std::vector<int> markColumns;
  for (int x = 0; x < width; ++x)
    if (IsMark(origin.x + static_cast<float>(x))) markColumns.push_back(x);

  std::vector<TaskOutput> outputs(static_cast<std::size_t>(tasks.count));
  auto fillTask = [&](int task) {
    const int y0 = task * tasks.rowsPerTask, y1 = std::min(height, y0 + tasks.rowsPerTask);
    TaskOutput& out = outputs[static_cast<std::size_t>(task)];
    for (int y = y0; y < y1; ++y) {
      const bool markRow = IsMark(origin.y + static_cast<float>(y));
      Color32* row = pixels + static_cast<std::size_t>(y) * width;
      out.candidates.clear();
      // Both fills are one byte repeated (opaque white, transparent black): a memset.
      auto fill = [row](int from, int to, bool inside) {
        std::memset(static_cast<void*>(row + from), inside ? 0xFF : 0x00,
                    static_cast<std::size_t>(to - from) * sizeof(Color32));
      };
      int x = 0;
      const int from = spans.rowStart[static_cast<std::size_t>(y)],
                to = spans.rowStart[static_cast<std::size_t>(y) + 1];
      for (int k = from; k < to; ++k) {
        const int b = spans.runs[static_cast<std::size_t>(2 * k)], e = spans.runs[static_cast<std::size_t>(2 * k + 1)];
        if (b > x) {
          fill(x, b, false);
          if (b == x + 1) out.candidates.push_back(x);  // a one-pixel slit
        }
        fill(b, e, true);
        if (markRow) {
          auto it = std::lower_bound(markColumns.begin(), markColumns.end(), b);
          for (; it != markColumns.end() && *it < e; ++it) {
            row[*it] = kOutside;
            out.candidates.push_back(*it);
          }
        }
        x = e;
      }
      if (x < width) {
        fill(x, width, false);
        if (width == x + 1) out.candidates.push_back(x);
      }
      // Only a mark or a slit can be a transparent pixel between two opaque ones (the candidates are
      // ascending). The row's first and last pixels have a neighbour in another row and are left to the
      // pass after all rows.
      const long long rowStart = static_cast<long long>(y) * width;
      for (int c : out.candidates)
        if (c >= 1 && c + 1 < width && row[c].a == 0 && row[c - 1].a != 0 && row[c + 1].a != 0)
          out.points.push_back(rowStart + c);
    }
  };
  RunTasks(tasks.count, parallel, runner, fillTask);

  // Marks become required points in index order; a row's first and last pixels look across the row end.
  auto edgePoint = [&](long long i) {
    return i >= 1 && i <= total - 2 && pixels[i].a == 0 && pixels[i - 1].a != 0 && pixels[i + 1].a != 0;
  };
  std::vector<long long> found;
  for (int t = 0; t < tasks.count; ++t) {
    const auto& inRows = outputs[static_cast<std::size_t>(t)].points;
    std::size_t k = 0;
    const int y0 = t * tasks.rowsPerTask, y1 = std::min(height, y0 + tasks.rowsPerTask);
    for (int y = y0; y < y1; ++y) {
      const long long rowStart = static_cast<long long>(y) * width, rowEnd = rowStart + width;
      if (edgePoint(rowStart)) found.push_back(rowStart);
      for (; k < inRows.size() && inRows[k] < rowEnd; ++k) found.push_back(inRows[k]);
      if (width > 1 && edgePoint(rowEnd - 1)) found.push_back(rowEnd - 1);
    }
  }
  result.points.reserve(found.size());
  for (long long i : found) {
    result.points.push_back({static_cast<float>(i % width), static_cast<float>(i / width)});
    pixels[i] = kInside;
  }
  if (upload) result.texture->Apply(true);
  return result;
}

}  // namespace gameplay
