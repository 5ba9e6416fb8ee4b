/*
 * Describes the designer tables to the type registry so that a generic CSV reader can fill them.
 * For a row-based table, the record type is registered with its members and key column, then the
 * table class with its CSV name and the reader interface. Eight tables go through RegisterTable;
 * the tutorial and misc-parameter tables are chained by hand because they attach more to the table
 * class itself. C++ has no reflection here, so a new struct field also needs a Member line to be
 * known to the registry.
 */
#include "playerdata/blueprints/ScaffaBlueprints.h"

#include "datatables/converters/TypeConverters.h"
#include "platform/data/JsonSerializer.h"
#include "platform/di/TypeRegistry.h"

namespace playerdata {

using datatables::BlueprintReaderAttribute;
using datatables::BlueprintScope;
using datatables::BlueprintType;
using datatables::CsvHeaderKeyAttribute;
using datatables::IGenericBlueprintReader;

namespace {

// Gives a table class its CSV name and the common reader interface. Columns and keys are not
// handled here: they belong to the record type, which the caller registers separately. The
// "template" keyword is required because the type returned by Register depends on Table, and
// without it "Interface<" would parse as a comparison.
template <class Table>
void RegisterTable(platform::TypeRegistry& r, const char* csvName) {
  r.Register<Table>().template Interface<IGenericBlueprintReader>().Attribute(
      BlueprintReaderAttribute{csvName, true, BlueprintScope::Both});
}

}  // namespace

// The enum names go to CsvTypes through a static call, while everything else goes into r. A flag
// added to ScaffaUnlockType needs its name in this list too, or cells have no name for it.
void RegisterScaffaBlueprintTypes(platform::TypeRegistry& r) {
  // The flag names first, so cells can name them.
  datatables::CsvTypes::RegisterEnum<ScaffaUnlockType>({{"None", ScaffaUnlockType::None},
                                                        {"SoftCurrency", ScaffaUnlockType::SoftCurrency},
                                                        {"Ads", ScaffaUnlockType::Ads},
                                                        {"Progression", ScaffaUnlockType::Progression},
                                                        {"Gift", ScaffaUnlockType::Gift},
                                                        {"DailyReward", ScaffaUnlockType::DailyReward},
                                                        {"LuckySpin", ScaffaUnlockType::LuckySpin},
                                                        {"StartedPack", ScaffaUnlockType::StartedPack},
                                                        {"Shard", ScaffaUnlockType::Shard},
                                                        {"All", ScaffaUnlockType::All},
                                                        {"Default", ScaffaUnlockType::Default}},
                                                       true);

  // The key attribute repeats the name of one of the members below, here "Id"; renaming a key
  // column means changing both strings.
  BlueprintType(r.Register<ScaffaCategoryItemRecord>().Attribute(CsvHeaderKeyAttribute{"Id"}))
      .Member("Id", &ScaffaCategoryItemRecord::Id)
      .Member("Icon", &ScaffaCategoryItemRecord::Icon)
      .Member("Title", &ScaffaCategoryItemRecord::Title);
  RegisterTable<ScaffaCategoryItemBlueprint>(r, "ScaffaCategoryItem");

  // Max is an int and the other columns are strings; the member pointers carry these types, so the
  // registration needs no separate type list.
  BlueprintType(r.Register<ScaffaCurrencyRecord>().Attribute(CsvHeaderKeyAttribute{"Id"}))
      .Member("Id", &ScaffaCurrencyRecord::Id)
      .Member("Name", &ScaffaCurrencyRecord::Name)
      .Member("IconAddressable", &ScaffaCurrencyRecord::IconAddressable)
      .Member("Max", &ScaffaCurrencyRecord::Max)
      .Member("FlyingObject", &ScaffaCurrencyRecord::FlyingObject);
  RegisterTable<ScaffaCurrencyBlueprint>(r, "ScaffaCurrency");

  // Rows of the table nested inside a daily reward, keyed by reward within one day. Position and
  // Size are optional, which keeps "not given" distinct from a zero vector.
  BlueprintType(r.Register<ScaffaRewardRecord>().Attribute(CsvHeaderKeyAttribute{"RewardId"}))
      .Member("RewardId", &ScaffaRewardRecord::RewardId)
      .Member("RewardValue", &ScaffaRewardRecord::RewardValue)
      .Member("RewardImage", &ScaffaRewardRecord::RewardImage)
      .Member("Position", &ScaffaRewardRecord::Position)
      .Member("Size", &ScaffaRewardRecord::Size)
      .Member("SpoilReward", &ScaffaRewardRecord::SpoilReward)
      .Member("ShowValue", &ScaffaRewardRecord::ShowValue);
  // Registered without a CSV name or reader interface, since it is no table of its own: its rows
  // come from the ScaffaDailyReward file through the Reward member below.
  r.Register<ScaffaRewardTable>();
  // The key is an int, matching the table's int key type, and belongs to the outer rows; the
  // nested table has its own key, RewardId.
  BlueprintType(r.Register<ScaffaDailyRewardRecord>().Attribute(CsvHeaderKeyAttribute{"Day"}))
      .Member("Day", &ScaffaDailyRewardRecord::Day)
      .Member("PackImage", &ScaffaDailyRewardRecord::PackImage)
      .Member("Reward", &ScaffaDailyRewardRecord::Reward);
  RegisterTable<ScaffaDailyRewardBlueprint>(r, "ScaffaDailyReward");

  // Uses JsonType instead of BlueprintType because these objects are read from JSON text. The
  // tutorial record keeps that text in a plain string member, also called RequireCondition.
  platform::JsonType(r.Register<RequireCondition>())
      .Member("RequireId", &RequireCondition::RequireId)
      .Member("ConditionDetail", &RequireCondition::ConditionDetail);
  // No key attribute on this record; the table class below carries it. That is why RegisterTable
  // is not used there: it returns nothing to chain another attribute onto.
  BlueprintType(r.Register<ScaffaFTUERecord>())
      .Member("Id", &ScaffaFTUERecord::Id)
      .Member("EnableTrigger", &ScaffaFTUERecord::EnableTrigger)
      .Member("NextStepId", &ScaffaFTUERecord::NextStepId)
      .Member("PreviousSteps", &ScaffaFTUERecord::PreviousSteps)
      .Member("ScreenLocation", &ScaffaFTUERecord::ScreenLocation)
      .Member("RequireTriggerComplete", &ScaffaFTUERecord::RequireTriggerComplete)
      .Member("RequireCondition", &ScaffaFTUERecord::RequireCondition)
      .Member("HighLightPath", &ScaffaFTUERecord::HighLightPath)
      .Member("ButtonCanClick", &ScaffaFTUERecord::ButtonCanClick)
      .Member("Radius", &ScaffaFTUERecord::Radius)
      .Member("HandAnchor", &ScaffaFTUERecord::HandAnchor)
      .Member("HandRotation", &ScaffaFTUERecord::HandRotation)
      .Member("HandSizeDelta", &ScaffaFTUERecord::HandSizeDelta);
  // This table names its key on the table class.
  r.Register<ScaffaFTUEBlueprint>()
      .Interface<IGenericBlueprintReader>()
      .Attribute(BlueprintReaderAttribute{"ScaffaFTUE", true, BlueprintScope::Both})
      .Attribute(CsvHeaderKeyAttribute{"Id"});

  BlueprintType(r.Register<ScaffaItemRecord>().Attribute(CsvHeaderKeyAttribute{"Id"}))
      .Member("Id", &ScaffaItemRecord::Id)
      .Member("Name", &ScaffaItemRecord::Name)
      .Member("Description", &ScaffaItemRecord::Description)
      .Member("ImageAddress", &ScaffaItemRecord::ImageAddress)
      .Member("Category", &ScaffaItemRecord::Category)
      .Member("IsDefaultItem", &ScaffaItemRecord::IsDefaultItem);
  RegisterTable<ScaffaItemBlueprint>(r, "ScaffaItem");

  // Level is the int key. Rewards is a list and AltReward maps names to ints, so these two members
  // hold several values for one level.
  BlueprintType(r.Register<ScaffaLevelRecord>().Attribute(CsvHeaderKeyAttribute{"Level"}))
      .Member("Level", &ScaffaLevelRecord::Level)
      .Member("TemplateName", &ScaffaLevelRecord::TemplateName)
      .Member("Description", &ScaffaLevelRecord::Description)
      .Member("Rewards", &ScaffaLevelRecord::Rewards)
      .Member("AltReward", &ScaffaLevelRecord::AltReward);
  RegisterTable<ScaffaLevelBlueprint>(r, "ScaffaLevel");

  // A column-based table has no record type and no key: the values are members of the table class,
  // so the reader attribute and the members share one chain.
  BlueprintType(r.Register<ScaffaMiscParamBlueprint>().Interface<IGenericBlueprintReader>().Attribute(
                    BlueprintReaderAttribute{"ScaffaMiscParam", true, BlueprintScope::Both}))
      .Member("PolicyAddress", &ScaffaMiscParamBlueprint::PolicyAddress)
      .Member("TermsAddress", &ScaffaMiscParamBlueprint::TermsAddress);

  // Positions in the two int lists carry the meaning. In TimeToShow, {1, 30, 0} is a delay of
  // ninety minutes.
  BlueprintType(r.Register<ScaffaNotificationRecord>().Attribute(CsvHeaderKeyAttribute{"Id"}))
      .Member("Id", &ScaffaNotificationRecord::Id)
      .Member("HourRangeShow", &ScaffaNotificationRecord::HourRangeShow)
      .Member("TimeToShow", &ScaffaNotificationRecord::TimeToShow)
      .Member("RandomAble", &ScaffaNotificationRecord::RandomAble)
      .Member("Title", &ScaffaNotificationRecord::Title)
      .Member("Body", &ScaffaNotificationRecord::Body);
  RegisterTable<ScaffaNotificationBlueprint>(r, "ScaffaNotification");

  // Shares field names with the record above but is a separate type with its own CSV, so a column
  // added to one does not appear in the other.
  BlueprintType(r.Register<ScaffaNotificationDataRecord>().Attribute(CsvHeaderKeyAttribute{"Id"}))
      .Member("Id", &ScaffaNotificationDataRecord::Id)
      .Member("Title", &ScaffaNotificationDataRecord::Title)
      .Member("Body", &ScaffaNotificationDataRecord::Body)
      .Member("RandomAble", &ScaffaNotificationDataRecord::RandomAble);
  RegisterTable<ScaffaNotificationDataBlueprint>(r, "ScaffaNotificationData");

  // UnlockType is the member that relies on the enum names registered at the top of this function.
  BlueprintType(r.Register<ScaffaShopRecord>().Attribute(CsvHeaderKeyAttribute{"Id"}))
      .Member("Id", &ScaffaShopRecord::Id)
      .Member("UnlockType", &ScaffaShopRecord::UnlockType)
      .Member("CurrencyID", &ScaffaShopRecord::CurrencyID)
      .Member("Price", &ScaffaShopRecord::Price);
  RegisterTable<ScaffaShopBlueprint>(r, "ScaffaShop");
}

}  // namespace playerdata
