#pragma once
/// What a tracker changes in the events it sends: ignored event types (exact type), allowed names, and
/// renamings of event and parameter names.

#include <map>
#include <set>
#include <string>
#include <typeindex>

namespace analytics {

class AnalyticsEventCustomizationConfig {
 public:
  std::set<std::type_index> IgnoreEvents;
  std::set<std::string, std::less<>> IncludeEvents;
  std::map<std::string, std::string, std::less<>> CustomEventKeys;
};

}  // namespace analytics
