/*
 * Runs a race between the player and simulated opponents on top of a saved record. The record is
 * filled as it is read: EndDate draws the end once, and GetPlayerData makes a racer on first
 * request. The player's score is copied from the currency balance, while opponents advance in
 * SimulatePlayerScore by the time passed since lastRandomTime. That pass sees only racers already
 * in the record, so a caller who wants a full field must first ask for each index. The
 * controller's draws share random_, which makes a seeded race repeatable.
 */
#include "quests/racing/ScaffaEventRacing.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <vector>

#include "featureservices/flags/CountryFlags.h"
#include "foundation/pools/ObjectPoolManager.h"
#include "foundation/utils/Text.h"
#include "platform/core/Console.h"
#include "platform/data/JsonSerializer.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/ObjectTemplate.h"
#include "quests/racing/RandomNameGenerator.h"

namespace quests {

using playerdata::DateTime;

namespace {

constexpr double kTicksPerSecondD = static_cast<double>(DateTime::kTicksPerSecond);

double SecondsBetween(DateTime from, DateTime to) {
  return static_cast<double>((to - from).count()) / kTicksPerSecondD;
}

DateTime AddSeconds(DateTime date, double seconds) {
  return DateTime{date.ticks + static_cast<std::int64_t>(seconds * kTicksPerSecondD)};
}

/// The flags a race can show before the flag library is placed: the preferred codes, without pictures.
class PlainFlagCodes : public IRacingFlagLibrary {
 public:
  explicit PlainFlagCodes(std::mt19937_64& random) : random_(&random) {}
  std::string RandomCountryCode() override {
    static const std::vector<std::string> codes{"us", "kr", "vn", "jp", "in", "sa", "es", "pt", "tr", "pl", "th", "ru"};
    return codes[std::uniform_int_distribution<std::size_t>(0, codes.size() - 1)(*random_)];
  }
  std::shared_ptr<platform::Sprite> GetFlag(const std::string&) override { return nullptr; }

 private:
  std::mt19937_64* random_;
};

/// The flag library of the "CountryFlags" template, kept alive with its object.
class TemplateFlags : public IRacingFlagLibrary {
 public:
  explicit TemplateFlags(platform::Ref<featureservices::CountryFlags> flags) : flags_(std::move(flags)) {}
  std::string RandomCountryCode() override {
    // The component is fetched anew on each call because the reference can yield null. In that
    // case, or with an empty code list, "us" stands in.
    auto* flags = flags_.get();
    return flags && !flags->listCountryCode().empty() ? flags->RandomCountryCode() : std::string("us");
  }
  std::shared_ptr<platform::Sprite> GetFlag(const std::string& countryCode) override {
    auto* flags = flags_.get();
    return flags ? flags->GetFlag(countryCode) : nullptr;
  }

