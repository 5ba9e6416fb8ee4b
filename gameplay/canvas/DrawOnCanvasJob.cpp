#include "gameplay/canvas/DrawOnCanvasJob.h"

#include <algorithm>
#include <cmath>
#include <future>

#include "platform/async/WorkerPool.h"
#include "platform/core/Time.h"

namespace gameplay {
namespace {

constexpr float kFinishedBelow = 1e-4f;

}  // namespace

JobHandle DrawOnCanvasJob::Schedule(const BitmapCanvasData& data,
                                    std::shared_ptr<const std::vector<DrawRequest*>> drawRequests, int batchCount) {
  for (DrawRequest* dab : *drawRequests) dab->CalculateDrawRequest(data);
  DrawOnCanvasJob job{data, std::move(drawRequests), platform::Time::deltaTime()};
  // Runs on a worker while the caller goes on; the handle's Complete waits for it. A job the pool drops at
  // shutdown breaks its promise, which also ends the wait.
  auto done = std::make_shared<std::promise<void>>();
  std::shared_future<void> finished = done->get_future().share();
  platform::WorkerPool::Shared().Post([job, done, batchCount] {
    const int count = static_cast<int>(job.drawRequests->size());
    platform::ParallelFor(0, count, std::max(1, batchCount), [&job](int i) { job.Execute(i); });
    done->set_value();
  });
  return JobHandle([finished] { finished.wait(); });
}

void DrawOnCanvasJob::Execute(int index) const {
  DrawRequest& dab = *(*drawRequests)[static_cast<std::size_t>(index)];
  if (!dab.isCalculated) return;
  if (!dab.isDrawnInner) {
    for (int id : dab.innerMapIds) SetPixel(id, dab.color);
    dab.isDrawnInner = true;
  }
  dab.remainingRadius -= deltaTime * dab.spreadSpeed;
  // Float steps leave a remainder far below a pixel (5 - 15 * (20 / 60) is 6e-8, not 0); that is the end too.
  if (dab.remainingRadius <= kFinishedBelow) {
    dab.isFinished = true;
    return;
  }
  const float reach = dab.spreadRadius - dab.remainingRadius;
  for (int id : dab.outerMapIds) {
    float dx = static_cast<float>(id % data.width) - dab.position.x;
    float dy = static_cast<float>(id / data.width) - dab.position.y;
    if (std::sqrt(dx * dx + dy * dy) <= reach) SetPixel(id, dab.color);
  }
}

void DrawOnCanvasJob::SetPixel(int index, platform::Color32 color) const {
  auto& p = data.colors[static_cast<std::size_t>(index)];
  if (p.a != 0) p = color;
}

}  // namespace gameplay
