#pragma once
/// The feature framework's designer tables, each read from "BlueprintData/" + its CSV name in the app's
/// resources: currencies, items, item categories, shop, levels, daily rewards, tutorial steps,
/// notifications with their texts, and a name-value table of addresses.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "datatables/blueprints/Blueprints.h"
#include "platform/core/Math.h"
#include "playerdata/data/ScaffaItemTypes.h"

namespace platform {
class TypeRegistry;
}

namespace playerdata {

struct ScaffaCurrencyRecord {
  std::string Id;
  std::string Name;
  std::string IconAddressable;
  /// Cap of the saved amount.
  int Max = 0;
  /// Address of the template that flies when the currency is granted with an animation.
  std::string FlyingObject;
};
class ScaffaCurrencyBlueprint : public datatables::GenericBlueprintReaderByRow<std::string, ScaffaCurrencyRecord> {};

struct ScaffaItemRecord {
  std::string Id;
  std::string Name;
  std::string Description;
  std::string ImageAddress;
  /// One chosen item per category.
  std::string Category;
  /// Owned from the start and the category's fallback choice.
  bool IsDefaultItem = false;
};
class ScaffaItemBlueprint : public datatables::GenericBlueprintReaderByRow<std::string, ScaffaItemRecord> {};

struct ScaffaCategoryItemRecord {
  std::string Id;
  std::string Icon;
  std::string Title;
};
class ScaffaCategoryItemBlueprint
    : public datatables::GenericBlueprintReaderByRow<std::string, ScaffaCategoryItemRecord> {};

struct ScaffaShopRecord {
  std::string Id;
  /// A cell may name several flags ("SoftCurrency,Ads").
  ScaffaUnlockType UnlockType = ScaffaUnlockType::None;
  std::string CurrencyID;
  /// The price in `CurrencyID`; for an ads item, the number of rewarded ads to watch.
  int Price = 0;
};
class ScaffaShopBlueprint : public datatables::GenericBlueprintReaderByRow<std::string, ScaffaShopRecord> {};

struct ScaffaLevelRecord {
  int Level = 0;
  /// Address of the level picture's template.
  std::string TemplateName;
  std::string Description;
  /// Non-empty at the end of a reward segment.
  std::vector<std::string> Rewards;
  std::map<std::string, int> AltReward;
};
class ScaffaLevelBlueprint : public datatables::GenericBlueprintReaderByRow<int, ScaffaLevelRecord> {};

struct ScaffaRewardRecord {
  /// A currency id or an item id.
  std::string RewardId;
  int RewardValue = 0;
  std::string RewardImage;
  std::optional<platform::Vector2> Position;
  std::optional<platform::Vector2> Size;
  bool SpoilReward = false;
  bool ShowValue = false;
};
/// The rewards of one day, from the day's row and the following rows with an empty "Day" cell.
class ScaffaRewardTable : public datatables::BlueprintByRow<std::string, ScaffaRewardRecord> {};

struct ScaffaDailyRewardRecord {
  /// 1-based day of the cycle.
  int Day = 0;
  std::string PackImage;
  std::shared_ptr<ScaffaRewardTable> Reward;
};
class ScaffaDailyRewardBlueprint : public datatables::GenericBlueprintReaderByRow<int, ScaffaDailyRewardRecord> {};

/// One condition of a tutorial step, read from the step's JSON cell by the tutorial service.
struct RequireCondition {
  std::string RequireId;
  std::string ConditionDetail;
};

struct ScaffaFTUERecord {
  std::string Id;
  bool EnableTrigger = false;
  std::string NextStepId;
  std::vector<std::string> PreviousSteps;
  std::string ScreenLocation;
  std::vector<std::string> RequireTriggerComplete;
  /// A JSON list of `RequireCondition`.
  std::string RequireCondition;
  std::string HighLightPath;
  bool ButtonCanClick = false;
  float Radius = 0;
  std::string HandAnchor;
  platform::Vector3 HandRotation;
  platform::Vector2 HandSizeDelta;
};
class ScaffaFTUEBlueprint : public datatables::GenericBlueprintReaderByRow<std::string, ScaffaFTUERecord> {};

struct ScaffaNotificationRecord {
  std::string Id;
  /// From and to hour; sent only when the hour lies strictly between.
  std::vector<int> HourRangeShow;
  /// Hours, minutes, seconds of delay.
  std::vector<int> TimeToShow;
  bool RandomAble = false;
  std::string Title;
  std::string Body;
};
class ScaffaNotificationBlueprint
    : public datatables::GenericBlueprintReaderByRow<std::string, ScaffaNotificationRecord> {};

struct ScaffaNotificationDataRecord {
  std::string Id;
  std::string Title;
  std::string Body;
  bool RandomAble = false;
};
class ScaffaNotificationDataBlueprint
    : public datatables::GenericBlueprintReaderByRow<std::string, ScaffaNotificationDataRecord> {};

class ScaffaMiscParamBlueprint : public datatables::GenericBlueprintReaderByCol {
 public:
  std::string PolicyAddress;
  std::string TermsAddress;
};

/// Registers the ten tables and their records, with their CSV names and key columns.
void RegisterScaffaBlueprintTypes(platform::TypeRegistry& registry);

}  // namespace playerdata
