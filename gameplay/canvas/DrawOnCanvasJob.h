#pragma once
/// Paints the active dabs of a canvas, one dab per job index.

#include <functional>
#include <memory>
#include <vector>

#include "gameplay/canvas/DrawRequest.h"

namespace gameplay {

/// A scheduled job; `Complete` returns once it has run. An empty handle is complete.
class JobHandle {
 public:
  JobHandle() = default;
  explicit JobHandle(std::function<void()> wait) : wait_(std::move(wait)) {}
  void Complete() {
    auto wait = std::move(wait_);
    wait_ = nullptr;
    if (wait) wait();
  }
  bool IsPending() const { return static_cast<bool>(wait_); }

 private:
  std::function<void()> wait_;
};

struct DrawOnCanvasJob {
  BitmapCanvasData data;
  /// Addresses of the dabs; the array and the dabs stay alive until the job has completed.
  std::shared_ptr<const std::vector<DrawRequest*>> drawRequests;
  float deltaTime = 0;

  /// Makes every dab's pixel lists on the calling thread, then runs `Execute` over the dabs on the workers.
  static JobHandle Schedule(const BitmapCanvasData& data, std::shared_ptr<const std::vector<DrawRequest*>> drawRequests,
                            int batchCount);

  void Execute(int index) const;
  /// Paints the pixel unless it is transparent: transparent pixels are a mask that is never painted.
  void SetPixel(int index, platform::Color32 color) const;
};

}  // namespace gameplay
