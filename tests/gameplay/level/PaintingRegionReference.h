#pragma once
/// The per-pixel definition of a painting region, run serially: `Execute` over every index, then the
/// pass that turns single transparent pixels between two opaque ones into required points. The shipping
/// `Generate` must match it exactly.

#include <vector>

#include "gameplay/level/GeneratePaintingRegionJob.h"

namespace gameplay::testkit {

inline PaintingRegionRaster GenerateReference(std::vector<platform::Vector2> points,
                                              std::vector<std::vector<platform::Vector2>> holes) {
  using platform::Vector2;
  if (holes.empty()) holes.emplace_back();
  Vector2 mn = points.empty() ? Vector2{} : points.front(), mx = mn;
  for (Vector2 p : points) {
    mn = {std::min(mn.x, p.x), std::min(mn.y, p.y)};
    mx = {std::max(mx.x, p.x), std::max(mx.y, p.y)};
  }
  int width = static_cast<int>(mx.x - mn.x), height = static_cast<int>(mx.y - mn.y);
  PaintingRegionRaster out;
  out.texture = platform::Texture2D::Create(width, height, platform::TextureFormat::RGBA32, true);
  if (width <= 0 || height <= 0) return out;
  std::vector<MyNativeArray<Vector2>> views;
  for (auto& h : holes) views.emplace_back(h);
  GeneratePaintingRegionJob job;
  job.holes = MyNativeArray<MyNativeArray<Vector2>>(views);
  job.origin = mn;
  job.pixels = out.texture->data();
  job.points = MyNativeArray<Vector2>(points);
  job.width = width;
  const int count = width * height;
  for (int i = 0; i < count; ++i) job.Execute(i);
  auto* px = out.texture->data();
  for (int i = 1; i <= count - 2; ++i) {
    if (px[i - 1].a != 0 && px[i].a == 0 && px[i + 1].a != 0) {
      out.points.push_back({static_cast<float>(i % width), static_cast<float>(i / width)});
      px[i] = {255, 255, 255, 255};
    }
  }
  return out;
}

}  // namespace gameplay::testkit
