#include "gameplay/level/GeneratePaintingRegionJob.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/async/WorkerPool.h"

namespace gameplay {

using platform::Color32;
using platform::Vector2;

namespace {

constexpr Color32 kInside{255, 255, 255, 255};
constexpr Color32 kOutside{0, 0, 0, 0};
// Rows per parallel task: enough to share the edge filtering, small enough to balance the workers.
constexpr int kRowsPerTask = 8;
// Below this many pixels waking the workers costs more than the raster itself.
constexpr long long kSerialBelowPixels = 1 << 16;

// The x at which an edge crosses the scanline py; written exactly as the per-pixel test so the two
// agree bit for bit.
inline float CrossingX(Vector2 a, Vector2 b, float py) { return a.x + (b.x - a.x) / (b.y - a.y) * (py - a.y); }

inline bool IsMark(float v) {
  return std::fmod(v, static_cast<float>(GeneratePaintingRegionJob::RequiredPointsOffset)) == 0;
}

struct Edge {
  Vector2 a, b;
  float yMin, yMax;
};

struct Polygon {
  std::vector<Edge> edges;
};

Polygon MakePolygon(const std::vector<Vector2>& v) {
  Polygon p;
  std::size_t n = v.size();
  if (n < 3) return p;  // contains nothing
  p.edges.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    Vector2 a = v[i], b = v[(i + 1) % n];
    if (a.y == b.y) continue;  // a horizontal edge never crosses a scanline
    p.edges.push_back({a, b, std::min(a.y, b.y), std::max(a.y, b.y)});
  }
  return p;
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

struct RowScratch {
  std::vector<std::vector<const Edge*>> candidates;
  std::vector<std::pair<int, int>> events;  // (pixel x, polygon)
  std::vector<unsigned char> state;
};

}  // namespace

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

PaintingRegionRaster GeneratePaintingRegionJob::Generate(const std::vector<Vector2>& points,
                                                         const std::vector<std::vector<Vector2>>& holes,
                                                         const ParallelRunner& runner) {
  Vector2 mn = points.empty() ? Vector2{} : points.front(), mx = mn;
  for (Vector2 p : points) {
    mn = {std::min(mn.x, p.x), std::min(mn.y, p.y)};
    mx = {std::max(mx.x, p.x), std::max(mx.y, p.y)};
  }
  const int width = static_cast<int>(mx.x - mn.x);
  const int height = static_cast<int>(mx.y - mn.y);
  PaintingRegionRaster result;
  result.texture = platform::Texture2D::Create(width, height, platform::TextureFormat::RGBA32, true);
  if (width <= 0 || height <= 0) {
    result.texture->Apply(true);
    return result;
  }

  // Polygon 0 is the outline, the others are holes.
  std::vector<Polygon> polygons;
  polygons.reserve(holes.size() + 1);
  polygons.push_back(MakePolygon(points));
  for (const auto& h : holes) polygons.push_back(MakePolygon(h));
  const int polygonCount = static_cast<int>(polygons.size());

  const Vector2 origin = mn;
  Color32* pixels = result.texture->data();
  std::vector<int> markColumns;
  for (int x = 0; x < width; ++x)
    if (IsMark(origin.x + static_cast<float>(x))) markColumns.push_back(x);

  // Single transparent pixels between two opaque ones inside a row; the ends of a row have their
  // neighbours in other rows and are checked after all rows are done.
  std::vector<std::vector<int>> rowPoints(static_cast<std::size_t>(height));

  auto rasteriseTask = [&](int task) {
    const int y0 = task * kRowsPerTask, y1 = std::min(height, y0 + kRowsPerTask);
    const float pyLo = origin.y + static_cast<float>(y0), pyHi = origin.y + static_cast<float>(y1 - 1);
    RowScratch scratch;
    scratch.candidates.resize(static_cast<std::size_t>(polygonCount));
    scratch.state.resize(static_cast<std::size_t>(polygonCount));
    for (int p = 0; p < polygonCount; ++p)
      for (const Edge& e : polygons[p].edges)
        if (e.yMax > pyLo && e.yMin <= pyHi) scratch.candidates[p].push_back(&e);

    for (int y = y0; y < y1; ++y) {
      const float py = origin.y + static_cast<float>(y);
      const bool markRow = IsMark(py);
      // state[p]: pixel x lies inside polygon p; it starts as the parity at x = 0 and flips at each event.
      std::fill(scratch.state.begin(), scratch.state.end(), 0);
      scratch.events.clear();
      for (int p = 0; p < polygonCount; ++p) {
        for (const Edge* e : scratch.candidates[p]) {
          if ((e->a.y > py) == (e->b.y > py)) continue;
          float xi = CrossingX(e->a, e->b, py);
          if (std::isnan(xi)) continue;
          int g = Threshold(xi, origin.x, width);
          if (g <= 0) continue;
          scratch.state[p] ^= 1;
          if (g < width) scratch.events.emplace_back(g, p);
        }
      }
      int holesInside = 0;
      for (int p = 1; p < polygonCount; ++p) holesInside += scratch.state[p];
      std::sort(scratch.events.begin(), scratch.events.end());
      Color32* row = pixels + static_cast<std::size_t>(y) * width;
      int x = 0;
      std::size_t k = 0;
      while (x < width) {
        int next = k < scratch.events.size() ? scratch.events[k].first : width;
        if (next > x) {
          bool inside = scratch.state[0] && holesInside == 0;
          std::fill(row + x, row + next, inside ? kInside : kOutside);
          if (inside && markRow) {
            auto it = std::lower_bound(markColumns.begin(), markColumns.end(), x);
            for (; it != markColumns.end() && *it < next; ++it) row[*it] = kOutside;
          }
          x = next;
        }
        while (k < scratch.events.size() && scratch.events[k].first == x) {
          int p = scratch.events[k].second;
          scratch.state[p] ^= 1;
          if (p > 0) holesInside += scratch.state[p] ? 1 : -1;
          ++k;
        }
      }
      auto& found = rowPoints[static_cast<std::size_t>(y)];
      for (int c = 1; c + 1 < width; ++c)
        if (row[c].a == 0 && row[c - 1].a != 0 && row[c + 1].a != 0) found.push_back(c);
    }
  };

  const int tasks = (height + kRowsPerTask - 1) / kRowsPerTask;
  if (runner) {
    runner(0, tasks, 1, rasteriseTask);
  } else if (static_cast<long long>(width) * height < kSerialBelowPixels) {
    for (int t = 0; t < tasks; ++t) rasteriseTask(t);
  } else {
    DefaultRunner()(0, tasks, 1, rasteriseTask);
  }

  // Marks become required points in index order; a row's first and last pixels look across the row end.
  const long long total = static_cast<long long>(width) * height;
  auto edgePoint = [&](long long i) {
    return i >= 1 && i <= total - 2 && pixels[i].a == 0 && pixels[i - 1].a != 0 && pixels[i + 1].a != 0;
  };
  std::vector<long long> found;
  for (int y = 0; y < height; ++y) {
    long long rowStart = static_cast<long long>(y) * width;
    if (edgePoint(rowStart)) found.push_back(rowStart);
    for (int c : rowPoints[static_cast<std::size_t>(y)]) found.push_back(rowStart + c);
    if (width > 1 && edgePoint(rowStart + width - 1)) found.push_back(rowStart + width - 1);
  }
  result.points.reserve(found.size());
  for (long long i : found) {
    result.points.push_back({static_cast<float>(i % width), static_cast<float>(i / width)});
    pixels[i] = kInside;
  }
  result.texture->Apply(true);
  return result;
}

}  // namespace gameplay
