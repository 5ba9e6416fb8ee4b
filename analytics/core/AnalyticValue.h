#pragma once
/// The values analytics events and user properties carry, and the ordered name-to-value map they travel in.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace analytics {

/// `std::monostate` is null.
using AnalyticValue = std::variant<std::monostate, bool, int, long long, float, double, std::string>;

/// Entries in insertion order (the order events and properties are sent in).
class ParamMap {
 public:
  using Entry = std::pair<std::string, AnalyticValue>;

  /// Adds a new key; throws std::invalid_argument naming the key when it is already there.
  void Add(std::string key, AnalyticValue value);
  /// Replaces the value of a present key, else appends.
  void Set(const std::string& key, AnalyticValue value);
  [[nodiscard]] const AnalyticValue* Find(std::string_view key) const;
  [[nodiscard]] bool Contains(std::string_view key) const { return Find(key) != nullptr; }
  [[nodiscard]] std::size_t size() const { return entries_.size(); }
  [[nodiscard]] bool empty() const { return entries_.empty(); }
  void clear() { entries_.clear(); }
  void reserve(std::size_t n) { entries_.reserve(n); }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }
  friend bool operator==(const ParamMap&, const ParamMap&) = default;

 private:
  std::vector<Entry> entries_;
};

/// The value serialised as JSON: text keeps its quotes, null is null, booleans true/false.
std::string ToJsonText(const AnalyticValue& value);
/// The value's own text: booleans "True"/"False", numbers culture-invariant, null as the empty text.
std::string ToTextForm(const AnalyticValue& value);
/// The whole map as a JSON object, in order.
std::string ToJsonText(const ParamMap& map);
/// The name of the value's type, for error lines ("Int32", "String", ...).
std::string TypeNameOf(const AnalyticValue& value);

}  // namespace analytics
