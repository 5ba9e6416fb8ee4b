// A saved document as the store finds it: any text must load as a usable instance (the player's text kept
// aside when it does not read), and a save of all data afterwards must not crash.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "foundation/userdata/HandleUserDataServices.h"
#include "platform/core/Console.h"
#include "platform/data/PreferenceStore.h"

namespace {

// The virtual destructor lets a derived reward be deleted through this type, and makes the real
// type of the object known at run time.
struct Reward {
  virtual ~Reward() = default;
  int Amount = 0;
};
struct CoinReward : Reward {
  std::string Currency = "coin";
};
// Mixes kinds of value so that one text can reach many conversions: integers of several widths,
// maps with number and text keys, nested lists, a pointer to a base type, an optional and a time.
struct ProgressData : foundation::ILocalData {
  int CurrentLevel = 1;
  std::int64_t Big = 0;
  std::uint8_t Small = 0;
  float Ratio = 1;
  std::map<int, int> Stars;
  std::map<std::string, std::vector<double>> Lists;
  std::shared_ptr<Reward> Pending;
  std::optional<std::string> Note;
  std::chrono::system_clock::time_point When;
};

void RegisterTypes(platform::TypeRegistry& r) {
  foundation::RegisterUserDataTypes(r);
  platform::JsonType(r.Register<Reward>("Reward").Namespace("fuzz")).Member("Amount", &Reward::Amount);
  platform::JsonType(r.Register<CoinReward>("CoinReward").Namespace("fuzz").Base<Reward>())
      .Member("Currency", &CoinReward::Currency);
  platform::JsonType(r.Register<ProgressData>("ProgressData").Namespace("fuzz").Interface<foundation::ILocalData>())
      .Member("CurrentLevel", &ProgressData::CurrentLevel)
      .Member("Big", &ProgressData::Big)
      .Member("Small", &ProgressData::Small)
      .Member("Ratio", &ProgressData::Ratio)
      .Member("Stars", &ProgressData::Stars)
      .Member("Lists", &ProgressData::Lists)
      .Member("Pending", &ProgressData::Pending)
      .Member("Note", &ProgressData::Note)
      .Member("When", &ProgressData::When);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Built once, since the entry point is called again for each input; it is never deleted, so it
  // outlives every store that refers to it.
  static platform::TypeRegistry* registry = [] {
    platform::Console::SetEcho(false);
    auto* made = new platform::TypeRegistry();
    made->RegisterModule("fuzz", RegisterTypes);
    return made;
  }();
  // A fresh store per input keeps one text from affecting the next, so a failure repeats from its
  // input alone.
  auto preferences = std::make_shared<platform::InMemoryPreferenceStore>();
  preferences->SetString("LD-ProgressData", std::string(reinterpret_cast<const char*>(data), size));
  if (!preferences->Save()) return 0;
  foundation::HandleLocalUserDataServices store(nullptr, preferences, *registry);
  // Nothing is caught here, so an exception leaving Load or SaveAll ends the run as a finding,
  // just as the trap does for null.
  auto progress = store.Load<ProgressData>();
  if (!progress) __builtin_trap();  // the game must always get an instance
  (void)store.SaveAll();
  return 0;
}
