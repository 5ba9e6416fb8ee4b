/*
 * Turns the text cells of the quest table into typed rewards, conditions, redirect targets and tag
 * sets. Making a reader registers the converters once for the process; the row reading itself
 * stays with the base class. An item's text goes through Read, which picks a class by its key,
 * fills a new object from JSON and casts it to the family's interface, and wrap_ then restores the
 * pointer type for std::any. The item classes must be registered before the first reader is made,
 * because a converter fixes its key map when it is constructed.
 */
#include "quests/data/ScaffaQuestBlueprint.h"

#include <mutex>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "foundation/utils/Reflection.h"
#include "platform/data/JsonSerializer.h"

namespace quests {

namespace {

// The cast from void is valid only for a pointer that already addresses the Family part of the
// object, which Read's final Cast provides. The std::any must hold exactly shared_ptr<Family>,
// since any_cast does not convert between pointer types.
template <class Family>
std::function<std::any(std::shared_ptr<void>)> Wrapper() {
  return [](std::shared_ptr<void> object) { return std::any(std::static_pointer_cast<Family>(std::move(object))); };
}

template <class Family>
std::shared_ptr<ScaffaQuestBlueprint::JsonConverter> MakeJson(const char* suffix) {
  auto converter = std::make_shared<ScaffaQuestBlueprint::JsonConverter>(platform::TypeId::Of<Family>(), suffix);
  return converter;
}

}  // namespace

ScaffaQuestBlueprint::JsonConverter::JsonConverter(platform::TypeId family, std::string suffix,
                                                   const platform::TypeRegistry& registry)
    : family_(family), registry_(&registry) {
  for (const platform::TypeInfo* type : foundation::ReflectionExtensions::GetDerivedTypes(family, registry)) {
    if (!type->IsClass() || type->isAbstract) continue;
    std::string key = type->name;
    // With the suffix "Reward", a class named CoinReward gets the key "Coin". The strict size test
    // leaves a class named just Reward with its full name instead of an empty key.
    if (key.size() > suffix.size() && key.compare(key.size() - suffix.size(), suffix.size(), suffix) == 0)
      key.resize(key.size() - suffix.size());
    if (!typeMap_.emplace(key, type).second)
      throw std::invalid_argument("An item with the same key has already been added. Key: " + key);
  }
  // std::any needs the pointer type at compile time, so the run-time family id is matched against
  // the three known interfaces.
  if (family == platform::TypeId::Of<IReward>())
    wrap_ = Wrapper<IReward>();
  else if (family == platform::TypeId::Of<ICondition>())
    wrap_ = Wrapper<ICondition>();
  else if (family == platform::TypeId::Of<IRedirectTarget>())
    wrap_ = Wrapper<IRedirectTarget>();
  else
    throw std::invalid_argument("JsonConverter: not a quest family");
}

std::shared_ptr<void> ScaffaQuestBlueprint::JsonConverter::Read(std::string_view text) const {
  // Only the first colon separates, so those inside the JSON stay: Coin:{"Amount":5} gives the key
  // Coin and the object {"Amount":5}. The key must match exactly, case included.
  const auto colon = text.find(':');
  if (colon == std::string_view::npos)
    throw datatables::ConversionError("Quest item \"" + std::string(text) + "\" has no \":\" after its class key");
  const std::string key(text.substr(0, colon));
  const auto found = typeMap_.find(key);
  if (found == typeMap_.end()) throw datatables::ConversionError("Quest item class key \"" + key + "\" is unknown");
  // Exceptions are off here, so bad JSON comes back as a discarded value and shares the error
  // below with arrays, numbers and null.
  platform::Json json = platform::Json::parse(text.substr(colon + 1), nullptr, false);
  if (json.is_discarded() || !json.is_object())
    throw datatables::ConversionError("Quest item \"" + key + "\" does not hold a JSON object");
  const platform::TypeInfo& type = *found->second;
  if (!type.createDefault) throw datatables::ConversionError("Quest item class \"" + key + "\" cannot be made");
  std::shared_ptr<void> made = type.createDefault();
  try {
    platform::JsonSerializer(*registry_).PopulateJson(json, type.id, made.get());
  } catch (const platform::JsonReadError& e) {
    throw datatables::ConversionError("Quest item \"" + key + "\": " + e.what());
  }
  // A base's address can differ from the object's own, so the pointer is adjusted to the family
  // before wrap_ casts it.
  return registry_->Cast(made, type.id, family_);
}

std::any ScaffaQuestBlueprint::JsonConverter::ConvertFromString(std::string_view text, platform::TypeId) const {
  return wrap_(Read(text));
}

std::any ScaffaQuestBlueprint::HashSetConverter::ConvertFromString(std::string_view text, platform::TypeId) const {
  std::set<std::string> tags;
  // The set sorts the tags and drops repeats: b;a;b gives a and b.
  for (std::string_view part : datatables::SplitCell(text, ';')) tags.emplace(part);
  if (tags.empty()) tags.emplace();
  return tags;
}

void ScaffaQuestBlueprint::EnsureConverters() {
  static std::once_flag once;
  // If the callback throws, the flag stays unset and the next call tries again.
  std::call_once(once, [] {
    using datatables::CsvHelper;
    using datatables::ListGenericConverter;
    using platform::TypeId;
    auto rewards = MakeJson<IReward>("Reward");
    auto conditions = MakeJson<ICondition>("Condition");
    auto targets = MakeJson<IRedirectTarget>("RedirectTarget");
    CsvHelper::RegisterTypeConverter(TypeId::Of<std::shared_ptr<IReward>>(), rewards);
    CsvHelper::RegisterTypeConverter(TypeId::Of<std::shared_ptr<ICondition>>(), conditions);
    CsvHelper::RegisterTypeConverter(TypeId::Of<std::shared_ptr<IRedirectTarget>>(), targets);
    // The list converters get the shared cache, where the single-item converters above have just
    // been put.
    auto& cache = CsvHelper::Converters();
    CsvHelper::RegisterTypeConverter(TypeId::Of<std::vector<std::shared_ptr<IReward>>>(),
                                     std::make_shared<ListGenericConverter<std::shared_ptr<IReward>>>(cache, ';'));
    CsvHelper::RegisterTypeConverter(TypeId::Of<ConditionList>(),
                                     std::make_shared<ListGenericConverter<std::shared_ptr<ICondition>>>(cache, ';'));
    CsvHelper::RegisterTypeConverter(
        TypeId::Of<std::vector<std::shared_ptr<IRedirectTarget>>>(),
        std::make_shared<ListGenericConverter<std::shared_ptr<IRedirectTarget>>>(cache, ';'));
    CsvHelper::RegisterTypeConverter(TypeId::Of<std::set<std::string>>(), std::make_shared<HashSetConverter>());
  });
}

ScaffaQuestBlueprint::ScaffaQuestBlueprint() { EnsureConverters(); }

void ScaffaQuestBlueprint::DeserializeFromCsv(std::string_view rawCsv) {
  EnsureConverters();
  GenericBlueprintReaderByRow::DeserializeFromCsv(rawCsv);
}

void ScaffaQuestBlueprint::Register(platform::TypeRegistry& r) {
  datatables::BlueprintType(r.Register<QuestRecord>())
      .Member("Id", &QuestRecord::Id)
      .Member("Name", &QuestRecord::Name)
      .Member("Description", &QuestRecord::Description)
      .Member("Image", &QuestRecord::Image)
      .Member("Tags", &QuestRecord::Tags)
      .Member("Rewards", &QuestRecord::Rewards)
      .Member("StartConditions", &QuestRecord::StartConditions)
      .Member("ShowConditions", &QuestRecord::ShowConditions)
      .Member("CompleteConditions", &QuestRecord::CompleteConditions)
      .Member("ResetConditions", &QuestRecord::ResetConditions)
      .Member("Target", &QuestRecord::Target)
      .Attribute(datatables::CsvHeaderKeyAttribute{"Id"});
  r.Register<ScaffaQuestBlueprint>()
      .Interface<datatables::IGenericBlueprintReader>()
      .Attribute(datatables::BlueprintReaderAttribute{"ScaffaQuest", false, datatables::BlueprintScope::Both})
      .Attribute(datatables::CsvHeaderKeyAttribute{"Id"});
}

}  // namespace quests
