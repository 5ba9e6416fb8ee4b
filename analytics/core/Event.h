#pragma once
/// Analytics events: plain classes whose simple name is the event's name and whose declared fields are its
/// parameters. A class declares its fields once:
///
///     struct LevelPassed : Event<LevelPassed> {
///       static constexpr std::string_view kEventName = "LevelPassed";
///       int level = 0;
///       int time_spent = 0;
///       static constexpr auto Fields() { return std::tuple{Field("level", &LevelPassed::level),
///                                                          Field("time_spent", &LevelPassed::time_spent)}; }
///     };
///
/// A class deriving from another event inherits its fields (and may add its own after them).

#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>

#include "analytics/core/AnalyticValue.h"

namespace analytics {

/// Receives the fields of an event, in declaration order.
class FieldSink {
 public:
  virtual ~FieldSink() = default;
  virtual void Field(std::string_view name, AnalyticValue value) = 0;
};

class IEvent {
 public:
  virtual ~IEvent() = default;
  /// The class's simple name, without namespace.
  [[nodiscard]] virtual std::string_view EventTypeName() const = 0;
  virtual void VisitFields(FieldSink& sink) const = 0;
  /// The default field list: none.
  static constexpr std::tuple<> Fields() { return {}; }
};

template <class C, class T>
struct FieldDecl {
  std::string_view name;
  T C::*member;
};
template <class C, class T>
constexpr FieldDecl<C, T> Field(std::string_view name, T C::*member) {
  return {name, member};
}

inline AnalyticValue ToAnalyticValue(bool v) { return v; }
inline AnalyticValue ToAnalyticValue(int v) { return v; }
inline AnalyticValue ToAnalyticValue(long long v) { return v; }
inline AnalyticValue ToAnalyticValue(float v) { return v; }
inline AnalyticValue ToAnalyticValue(double v) { return v; }
inline AnalyticValue ToAnalyticValue(const std::string& v) { return v; }
inline AnalyticValue ToAnalyticValue(const std::optional<std::string>& v) {
  return v ? AnalyticValue(*v) : AnalyticValue();
}

/// The event base that turns the declared fields into visits.
template <class Derived, class Base = IEvent>
class Event : public Base {
 public:
  [[nodiscard]] std::string_view EventTypeName() const override { return Derived::kEventName; }
  void VisitFields(FieldSink& sink) const override {
    const auto& self = static_cast<const Derived&>(*this);
    std::apply([&](const auto&... f) { (sink.Field(f.name, ToAnalyticValue(self.*(f.member))), ...); },
               Derived::Fields());
  }
};

/// The one event whose name and parameters are given directly; sent unchanged (no mapping, no snake_case).
class CustomEvent : public IEvent {
 public:
  CustomEvent() = default;
  explicit CustomEvent(std::string name, std::optional<ParamMap> properties = std::nullopt)
      : EventName(std::move(name)), EventProperties(std::move(properties)) {}
  [[nodiscard]] std::string_view EventTypeName() const override { return "CustomEvent"; }
  void VisitFields(FieldSink& sink) const override;

  std::string EventName;
  /// May be none.
  std::optional<ParamMap> EventProperties;
};

}  // namespace analytics
