#pragma once
/// The quest table ("ScaffaQuest", keyed by "Id") and its cell converters: ";"-lists of "Key:{json}" items
/// for rewards, conditions and targets, and ";"-split tag sets.

#include <any>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "datatables/blueprints/Blueprints.h"
#include "quests/data/QuestRecords.h"

namespace quests {

class ScaffaQuestBlueprint : public datatables::GenericBlueprintReaderByRow<std::string, QuestRecord> {
 public:
  ScaffaQuestBlueprint();
  void DeserializeFromCsv(std::string_view rawCsv) override;

  /// The shared converters of the quest cells, registered once before any quest table is read. They hold
  /// for every table's members of these types.
  static void EnsureConverters();

  /// "Key:{json}" items of the family `Family` (IReward, ICondition, IRedirectTarget).
  class JsonConverter : public datatables::ITypeConverter {
   public:
    /// Every registered concrete class assignable to `family`, keyed by its simple name less the family
    /// suffix; two classes with one key throw.
    JsonConverter(platform::TypeId family, std::string suffix,
                  const platform::TypeRegistry& registry = platform::TypeRegistry::Instance());
    [[nodiscard]] std::any ConvertFromString(std::string_view text, platform::TypeId type) const override;
    /// The item as a shared pointer to the family's interface, type-erased.
    [[nodiscard]] std::shared_ptr<void> Read(std::string_view text) const;
    [[nodiscard]] const std::map<std::string, const platform::TypeInfo*>& TypeMap() const { return typeMap_; }

   private:
    platform::TypeId family_;
    const platform::TypeRegistry* registry_;
    std::map<std::string, const platform::TypeInfo*> typeMap_;
    std::function<std::any(std::shared_ptr<void>)> wrap_;
    friend class ScaffaQuestBlueprint;
  };

  /// The cell split at every ";" into a set; an empty cell gives a set of one empty string.
  class HashSetConverter : public datatables::ITypeConverter {
   public:
    [[nodiscard]] std::any ConvertFromString(std::string_view text, platform::TypeId type) const override;
  };

  static void Register(platform::TypeRegistry& registry);
};

}  // namespace quests
