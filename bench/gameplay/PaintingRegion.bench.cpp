// Region generation against its per-pixel definition and against a plain fill of a texture of the same
// size. Arguments: outline size in world units, outline vertex count. Every outline has two holes.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

#include "gameplay/level/GeneratePaintingRegionJob.h"
#include "tests/gameplay/level/PaintingRegionReference.h"

namespace {

using gameplay::GeneratePaintingRegionJob;
using platform::Vector2;

// Turns world units into pixels for the outlines and the plain fill alike, so a size of 5 means
// 500 pixels across in each benchmark.
constexpr float kPixelsPerUnit = 100.f;

// A wavy, concave outline of `n` vertices, mapped to pixel space as a painting region maps it.
std::vector<Vector2> Wavy(Vector2 centre, float radius, int n, float wave, int lobes) {
  std::vector<Vector2> v;
  v.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    // The turn is split into `n` equal steps and stops one step short of the start, so the first
    // vertex is not repeated at the end.
    float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(n);
    // The radius swings between `radius * (1 - 2 * wave)` and `radius`, `lobes` times per turn; a
    // wave of 0.15 gives 70% to 100%.
    float r = radius * (1.f - wave + wave * std::cos(static_cast<float>(lobes) * a));
    v.push_back({centre.x + r * std::cos(a), centre.y + r * std::sin(a)});
  }
  return v;
}

struct Shape {
  std::vector<Vector2> outline;
  std::vector<std::vector<Vector2>> holes;
};

Shape MakeShape(int worldSize, int vertices) {
  float half = static_cast<float>(worldSize) * kPixelsPerUnit / 2.f;
  Vector2 c{2 + half, 2 + half};
  Shape s;
  // Exactly `worldSize` across: the bounding box spans the full size.
  s.outline = Wavy(c, half, vertices, 0.15f, 7);
  float mnx = 1e9f, mny = 1e9f, mxx = -1e9f, mxy = -1e9f;
  for (auto p : s.outline) {
    mnx = std::min(mnx, p.x), mny = std::min(mny, p.y), mxx = std::max(mxx, p.x), mxy = std::max(mxy, p.y);
  }
  // The wave can keep the outline short of `half` on some sides, so each axis is stretched on its
  // own; for 5 units both then run from 2 to 502.
  for (auto& p : s.outline)
    p = {2 + (p.x - mnx) / (mxx - mnx) * static_cast<float>(worldSize) * kPixelsPerUnit,
         2 + (p.y - mny) / (mxy - mny) * static_cast<float>(worldSize) * kPixelsPerUnit};
  int holeVertices = std::max(8, vertices / 4);
  // Measured in `half` from the centre, the first hole stays within x -0.55 to -0.15 and the
  // second within 0.12 to 0.48, so they cannot overlap.
  s.holes.push_back(Wavy({c.x - half * 0.35f, c.y}, half * 0.2f, holeVertices, 0.2f, 5));
  s.holes.push_back(Wavy({c.x + half * 0.3f, c.y + half * 0.25f}, half * 0.18f, holeVertices, 0.2f, 3));
  return s;
}

void SetLabel(benchmark::State& state) {
  state.SetLabel(std::to_string(state.range(0)) + " units, " + std::to_string(state.range(1)) + " vertices");
}

void BM_Reference(benchmark::State& state) {
  Shape s = MakeShape(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) {
    auto r = gameplay::testkit::GenerateReference(s.outline, s.holes);
    benchmark::DoNotOptimize(r.points.data());
  }
  SetLabel(state);
}

// Builds the same shape as BM_Reference for the same arguments, outside the timed loop, so the two
// times compare directly.
void BM_Generate(benchmark::State& state) {
  Shape s = MakeShape(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) {
    auto r = GeneratePaintingRegionJob::Generate(s.outline, s.holes);
    benchmark::DoNotOptimize(r.points.data());
  }
  SetLabel(state);
}

// The vertex count reaches only the label here. It is still taken so that each row has a
// counterpart in the other two benchmarks; creating the texture and applying it are part of the
// time.
void BM_PlainFill(benchmark::State& state) {
  int side = static_cast<int>(static_cast<float>(state.range(0)) * kPixelsPerUnit);
  for (auto _ : state) {
    auto t = platform::Texture2D::Create(side, side, platform::TextureFormat::RGBA32, true);
    auto px = t->GetPixelData();
    std::fill(px.begin(), px.end(), platform::Color32{255, 255, 255, 255});
    t->Apply(true);
    benchmark::DoNotOptimize(t->data());
  }
  SetLabel(state);
}

void Args(benchmark::internal::Benchmark* b) {
  for (int size : {1, 5, 10})
    for (int vertices : {64, 512, 2048}) b->Args({size, vertices});
  b->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(BM_Reference)->Apply(Args);
BENCHMARK(BM_Generate)->Apply(Args);
BENCHMARK(BM_PlainFill)->Apply(Args);

}  // namespace

BENCHMARK_MAIN();
