#pragma once
/// Painting on a texture on the processor: spreading brush dabs, floods, fill rate and average colour.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "gameplay/canvas/DrawOnCanvasJob.h"
#include "gameplay/canvas/DrawRequest.h"
#include "platform/core/Math.h"
#include "platform/graphics/Texture2D.h"

namespace gameplay {

class BitmapCanvas {
 public:
  /// Speed of the spreading ring of dabs added by `AddDrawPoint`, pixels per second.
  static constexpr float kSpreadSpeed = 20.f;

  BitmapCanvas();
  BitmapCanvas(int width, int height);
  explicit BitmapCanvas(std::shared_ptr<platform::Texture2D> texture);
  ~BitmapCanvas();
  BitmapCanvas(const BitmapCanvas&) = delete;
  BitmapCanvas& operator=(const BitmapCanvas&) = delete;

  /// A white canvas of its own; nothing when already initialised.
  void Init(int width, int height);
  /// Paints into a copy of a texture the canvas did not make. Throws std::invalid_argument naming "texture"
  /// when it is missing; nothing when already initialised.
  void Init(std::shared_ptr<platform::Texture2D> texture);
  /// Waits for the running job, then forgets the dabs and the texture.
  void Dispose();

  void AddDrawPoint(platform::Vector2 position, float radius, float spreadRadius, platform::Color32 color);
  /// A flood at the next update; a later call replaces an earlier one.
  void Fill(platform::Color32 color, bool fullFill);
  /// Once per frame.
  void Update();
  /// Waits for the drawing job of the last update.
  void Complete();

  /// Mean colour of the painted pixels (not transparent, not white); clear when there is none.
  platform::Color AverageColor();
  /// Share of the non-transparent pixels that are painted; 0 without any.
  float FillRate();

  const std::shared_ptr<platform::Texture2D>& Texture() const { return texture_; }
  bool IsInit() const { return isInit_; }
  std::int64_t IdentityNumber() const { return id_; }
  int ActiveDrawRequestCount() const { return static_cast<int>(drawRequests_.size()); }

 private:
  struct FillRequest {
    platform::Color32 color;
    bool fullFill;
  };

  std::vector<std::unique_ptr<DrawRequest>> drawRequests_;
  BitmapCanvasData bitmapCanvasData_;
  std::optional<FillRequest> fillRequest_;
  JobHandle jobHandle_;
  std::shared_ptr<const std::vector<DrawRequest*>> scheduled_;
  std::shared_ptr<platform::Texture2D> texture_;
  bool isInit_ = false;
  std::int64_t id_;
};

}  // namespace gameplay
