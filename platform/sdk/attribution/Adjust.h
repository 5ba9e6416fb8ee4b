/*
 * Plain value types carry the arguments that AdjustSdk copies into its journal. A caller builds a
 * config, event or revenue record, fills in the optional parts and passes it by const reference,
 * so the same object can be sent again. The single AdjustSdk comes from Instance().
 */
#pragma once
/// In-process stand-in for the attribution SDK: event tokens with callback parameters, and ad revenue.
/// Every call lands in the journal "analytics_adjust".

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/sdk/journal/Journal.h"

namespace platform::sdk {

struct AdjustConfig {
  AdjustConfig(std::string token, std::string env) : appToken(std::move(token)), environment(std::move(env)) {}
  std::string appToken;
  std::string environment;  ///< "production" or "sandbox"
  bool IsSendingInBackgroundEnabled = false;
};

struct AdjustEvent {
  explicit AdjustEvent(std::string token) : eventToken(std::move(token)) {}
  void AddCallbackParameter(std::string key, std::string value) {
    callbackParameters.emplace_back(std::move(key), std::move(value));
  }
  std::string eventToken;
  // Keeps insertion order and repeated keys; TrackEvent folds repeats into one when it builds the
  // JSON object.
  std::vector<std::pair<std::string, std::string>> callbackParameters;
};

struct AdjustAdRevenue {
  explicit AdjustAdRevenue(std::string src) : source(std::move(src)) {}
  // Replaces amount and currency together; until then they are 0.0 and an empty string.
  void SetRevenue(double amount, std::string currencyCode) {
    revenue = amount;
    currency = std::move(currencyCode);
  }
  std::string source;
  double revenue = 0.0;
  std::string currency;
  // Journalled as null while unset, which differs from an empty string.
  std::optional<std::string> AdRevenueNetwork, AdRevenueUnit, AdRevenuePlacement;
};

class AdjustSdk {
 public:
  static AdjustSdk& Instance();
  void InitSdk(const AdjustConfig& config);
  bool IsInitialised() const { return initialised_; }
  void TrackEvent(const AdjustEvent& event);
  void TrackAdRevenue(const AdjustAdRevenue& adRevenue);
  Journal& journal() { return journal_; }

 private:
  AdjustSdk() : journal_("analytics_adjust") {}
  Journal journal_;
  bool initialised_ = false;
};

}  // namespace platform::sdk
