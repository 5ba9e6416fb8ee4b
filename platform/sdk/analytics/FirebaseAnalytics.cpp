/*
 * Turns each analytics call into one journal entry, holding the call's name and a JSON object of
 * its arguments. The LogEvent overloads differ in how they build "parameters". No call keeps other
 * state, checks a length or depends on an earlier call.
 */
#include "platform/sdk/analytics/FirebaseAnalytics.h"

namespace platform::sdk {

namespace {
nlohmann::json ToJson(const FirebaseAnalyticsSdk::ParameterValue& v) {
  return std::visit([](const auto& x) { return nlohmann::json(x); }, v);
}
}  // namespace

FirebaseAnalyticsSdk& FirebaseAnalyticsSdk::Instance() {
  static FirebaseAnalyticsSdk sdk;
  return sdk;
}

void FirebaseAnalyticsSdk::LogEvent(const std::string& name) { journal_.Record("LogEvent", {{"name", name}}); }

void FirebaseAnalyticsSdk::LogEvent(const std::string& name, const std::vector<Parameter>& parameters) {
  // Starts from an explicit object, so an empty list is journalled as {} rather than null. A
  // repeated name keeps its last value: ("a", 1) then ("a", 2) gives {"a":2}.
  nlohmann::json params = nlohmann::json::object();
  for (const auto& p : parameters) params[p.name] = ToJson(p.value);
  journal_.Record("LogEvent", {{"name", name}, {"parameters", std::move(params)}});
}

void FirebaseAnalyticsSdk::LogEvent(const std::string& name, const std::string& parameterName, long long value) {
  journal_.Record("LogEvent", {{"name", name}, {"parameters", {{parameterName, value}}}});
}
// Without this overload an int argument would be ambiguous, since converting it to long long or to
// double ranks equally.
void FirebaseAnalyticsSdk::LogEvent(const std::string& name, const std::string& parameterName, int value) {
  LogEvent(name, parameterName, static_cast<long long>(value));
}
void FirebaseAnalyticsSdk::LogEvent(const std::string& name, const std::string& parameterName, double value) {
  journal_.Record("LogEvent", {{"name", name}, {"parameters", {{parameterName, value}}}});
}
void FirebaseAnalyticsSdk::LogEvent(const std::string& name, const std::string& parameterName,
                                    const std::string& value) {
  journal_.Record("LogEvent", {{"name", name}, {"parameters", {{parameterName, value}}}});
}

void FirebaseAnalyticsSdk::SetUserProperty(const std::string& name, const std::string& value) {
  journal_.Record("SetUserProperty", {{"name", name}, {"value", value}});
}

void FirebaseAnalyticsSdk::SetUserId(const std::string& id) { journal_.Record("SetUserId", {{"id", id}}); }

}  // namespace platform::sdk
