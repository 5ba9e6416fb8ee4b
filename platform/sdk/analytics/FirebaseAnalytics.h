#pragma once
/// In-process stand-in for the app-analytics SDK: events with typed parameters, user properties and the
/// user id. Nothing leaves the process; every call lands in the journal "analytics_firebase".

#include <string>
#include <variant>
#include <vector>

#include "platform/sdk/journal/Journal.h"

namespace platform::sdk {

class FirebaseAnalyticsSdk {
 public:
  using ParameterValue = std::variant<long long, double, std::string>;
  struct Parameter {
    Parameter(std::string n, long long v) : name(std::move(n)), value(v) {}
    Parameter(std::string n, double v) : name(std::move(n)), value(v) {}
    Parameter(std::string n, std::string v) : name(std::move(n)), value(std::move(v)) {}
    std::string name;
    ParameterValue value;
  };

  /// The service's limits on names and text values, which callers check before calling.
  static constexpr std::size_t kMaxNameLength = 40;
  static constexpr std::size_t kMaxValueLength = 100;

  static FirebaseAnalyticsSdk& Instance();

  void LogEvent(const std::string& name);
  void LogEvent(const std::string& name, const std::vector<Parameter>& parameters);
  void LogEvent(const std::string& name, const std::string& parameterName, long long value);
  void LogEvent(const std::string& name, const std::string& parameterName, int value);
  void LogEvent(const std::string& name, const std::string& parameterName, double value);
  void LogEvent(const std::string& name, const std::string& parameterName, const std::string& value);
  void SetUserProperty(const std::string& name, const std::string& value);
  void SetUserId(const std::string& id);

  Journal& journal() { return journal_; }

 private:
  FirebaseAnalyticsSdk() : journal_("analytics_firebase") {}
  Journal journal_;
};

}  // namespace platform::sdk
