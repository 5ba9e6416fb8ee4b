#pragma once
/// The engine's frame clock. The frame loop advances it; everything else only reads it.

#include <cstdint>

namespace platform {

class Time {
 public:
  static float deltaTime() { return state().deltaTime; }
  static float unscaledDeltaTime() { return state().unscaledDeltaTime; }
  static float fixedDeltaTime() { return state().fixedDeltaTime; }
  static float time() { return static_cast<float>(state().time); }
  static float unscaledTime() { return static_cast<float>(state().unscaledTime); }
  /// Real seconds since start-up; the stepper advances it by the stepped delta, the real-time runner by the wall clock.
  static float realtimeSinceStartup() { return static_cast<float>(state().realtime); }
  static double timeAsDouble() { return state().time; }
  static double unscaledTimeAsDouble() { return state().unscaledTime; }
  static double realtimeAsDouble() { return state().realtime; }
  static std::int64_t frameCount() { return state().frameCount; }
  static float timeScale() { return state().timeScale; }
  /// Negative scales are refused (clamped at 0), as the engine does.
  static void setTimeScale(float s) { state().timeScale = s < 0 ? 0 : s; }
  static void setFixedDeltaTime(float s) {
    if (s > 0) state().fixedDeltaTime = s;
  }

  struct State {
    float deltaTime = 0, unscaledDeltaTime = 0, fixedDeltaTime = 0.02f, timeScale = 1;
    double time = 0, unscaledTime = 0, realtime = 0, fixedTime = 0;
    std::int64_t frameCount = 0;
  };
  /// Only the frame loop and tests touch this directly.
  static State& state() {
    static State s;
    return s;
  }
  static void Reset() { state() = State{}; }
};

}  // namespace platform
