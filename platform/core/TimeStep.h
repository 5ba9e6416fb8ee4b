#pragma once
/// Advances the frame clock by one frame. The engine's frame loop calls this first in every frame.

#include "platform/core/Time.h"

namespace platform {

/// `unscaledDt` is the real time since the previous frame; scaled time follows `Time::timeScale()`.
inline void AdvanceFrameTime(float unscaledDt) {
  auto& s = Time::state();
  if (unscaledDt < 0) unscaledDt = 0;
  s.unscaledDeltaTime = unscaledDt;
  s.deltaTime = unscaledDt * s.timeScale;
  s.unscaledTime += unscaledDt;
  s.time += s.deltaTime;
  s.realtime += unscaledDt;
  ++s.frameCount;
}

}  // namespace platform
