/*
 * Turns the names and parameter maps prepared by `BaseTracker` into calls on three analytics SDKs.
 * Setup prepares the SDK where a step is needed and then calls `SetReady`, which releases the
 * events that waited. From there `OnEvent` receives ordinary events, while ad revenue reaches the
 * Adjust SDK through a per-type handler instead. The trackers differ in how they treat values:
 * Firebase checks and types them, Adjust leaves out nulls, and ByteBrew sends text and keeps
 * nulls.
 */
#include "analytics/trackers/Trackers.h"

#include "analytics/events/AnalyticEvents.h"
#include "foundation/log/LogService.h"
#include "platform/core/Console.h"
#include "platform/core/Format.h"
#include "platform/engine/Engine.h"
#include "platform/sdk/analytics/FirebaseAnalytics.h"
#include "platform/sdk/attribution/Adjust.h"
#include "platform/sdk/bytebrew/ByteBrew.h"

namespace analytics {

using platform::Console;
using platform::sdk::FirebaseAnalyticsSdk;

namespace {
// Replaces a null configuration with an empty one, so the getters in the header can return
// addresses of its members without a check. Empty sets and maps mean that nothing is ignored,
// filtered or renamed.
std::shared_ptr<AnalyticsEventCustomizationConfig> OrEmpty(std::shared_ptr<AnalyticsEventCustomizationConfig> c) {
  return c ? std::move(c) : std::make_shared<AnalyticsEventCustomizationConfig>();
}
}  // namespace

// ---- app analytics ----

FirebaseAnalyticTracker::FirebaseAnalyticTracker(std::shared_ptr<foundation::SignalBus> signalBus,
                                                 std::shared_ptr<AnalyticConfig> analyticConfig,
                                                 std::shared_ptr<AnalyticsEventCustomizationConfig> customization)
    : BaseTracker(std::move(signalBus), std::move(analyticConfig)),
      customizationConfig(OrEmpty(std::move(customization))) {}

void FirebaseAnalyticTracker::SetUserId(const std::string& userId) {
  FirebaseAnalyticsSdk::Instance().SetUserId(userId);
}

void FirebaseAnalyticTracker::OnChangedProps(const ParamMap& changedProps) {
  for (const auto& [key, value] : changedProps)
    FirebaseAnalyticsSdk::Instance().SetUserProperty(key, ToJsonText(value));
}

void FirebaseAnalyticTracker::OnEvent(const std::string& name, const std::optional<ParamMap>& data) {
  auto& sdk = FirebaseAnalyticsSdk::Instance();
  // The checks return text rather than a flag, so success is the exact word "Valid" and anything
  // else is the reason to log.
  if (auto reason = FirebaseExtension::IsNameValid(name); reason != "Valid") {
    Console::LogError("Firebase: Event name error: " + name + " " + reason);
    return;
  }
  if (!data) {
    sdk.LogEvent(name);
    Console::Log("Firebase: OnEvent - " + name);
    return;
  }
  // All parameters are checked before anything is sent. One bad name or value drops the whole
  // event, not just that parameter: with a valid `level` and a 41-byte key beside it, neither is
  // logged to the SDK.
  for (const auto& [key, value] : *data) {
    if (auto reason = FirebaseExtension::IsNameValid(key); reason != "Valid") {
      Console::LogError(
          platform::Format("Parameter name error: {0} {1}", "[" + key + ", " + ToTextForm(value) + "]", reason));
      return;
    }
    if (auto reason = FirebaseExtension::IsParameterValueValid(value); reason != "Valid") {
      Console::LogError(platform::Format("Parameter value error: {0} {1}", ToTextForm(value), reason));
      return;
    }
  }
  Console::Log("Firebase: OnEvent - " + name + " - " + ToJsonText(*data));
  // The number of parameters picks the SDK call: a list for two or more, the key and value
  // overload for one, the name alone for none. An empty map therefore sends the same as a missing
  // one, though its log line differs.
  if (data->size() >= 2) {
    std::vector<FirebaseAnalyticsSdk::Parameter> params;
    params.reserve(data->size());
    for (const auto& [key, value] : *data) {
      // `get_if` matches only the type actually held, so an int is never taken for a long long or
      // a double. Int is widened to long long and float to double; what remains, such as bool or
      // null, goes as JSON text.
      if (const int* i = std::get_if<int>(&value))
        params.emplace_back(key, static_cast<long long>(*i));
      else if (const long long* l = std::get_if<long long>(&value))
        params.emplace_back(key, *l);
      else if (const std::string* s = std::get_if<std::string>(&value))
        params.emplace_back(key, *s);
      else if (const double* d = std::get_if<double>(&value))
        params.emplace_back(key, *d);
      else if (const float* f = std::get_if<float>(&value))
        params.emplace_back(key, static_cast<double>(*f));
      else
        params.emplace_back(key, ToJsonText(value));
    }
    sdk.LogEvent(name, params);
  } else if (data->size() == 1) {
    // The same choice by type as in the list above; a new value type has to be handled in both
    // chains. A map holding only `score` = 5 becomes one call with the key `score` and the integer
    // 5.
    const auto& [key, value] = *data->begin();
    if (const int* i = std::get_if<int>(&value))
      sdk.LogEvent(name, key, *i);
    else if (const long long* l = std::get_if<long long>(&value))
      sdk.LogEvent(name, key, *l);
    else if (const std::string* s = std::get_if<std::string>(&value))
      sdk.LogEvent(name, key, *s);
    else if (const double* d = std::get_if<double>(&value))
      sdk.LogEvent(name, key, *d);
    else if (const float* f = std::get_if<float>(&value))
      sdk.LogEvent(name, key, static_cast<double>(*f));
    else
      sdk.LogEvent(name, key, ToJsonText(value));
  } else {
    sdk.LogEvent(name);
  }
}

// ---- attribution ----

AdjustTracker::AdjustTracker(std::shared_ptr<foundation::ILogService> log, std::shared_ptr<foundation::SignalBus> bus,
                             std::shared_ptr<AnalyticConfig> analyticConfig,
                             std::shared_ptr<AnalyticsEventCustomizationConfig> customizationConfig)
    : BaseTracker(std::move(bus), analyticConfig),
      logger(std::move(log)),
      config(analyticConfig ? std::move(analyticConfig) : std::make_shared<AnalyticConfig>()),
      customization(OrEmpty(std::move(customizationConfig))) {
  // Reads the member, since the parameter has been moved from. An empty mapping is only reported:
  // the tracker still works, but event names then arrive in `OnEvent` in their snake_case form.
  if (customization->CustomEventKeys.empty() && logger)
    logger->Error("CustomEventKeys is empty, please Init in your ProjectInstaller");
}

// The map is rebuilt on each call and returned by address, so the pointer and its iterators hold
// only until the next call. The key is the exact type; a class derived from `AdsRevenueEvent`
// would go to `OnEvent`.
const EventDelegates* AdjustTracker::CustomEventDelegates() {
  delegates.clear();
  delegates[typeid(AdsRevenueEvent)] = [this](const IEvent& e, const std::optional<ParamMap>&) { TrackAdRevenue(e); };
  return &delegates;
}

void AdjustTracker::TrackerSetup() {
  // `Initialize` calls this each time it runs, so the check keeps the SDK from being started
  // twice.
  if (TrackerReady() != Readiness::Pending) return;
  Console::Log("setting up adjust tracker");
  platform::sdk::AdjustConfig adjustConfig(config->adjustAndroidAppToken, "production");
  adjustConfig.IsSendingInBackgroundEnabled = true;
  platform::sdk::AdjustSdk::Instance().InitSdk(adjustConfig);
  // This comes after `InitSdk` because `SetReady` sends the waiting events at once, before it
  // returns.
  SetReady();
}

void AdjustTracker::OnEvent(const std::string& name, const std::optional<ParamMap>& data) {
  // The final name is what identifies the event to the SDK, so the tokens have to come from the
  // `CustomEventKeys` mapping.
  platform::sdk::AdjustEvent event(name);
  if (data)
    for (const auto& [key, value] : *data)
      if (!std::holds_alternative<std::monostate>(value)) event.AddCallbackParameter(key, ToTextForm(value));
  platform::sdk::AdjustSdk::Instance().TrackEvent(event);
}

void AdjustTracker::TrackAdRevenue(const IEvent& trackedEvent) {
  // Through the handler map the type already matches; the check guards against a call with another
  // event.
  const auto* e = dynamic_cast<const AdsRevenueEvent*>(&trackedEvent);
  if (!e) {
    Console::LogError("trackedEvent in AdsRevenue is not of correct type");
    return;
  }
  // The source and currency fall back to empty text when absent, while network, unit and placement
  // are passed on as they are.
  platform::sdk::AdjustAdRevenue revenue(e->AdsRevenueSourceId.value_or(""));
  revenue.SetRevenue(e->Revenue, e->Currency.value_or(""));
  revenue.AdRevenueNetwork = e->AdNetwork;
  revenue.AdRevenueUnit = e->AdUnit;
  revenue.AdRevenuePlacement = e->Placement;
  platform::sdk::AdjustSdk::Instance().TrackAdRevenue(revenue);
}

// ---- the third service ----

ByteBrewTracker::ByteBrewTracker(std::shared_ptr<foundation::SignalBus> bus, std::shared_ptr<AnalyticConfig> config,
                                 std::shared_ptr<AnalyticsEventCustomizationConfig> customizationConfig)
    : BaseTracker(std::move(bus), std::move(config)), customization(OrEmpty(std::move(customizationConfig))) {}

void ByteBrewTracker::TrackerSetup() {
  if (TrackerReady() != Readiness::Pending) return;
  Console::Log("ByteBrew: Create ByteBrew GameObject");
  // The host object and its component are created before `InitializeByteBrew`, and `SetReady`
  // comes last so that waiting events meet a started SDK. The tracker keeps no pointer to the
  // host.
  auto* host = platform::GameObject::Create("ByteBrew");
  host->AddComponent<platform::sdk::ByteBrewComponent>();
  Console::Log("ByteBrew: Initialize ByteBrew");
  platform::sdk::ByteBrew::InitializeByteBrew();
  Console::Log("ByteBrew: Initialize Finished");
  SetReady();
}

void ByteBrewTracker::SetUserId(const std::string& userId) {
  platform::sdk::ByteBrew::SetCustomUserDataAttribute("user_id", userId);
}

void ByteBrewTracker::OnChangedProps(const ParamMap& changedProps) {
  using platform::sdk::ByteBrew;
  for (const auto& [key, value] : changedProps) {
    // The type held by the value selects the attribute overload, so a number or bool is passed on
    // without becoming text.
    if (const int* i = std::get_if<int>(&value))
      ByteBrew::SetCustomUserDataAttribute(key, *i);
    else if (const double* d = std::get_if<double>(&value))
      ByteBrew::SetCustomUserDataAttribute(key, *d);
    else if (const std::string* s = std::get_if<std::string>(&value))
      ByteBrew::SetCustomUserDataAttribute(key, *s);
    else if (const bool* b = std::get_if<bool>(&value))
      ByteBrew::SetCustomUserDataAttribute(key, *b);
  }
}

void ByteBrewTracker::OnEvent(const std::string& name, const std::optional<ParamMap>& data) {
  using platform::sdk::ByteBrew;
  if (!data) {
    ByteBrew::NewCustomEvent(name);
    Console::Log("ByteBrew: OnEvent - " + name);
    return;
  }
  // A null value keeps its key with `nullopt`, unlike in the Adjust tracker, where the key
  // disappears. Any other value is sent as text, so the integer 5 becomes "5".
  ByteBrew::Parameters params;
  params.reserve(data->size());
  for (const auto& [key, value] : *data) {
    if (std::holds_alternative<std::monostate>(value))
      params.emplace_back(key, std::nullopt);
    else
      params.emplace_back(key, ToTextForm(value));
  }
  ByteBrew::NewCustomEvent(name, params);
  Console::Log("ByteBrew: OnEvent - " + name + " - " + ToJsonText(*data));
}

}  // namespace analytics
