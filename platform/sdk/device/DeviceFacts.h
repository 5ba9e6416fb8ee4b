#pragma once
/// What the platform tells about the device: model, system language, install mode and product name.
/// Read once from the host; tests and settings may replace them.

#include <string>

namespace platform::sdk {

struct DeviceFactsValues {
  std::string model;           ///< "<machine> <system>", e.g. "x86_64 Linux"
  std::string systemLanguage;  ///< the language's English name, e.g. "English"
  std::string installMode;     ///< "Store", "Developer", "Adhoc", "Enterprise", "DeveloperBuild", "Unknown"
  std::string productName;
};

class DeviceFacts {
 public:
  static const DeviceFactsValues& Get();
  static void Set(DeviceFactsValues values);
  /// Reads the host: uname, $LANG / $LC_ALL, "DeveloperBuild" for a build from source.
  static DeviceFactsValues FromHost();
};

}  // namespace platform::sdk
