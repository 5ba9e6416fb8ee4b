#pragma once
/// The device's network reachability, read from the network interfaces; nothing is sent. A setting (or the
/// environment variable TINTORA_REACHABILITY = "none", "mobile" or "local") overrides it, for tests and
/// offline play.

#include <optional>

namespace platform::sdk {

enum class NetworkReachability {
  NotReachable = 0,
  ReachableViaCarrierDataNetwork = 1,
  ReachableViaLocalAreaNetwork = 2
};

class Reachability {
 public:
  /// Thread-safe.
  static NetworkReachability Current();
  static void SetOverride(std::optional<NetworkReachability> value);
  /// Local-area when a non-loopback interface is up and running with an address.
  static NetworkReachability FromInterfaces();
};

}  // namespace platform::sdk