 private:
  platform::Ref<featureservices::CountryFlags> flags_;
};

}  // namespace

// ---- data --------------------------------------------------------------------------------------------

void ScaffaEventRacingData::Init() {
  std::mt19937_64 random{std::random_device{}()};
  Init(DateTime::Now(platform::SystemClock::Instance()), random);
}

void ScaffaEventRacingData::Init(DateTime localNow, std::mt19937_64& random) {
  // Midnight less three quarters of a day: 06:00 of the previous day.
  startDate = DateTime{localNow.Date().ticks - DateTime::kTicksPerDay * 3 / 4};
  // The first simulation thus counts the time since the start of the race, not since the first
  // look at it.
  lastRandomTime = startDate;
  // Marks the end as not yet drawn; EndDate picks it on first reading.
  endDate = DateTime::MinValue();
  playerIndexToData.clear();
  yourIndex = std::uniform_int_distribution<int>(0, ScaffaEventRacingDataController::TotalRacingPlayer - 1)(random);
}

std::string ScaffaEventRacingData::WriteDate(DateTime date, std::chrono::seconds offset) {
  // Offset seconds short of a full minute are dropped. The sign is handled apart because % would
  // keep it: -12600 seconds is -210 minutes, and the magnitude of 210 prints as -03:30.
  const long long minutes = offset.count() / 60;
  const long long magnitude = minutes < 0 ? -minutes : minutes;
  char zone[48];
  std::snprintf(zone, sizeof zone, "%c%02lld:%02lld", minutes < 0 ? '-' : '+', magnitude / 60, magnitude % 60);
  return date.ToString() + zone;
}

DateTime ScaffaEventRacingData::ReadDate(const std::string& text) {
  // The zone test wants a sign six characters from the end and a colon three from the end.
  // "+01:00" fits and is cut, while a bare date such as 2026-12-27 has a "-" in both places and
  // stays whole.
  std::string_view wall = text;
  // The wall-clock part is the saved local time; the zone only said where it was written.
  if (!wall.empty() && wall.back() == 'Z')
    wall.remove_suffix(1);
  else if (wall.size() > 6 && (wall[wall.size() - 6] == '+' || wall[wall.size() - 6] == '-') &&
           wall[wall.size() - 3] == ':')
    wall.remove_suffix(6);
  auto parsed = DateTime::Parse(wall);
  if (!parsed) throw platform::JsonReadError("bad date \"" + text + "\"");
  return *parsed;
}

// ---- controller --------------------------------------------------------------------------------------

ScaffaEventRacingDataController::ScaffaEventRacingDataController(
    std::shared_ptr<ScaffaEventRacingData> racingData, std::shared_ptr<foundation::IGameAssets> gameAssets,
    std::shared_ptr<playerdata::ScaffaInventoryDataController> inventory,
    std::shared_ptr<foundation::SignalBus> signalBus, std::shared_ptr<analytics::IRemoteConfig> remoteConfig,
    std::shared_ptr<featurescreens::GameFeaturesSetting> settings)
    : racingData(std::move(racingData)),
      gameAssets(std::move(gameAssets)),
      inventory(std::move(inventory)),
      signalBus(std::move(signalBus)),
      remoteConfig(std::move(remoteConfig)),
      settings(std::move(settings)) {
  // Until a fetch arrives the configured finish holds; zero would count every balance as finished.
  RacingScoreMax = Config().RacingScoreMax;
}

// The subscription is bound to this object, so it must be removed before the object goes. Without
// Initialize there is nothing to remove.
ScaffaEventRacingDataController::~ScaffaEventRacingDataController() {
  if (subscribed_)
    signalBus->TryUnsubscribe<playerdata::RemoteConfigFetchedSucceededSignal>(
        this, &ScaffaEventRacingDataController::OnFetchSucceedHandler);
}

const featurescreens::GameEventRacingConfig& ScaffaEventRacingDataController::Config() const {
  static const featurescreens::GameEventRacingConfig defaults;
  return settings ? settings->RacingConfig() : defaults;
}

void ScaffaEventRacingDataController::Initialize() {
  signalBus->Subscribe<playerdata::RemoteConfigFetchedSucceededSignal>(
      this, &ScaffaEventRacingDataController::OnFetchSucceedHandler);
  subscribed_ = true;
}

void ScaffaEventRacingDataController::OnFetchSucceedHandler() {
  if (remoteConfig) RacingScoreMax = remoteConfig->GetRemoteConfigIntValue(RemoteKeyMaxScore, Config().RacingScoreMax);
}

DateTime ScaffaEventRacingDataController::LocalNow() const {
  return DateTime::Now(clock_ ? *clock_ : static_cast<const platform::IClock&>(platform::SystemClock::Instance()));
}

int ScaffaEventRacingDataController::YourNewScore() { return inventory->GetCurrencyValue(Config().RacingCurrency); }

void ScaffaEventRacingDataController::UpdateUserOldShowScore() { racingData->YourOldShowScore = YourNewScore(); }

float ScaffaEventRacingDataController::RacingMaxProgression() const { return Config().RacingMaxProgressionPercent; }

DateTime ScaffaEventRacingDataController::EndDate() {
  // The draw is stored in the saved record, so later readings return the same end. With a
  // RacingDay of 3 and r at 0.5 the race ends 2.5 days, or 216,000 seconds, after the start.
  if (racingData->endDate == DateTime::MinValue()) {
    const double r = std::uniform_real_distribution<double>(0.0, 1.5)(random_);
    racingData->endDate = AddSeconds(racingData->startDate, (Config().RacingDay - r) * 86'400.0);
  }
  return racingData->endDate;
}

std::int64_t ScaffaEventRacingDataController::RemainSecond() {
  const DateTime end = EndDate();
  // Zero covers the last part of a second before the end as well as the first part after it; later
  // the value is negative.
  return (end - LocalNow()).count() / DateTime::kTicksPerSecond;
}

std::string ScaffaEventRacingDataController::RandomIcon() {
  const auto& icons = Config().IconAddressableSet;
  if (icons.empty())
    throw std::out_of_range("GameEventRacingConfig.IconAddressableSet is empty: no racer icon to pick");
  return icons[std::uniform_int_distribution<std::size_t>(0, icons.size() - 1)(random_)];
}

std::shared_ptr<ScaffaRacingPlayerData> ScaffaEventRacingDataController::GetPlayerData(int index) {
  // Indexing inserts a null entry for a new index. If making the racer throws, that entry remains:
  // the next call tries again, and other readers of the map have to check for null.
  auto& racer = racingData->playerIndexToData[index];
  if (!racer) {
    auto made = std::make_shared<ScaffaRacingPlayerData>();
    if (IsPlayer(index)) {
      made->Name = "You";
      made->CountryCode = foundation::RegionHelper::GetCountryCodeByDeviceLang();
    } else {
      const int kind = std::uniform_int_distribution<int>(1, RandomNameGenerator::kKinds)(random_);
      made->Name = RandomNameGenerator::Generate(kind, random_);
      made->CountryCode = Flags().RandomCountryCode();
    }
    made->IconAddressable = RandomIcon();
    racer = std::move(made);
  }
  if (racer->IconAddressable.empty()) racer->IconAddressable = RandomIcon();
  // The balance is the source of the player's score, so whatever the entry held, points from
  // AddScore included, is overwritten.
  if (IsPlayer(index)) racer->Score = YourNewScore();
  return racer;
}

void ScaffaEventRacingDataController::AddScore(int index, int added) {
  auto found = racingData->playerIndexToData.find(index);
  if (found == racingData->playerIndexToData.end() || !found->second)
    throw std::out_of_range("The given key '" + std::to_string(index) + "' was not present in the dictionary.");
  found->second->Score += added;
}

std::map<int, std::pair<int, int>> ScaffaEventRacingDataController::SimulatePlayerScore() {
  // One reading of the clock serves the whole pass, so the opponents are all moved by the same
  // span of time.
  const DateTime now = LocalNow();
  const DateTime end = EndDate();
  std::map<int, std::pair<int, int>> result;
  for (const auto& [index, racer] : racingData->playerIndexToData) {
    // The player's entry is skipped because its score follows the balance.
    if (IsPlayer(index) || !racer) continue;
    const double elapsed = SecondsBetween(racingData->lastRandomTime, now);
    const double remaining = SecondsBetween(now, end);
    int added = 0;
    // After the end the share of the way left has no meaning; the race stands where it finished.
    if (remaining > 0 && elapsed > 0) {
      // The cap is a fraction of the finish: with 0.75, a finish of 1000 and a score of 350, the
      // gap is 400. One hour passed and four left give a step of 100, and a share of 0.5 adds 50.
      // A racer above the cap has a negative gap and moves back.
      const float gap =
          Config().RacingMaxProgressionPercent * static_cast<float>(RacingScoreMax) - static_cast<float>(racer->Score);
      const double stepValue = elapsed / remaining * static_cast<double>(gap);
      // Close to the end the time left can be tiny and the quotient huge, and converting a double
      // outside int's range is undefined. The 1e9 limit also leaves room for a share of up to 1.1.
      const int step = std::isfinite(stepValue) && std::abs(stepValue) < 1e9 ? static_cast<int>(stepValue) : 0;
      const double share = std::uniform_real_distribution<double>(0.3, 1.1)(random_);
      added = static_cast<int>(share * step);
    }
    // The pair must be stored before AddScore changes Score, or the old value would be lost.
    // AddScore adds no keys, so the loop's iterators stay valid.
    result[index] = {racer->Score, racer->Score + added};
    AddScore(index, added);
  }
  // Set even when nobody moved, so the next pass counts only from here.
  racingData->lastRandomTime = now;
  return result;
}

bool ScaffaEventRacingDataController::RacingEventComplete() { return YourNewScore() >= RacingScoreMax; }

IRacingFlagLibrary& ScaffaEventRacingDataController::Flags() {
  if (flags_) return *flags_;
  // One instance of the flag library's template, made on first use and kept.
  try {
    // A missing asset service, template or component leaves flags_ empty and leads to the plain
    // codes below; so does an exception, after it is logged.
    auto tpl = gameAssets ? gameAssets->ForceLoadAsset<platform::ObjectTemplate>(CountryFlagsTemplate) : nullptr;
    platform::GameObject* made = nullptr;
    if (tpl) {
      if (auto* pool = foundation::ObjectPoolManager::Instance())
        made = pool->Spawn(foundation::PoolTemplate(tpl));
      else
        made = platform::Object::Instantiate(*tpl);
    }
    if (auto* library = made ? made->GetComponent<featureservices::CountryFlags>() : nullptr) {
      library->InitialResources();
      // Opponents' flags follow this race's random numbers, so a seeded race is the same race every time.
      library->Seed(static_cast<std::uint32_t>(random_()));
      flags_ = std::make_shared<TemplateFlags>(platform::Ref<featureservices::CountryFlags>(library));
    }
  } catch (const std::exception& e) {
    platform::Console::LogError(std::string("Racing: the flag library \"") + CountryFlagsTemplate +
                                "\" could not be made: " + e.what() + "; racers show no flags");
  }
  // The fallback is kept like a real library, so the template is not tried again.
  if (!flags_) flags_ = std::make_shared<PlainFlagCodes>(random_);
  return *flags_;
}

std::shared_ptr<platform::Sprite> ScaffaEventRacingDataController::GetCountryFlagSprite(
    const std::string& countryCode) {
  return Flags().GetFlag(countryCode);
}

void ScaffaEventRacingDataController::Register(platform::TypeRegistry& r) {
  auto b = r.Register<ScaffaEventRacingDataController>()
               .Interface<playerdata::IScaffaControllerData>()
               .Constructor<ScaffaEventRacingData, foundation::IGameAssets, playerdata::ScaffaInventoryDataController,
                            foundation::SignalBus, analytics::IRemoteConfig, featurescreens::GameFeaturesSetting>();
  playerdata::OwnedDataField(b, "racingData", &ScaffaEventRacingDataController::racingData);
}

void RegisterRacingTypes(platform::TypeRegistry& r) {
  // These strings are the keys of the saved race, so renaming one cuts off the data already saved
  // under it.
  platform::JsonType(r.Register<ScaffaRacingPlayerData>())
      .Member("Name", &ScaffaRacingPlayerData::Name)
      .Member("CountryCode", &ScaffaRacingPlayerData::CountryCode)
      .Member("IconAddressable", &ScaffaRacingPlayerData::IconAddressable)
      .Member("Score", &ScaffaRacingPlayerData::Score)
      .Member("IsClaimItem", &ScaffaRacingPlayerData::IsClaimItem);
  using Data = ScaffaEventRacingData;
  // A function rather than a value, so a save writes the offset in force at that moment, daylight
  // saving included.
  auto offset = [] { return platform::SystemClock::Instance().UtcOffset(); };
  // Builds the getter and setter of one date field. The captures are by value because the registry
  // keeps both after this function has returned.
  auto date = [offset](DateTime Data::*field) {
    return std::pair{[field, offset](const Data& d) { return Data::WriteDate(d.*field, offset()); },
                     [field](Data& d, const std::string& text) { d.*field = Data::ReadDate(text); }};
  };
  auto [startGet, startSet] = date(&Data::startDate);
  auto [endGet, endSet] = date(&Data::endDate);
  auto [lastGet, lastSet] = date(&Data::lastRandomTime);
  platform::JsonType(r.Register<Data>().Interface<foundation::ILocalData>().Interface<playerdata::IScaffaLocalData>())
      .Property<std::string>("startDate", startGet, startSet)
      .Property<std::string>("endDate", endGet, endSet)
      .Property<std::string>("lastRandomTime", lastGet, lastSet)
      .Member("YourOldShowScore", &Data::YourOldShowScore)
      .Member("yourIndex", &Data::yourIndex)
      .Member("playerIndexToData", &Data::playerIndexToData);
  ScaffaEventRacingDataController::Register(r);
}

}  // namespace quests
