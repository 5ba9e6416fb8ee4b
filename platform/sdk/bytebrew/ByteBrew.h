#pragma once
/// In-process stand-in for the third analytics service: custom events with text parameters, user attributes
/// and its own remote configs. Its engine component lives on the scene object "ByteBrew". Every call lands in
/// the journal "analytics_bytebrew"; the remote-config callback comes on the main thread from the frame loop.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/sdk/journal/Journal.h"

namespace platform::sdk {

/// The SDK's engine component; `InitializeByteBrew` needs one in the scene.
class ByteBrewComponent : public Behaviour {};

class ByteBrew {
 public:
  using Parameters = std::vector<std::pair<std::string, std::optional<std::string>>>;

  static void InitializeByteBrew();
  static bool IsByteBrewInitialized();
  static void NewCustomEvent(const std::string& name);
  static void NewCustomEvent(const std::string& name, const Parameters& parameters);
  static void SetCustomUserDataAttribute(const std::string& key, const std::string& value);
  static void SetCustomUserDataAttribute(const std::string& key, int value);
  static void SetCustomUserDataAttribute(const std::string& key, double value);
  static void SetCustomUserDataAttribute(const std::string& key, bool value);
  /// `callback` runs on the main thread at a later frame each time remote configs arrive (once after
  /// initialisation, and after `PushRemoteConfigs`).
  static void RemoteConfigsUpdated(std::function<void()> callback);
  static std::string GetRemoteConfigForKey(const std::string& key, const std::string& defaultValue);

  /// Test and settings side: the values the service "sends".
  static void PushRemoteConfigs(std::map<std::string, std::string> values);
  static void ResetForTests();
  static Journal& journal();
};

}  // namespace platform::sdk
