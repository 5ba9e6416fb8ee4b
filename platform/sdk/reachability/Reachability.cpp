/*
 * Decides the reachability from three sources in falling priority: the override set in code, the
 * environment variable, then the interface list. The override is one atomic integer, so it can be
 * set and read from different threads without a lock.
 */
#include "platform/sdk/reachability/Reachability.h"

#include <ifaddrs.h>
#include <net/if.h>

#include <atomic>
#include <cstdlib>
#include <string_view>

namespace platform::sdk {

namespace {
// -1: no override; else the enum value.
std::atomic<int> gOverride{-1};
}  // namespace

void Reachability::SetOverride(std::optional<NetworkReachability> value) {
  gOverride.store(value ? static_cast<int>(*value) : -1);
}

NetworkReachability Reachability::FromInterfaces() {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return NetworkReachability::NotReachable;
  bool up = false;
  for (ifaddrs* i = list; i && !up; i = i->ifa_next) {
    // An interface may come without an address, and such an entry does not count.
    if (!i->ifa_addr) continue;
    const unsigned flags = i->ifa_flags;
    if ((flags & IFF_LOOPBACK) == 0 && (flags & IFF_UP) != 0 && (flags & IFF_RUNNING) != 0) up = true;
  }
  freeifaddrs(list);
  // The flags don't tell the kind of link, so a carrier connection also reports local-area here.
  return up ? NetworkReachability::ReachableViaLocalAreaNetwork : NetworkReachability::NotReachable;
}

NetworkReachability Reachability::Current() {
  // Loaded once, so the test and the cast use the same value.
  if (int o = gOverride.load(); o >= 0) return static_cast<NetworkReachability>(o);
  if (const char* env = std::getenv("TINTORA_REACHABILITY"); env && *env) {
    std::string_view v(env);
    if (v == "none") return NetworkReachability::NotReachable;
    if (v == "mobile") return NetworkReachability::ReachableViaCarrierDataNetwork;
    if (v == "local") return NetworkReachability::ReachableViaLocalAreaNetwork;
  }
  // Reached also when the variable holds some other word, which is ignored.
  return FromInterfaces();
}

}  // namespace platform::sdk
