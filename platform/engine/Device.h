#pragma once
/// The device's physical orientation (the accelerometer's answer). Desktop and headless runs keep it at
/// Unknown unless a backend or a test sets it.

#include <string>

namespace platform {

enum class DeviceOrientation { Unknown, Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, FaceUp, FaceDown };

inline const char* DeviceOrientationName(DeviceOrientation o) {
  switch (o) {
    case DeviceOrientation::Portrait:
      return "Portrait";
    case DeviceOrientation::PortraitUpsideDown:
      return "PortraitUpsideDown";
    case DeviceOrientation::LandscapeLeft:
      return "LandscapeLeft";
    case DeviceOrientation::LandscapeRight:
      return "LandscapeRight";
    case DeviceOrientation::FaceUp:
      return "FaceUp";
    case DeviceOrientation::FaceDown:
      return "FaceDown";
    case DeviceOrientation::Unknown:
      break;
  }
  return "Unknown";
}

class Device {
 public:
  static DeviceOrientation orientation() { return state(); }
  static void setOrientation(DeviceOrientation o) { state() = o; }

 private:
  static DeviceOrientation& state() {
    static DeviceOrientation o = DeviceOrientation::Unknown;
    return o;
  }
};

}  // namespace platform
