#pragma once
/// One brush dab: an inner disc painted at once and a ring that spreads outward over later steps.

#include <memory>
#include <span>
#include <vector>

#include "platform/core/Math.h"
#include "platform/graphics/Texture2D.h"

namespace gameplay {

/// The pixels of a canvas: the texture's buffer, written in place. Index = y * width + x, bottom row first.
struct BitmapCanvasData {
  std::span<platform::Color32> colors;
  int height = 0;
  int width = 0;

  BitmapCanvasData() = default;
  explicit BitmapCanvasData(platform::Texture2D& texture)
      : colors(texture.GetPixelData()), height(texture.height()), width(texture.width()) {}
};

class DrawRequest {
 public:
  /// Throws std::invalid_argument("radius must be smaller than spreadRadius") when radius > spreadRadius.
  DrawRequest(platform::Vector2 position, float radius, float spreadRadius, float spreadSpeed, platform::Color32 color);
  // A dab stays at one address until it is disposed: the canvas and the job refer to it by that address.
  DrawRequest(const DrawRequest&) = delete;
  DrawRequest& operator=(const DrawRequest&) = delete;

  /// Makes the inner and ring pixel lists, once.
  void CalculateDrawRequest(const BitmapCanvasData& data);
  /// Releases both pixel lists.
  void Dispose();

  bool isFinished = false;
  bool isCalculated = false;
  bool isDrawnInner = false;
  /// How far the ring still has to spread, in pixels.
  float remainingRadius = 0;
  std::vector<int> innerMapIds;
  std::vector<int> outerMapIds;
  platform::Color32 color;
  platform::Vector2 position;
  float radius = 0;
  float spreadRadius = 0;
  /// Pixels per second.
  float spreadSpeed = 0;
};

}  // namespace gameplay
