#pragma once
/// The screen the game draws on: size in pixels, orientation and density. Headless runs set it by hand.

#include "platform/core/Math.h"

namespace platform {

enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, AutoRotation };

class Screen {
 public:
  static int width() { return state().width; }
  static int height() { return state().height; }
  /// Sizes below 1 are raised to 1.
  static void SetResolution(int width, int height);
  static float dpi() { return state().dpi; }
  static void setDpi(float dpi) { state().dpi = dpi; }
  static ScreenOrientation orientation() { return state().orientation; }
  static void setOrientation(ScreenOrientation o) { state().orientation = o; }
  /// The part of the screen free of notches and bars; the whole screen unless set.
  static Rect safeArea();
  static void setSafeArea(Rect area) {
    state().safeArea = area;
    state().hasSafeArea = true;
  }
  /// Back to 1080 x 1920 portrait at 420 dpi.
  static void Reset() { state() = State{}; }

 private:
  struct State {
    int width = 1080, height = 1920;
    float dpi = 420;
    ScreenOrientation orientation = ScreenOrientation::Portrait;
    Rect safeArea;
    bool hasSafeArea = false;
  };
  static State& state() {
    static State s;
    return s;
  }
};

inline void Screen::SetResolution(int width, int height) {
  state().width = width < 1 ? 1 : width;
  state().height = height < 1 ? 1 : height;
}

inline Rect Screen::safeArea() {
  if (state().hasSafeArea) return state().safeArea;
  return {0, 0, static_cast<float>(state().width), static_cast<float>(state().height)};
}

}  // namespace platform
