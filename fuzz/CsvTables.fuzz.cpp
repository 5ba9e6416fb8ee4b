// CSV text through the table layer: row tables with sub-tables and nested records, and a name-value table.
// Any text must give records or a clear error, never a crash; reading twice must not touch the first read's data.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "datatables/blueprints/Blueprints.h"
#include "platform/core/Console.h"

namespace {

using namespace datatables;

struct RewardRecord {
  std::string RewardId;
  std::int64_t Amount = 0;
};
class RewardTable : public BlueprintByRow<std::string, RewardRecord> {};
struct DayRecord {
  int Day = 0;
  std::vector<int> Colors;
  platform::Vector2 Position;
  std::shared_ptr<RewardTable> Rewards;
};
class DayBlueprint : public GenericBlueprintReaderByRow<int, DayRecord> {};
struct PriceRecord {
  std::string Currency;
  double Cost = 0;
};
struct ShopRecord {
  std::string Id;
  std::map<std::string, int> Tags;
  PriceRecord Price;
};
class ShopBlueprint : public GenericBlueprintReaderByRow<std::string, ShopRecord> {};
class TuningBlueprint : public GenericBlueprintReaderByCol {
 public:
  std::string HomeAddress;
  std::uint8_t MaxLives = 3;
  float Speed = 1;
  bool Enabled = false;
};

void RegisterTypes(platform::TypeRegistry& r) {
  BlueprintType(r.Register<RewardRecord>("RewardRecord").Namespace("fuzz").Attribute(CsvHeaderKeyAttribute{"RewardId"}))
      .Member("RewardId", &RewardRecord::RewardId)
      .Member("Amount", &RewardRecord::Amount);
  r.Register<RewardTable>("RewardTable").Namespace("fuzz");
  BlueprintType(r.Register<DayRecord>("DayRecord").Namespace("fuzz"))
      .Member("Day", &DayRecord::Day)
      .Member("Colors", &DayRecord::Colors)
      .Member("Position", &DayRecord::Position)
      .Member("Rewards", &DayRecord::Rewards);
  r.Register<DayBlueprint>("DayBlueprint").Namespace("fuzz").Interface<IGenericBlueprintReader>();
  BlueprintType(r.Register<PriceRecord>("PriceRecord").Namespace("fuzz").Attribute(CsvHeaderKeyAttribute{"Currency"}))
      .Member("Currency", &PriceRecord::Currency)
      .Member("Cost", &PriceRecord::Cost);
  BlueprintType(r.Register<ShopRecord>("ShopRecord").Namespace("fuzz").Attribute(CsvHeaderKeyAttribute{"Id"}))
      .Member("Id", &ShopRecord::Id)
      .Member("Tags", &ShopRecord::Tags)
      .Member("Price", &ShopRecord::Price)
      .MemberAttribute(NestedBlueprintAttribute{});
  r.Register<ShopBlueprint>("ShopBlueprint").Namespace("fuzz").Interface<IGenericBlueprintReader>();
  BlueprintType(r.Register<TuningBlueprint>("TuningBlueprint").Namespace("fuzz").Interface<IGenericBlueprintReader>())
      .Member("HomeAddress", &TuningBlueprint::HomeAddress)
      .Member("MaxLives", &TuningBlueprint::MaxLives)
      .Member("Speed", &TuningBlueprint::Speed)
      .Member("Enabled", &TuningBlueprint::Enabled);
}

template <class Table>
void ReadTwice(std::string_view first, std::string_view second) {
  Table table;
  for (std::string_view text : {first, second}) {
    try {
      table.DeserializeFromCsv(text);
    } catch (const std::exception&) {
      // A clear error is a fine outcome; the table must still be usable.
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = [] {
    platform::Console::SetEcho(false);
    platform::TypeRegistry::Instance().RegisterModule("fuzz", RegisterTypes);
    return true;
  }();
  (void)ready;
  if (size < 1) return 0;
  const std::string_view all(reinterpret_cast<const char*>(data) + 1, size - 1);
  // The text is read once whole, then again from its middle: the second read starts on whatever row is there.
  const std::string_view second = all.substr(all.size() / 2);
  switch (data[0] % 3) {
    case 0:
      ReadTwice<DayBlueprint>(all, second);
      break;
    case 1:
      ReadTwice<ShopBlueprint>(all, second);
      break;
    default:
      ReadTwice<TuningBlueprint>(all, second);
      break;
  }
  return 0;
}
