/*
 * Implements the ordered map as a linear scan over a vector of pairs, and renders variant values
 * as JSON or as plain text. Both renderers visit the variant, while TypeNameOf indexes a table by
 * position, so a new alternative in AnalyticValue touches all three.
 */
#include "analytics/core/AnalyticValue.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/core/Invariant.h"

namespace analytics {

void ParamMap::Add(std::string key, AnalyticValue value) {
  // Checked before the append, so a rejected Add leaves the map unchanged.
  if (Contains(key)) throw std::invalid_argument("An item with the same key has already been added. Key: " + key);
  entries_.emplace_back(std::move(key), std::move(value));
}

void ParamMap::Set(const std::string& key, AnalyticValue value) {
  for (auto& e : entries_)
    if (e.first == key) {
      // The entry keeps its position: setting a again in {a, b} still sends a first.
      e.second = std::move(value);
      return;
    }
  entries_.emplace_back(key, std::move(value));
}

// The pointer refers into the vector, so a later append or clear can invalidate it.
const AnalyticValue* ParamMap::Find(std::string_view key) const {
  for (const auto& e : entries_)
    if (e.first == key) return &e.second;
  return nullptr;
}

namespace {
struct JsonText {
  std::string operator()(std::monostate) const { return "null"; }
  std::string operator()(bool b) const { return b ? "true" : "false"; }
  std::string operator()(int v) const { return platform::ToString(v); }
  std::string operator()(long long v) const { return platform::ToString(v); }
  std::string operator()(float v) const { return platform::ToString(v); }
  std::string operator()(double v) const { return platform::ToString(v); }
  // dump adds the quotes and escapes characters such as quotes and backslashes.
  std::string operator()(const std::string& s) const { return nlohmann::json(s).dump(); }
};
struct TextForm {
  std::string operator()(std::monostate) const { return {}; }
  std::string operator()(bool b) const { return b ? "True" : "False"; }
  std::string operator()(const std::string& s) const { return s; }
  // Takes the four number types; the overloads above win for the rest.
  template <class T>
  std::string operator()(T v) const {
    return platform::ToString(v);
  }
};
}  // namespace

std::string ToJsonText(const AnalyticValue& value) { return std::visit(JsonText{}, value); }
std::string ToTextForm(const AnalyticValue& value) { return std::visit(TextForm{}, value); }

std::string ToJsonText(const ParamMap& map) {
  std::string out = "{";
  bool first = true;
  for (const auto& [k, v] : map) {
    if (!first) out += ',';
    first = false;
    out += nlohmann::json(k).dump();
    out += ':';
    out += ToJsonText(v);
  }
  out += '}';
  return out;
}

std::string TypeNameOf(const AnalyticValue& value) {
  // The order must follow the variant's alternatives: an int has index 2, which gives "Int32".
  static const char* names[] = {"Object", "Boolean", "Int32", "Int64", "Single", "Double", "String"};
  return names[value.index()];
}

}  // namespace analytics
