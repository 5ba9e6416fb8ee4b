/*
 * Writes each attribution call to the SDK's journal as one entry; only InitSdk also changes state,
 * by raising the initialised flag. The tracking calls don't consult that flag, so they are
 * journalled before InitSdk too.
 */
#include "platform/sdk/attribution/Adjust.h"

namespace platform::sdk {

namespace {
// An absent value becomes null, so the key stays in the entry; an empty string stays "".
nlohmann::json Opt(const std::optional<std::string>& v) { return v ? nlohmann::json(*v) : nlohmann::json(nullptr); }
}  // namespace

AdjustSdk& AdjustSdk::Instance() {
  static AdjustSdk sdk;
  return sdk;
}

void AdjustSdk::InitSdk(const AdjustConfig& config) {
  initialised_ = true;
  journal_.Record("InitSdk", {{"appToken", config.appToken},
                              {"environment", config.environment},
                              {"sendInBackground", config.IsSendingInBackgroundEnabled}});
}

void AdjustSdk::TrackEvent(const AdjustEvent& event) {
  nlohmann::json params = nlohmann::json::object();
  // A repeated key keeps its last value: ("k", "1") then ("k", "2") gives {"k":"2"}.
  for (const auto& [k, v] : event.callbackParameters) params[k] = v;
  journal_.Record("TrackEvent", {{"token", event.eventToken}, {"callbackParameters", std::move(params)}});
}

void AdjustSdk::TrackAdRevenue(const AdjustAdRevenue& r) {
  journal_.Record("TrackAdRevenue", {{"source", r.source},
                                     {"revenue", r.revenue},
                                     {"currency", r.currency},
                                     {"network", Opt(r.AdRevenueNetwork)},
                                     {"unit", Opt(r.AdRevenueUnit)},
                                     {"placement", Opt(r.AdRevenuePlacement)}});
}

}  // namespace platform::sdk
