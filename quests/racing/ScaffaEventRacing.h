#pragma once
/// The racing event: five racers over a few days, the player (whose score is the balance of the racing
/// currency) and four simulated opponents who close in on a cap below the finish each time they are looked at.

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <utility>

#include "analytics/remoteconfig/RemoteConfig.h"
#include "featurescreens/config/FeatureSettings.h"
#include "foundation/assets/IGameAssets.h"
#include "foundation/di/Lifecycle.h"
#include "foundation/signals/SignalBus.h"
#include "platform/core/Clock.h"
#include "playerdata/controllers/OwnedData.h"
#include "playerdata/controllers/ScaffaInventoryDataController.h"
#include "playerdata/data/DateTime.h"
#include "playerdata/data/ScaffaLocalData.h"

namespace platform {
class Sprite;
}

namespace quests {

class ScaffaRacingPlayerData {
 public:
  std::string Name;
  std::string CountryCode;
  std::string IconAddressable;
  int Score = 0;
  bool IsClaimItem = false;
};

class ScaffaEventRacingData : public foundation::ILocalData, public playerdata::IScaffaLocalData {
 public:
  [[nodiscard]] std::string_view ControllerTypeName() const override { return "ScaffaEventRacingDataController"; }
  /// A fresh race from the system clock.
  void Init() override;
  /// A fresh race that started at 06:00 of the day before `localNow`, with a random player index.
  void Init(playerdata::DateTime localNow, std::mt19937_64& random);

  playerdata::DateTime startDate;
  /// The smallest date until first fixed.
  playerdata::DateTime endDate = playerdata::DateTime::MinValue();
  playerdata::DateTime lastRandomTime;
  int YourOldShowScore = 0;
  int yourIndex = 0;
  std::map<int, std::shared_ptr<ScaffaRacingPlayerData>> playerIndexToData;

  /// A saved date: the wall-clock text with the local offset ("2026-12-27T06:00:00.0000000+01:00").
  [[nodiscard]] static std::string WriteDate(playerdata::DateTime date, std::chrono::seconds offset);
  /// The wall-clock date of the text; the offset is only what the clock said when it was written.
  [[nodiscard]] static playerdata::DateTime ReadDate(const std::string& text);
};

/// Where the racers' flags come from: a random code for an opponent and the picture of a code.
class IRacingFlagLibrary {
 public:
  virtual ~IRacingFlagLibrary() = default;
  [[nodiscard]] virtual std::string RandomCountryCode() = 0;
  [[nodiscard]] virtual std::shared_ptr<platform::Sprite> GetFlag(const std::string& countryCode) = 0;
};

class ScaffaEventRacingDataController : public playerdata::IScaffaControllerData, public foundation::IInitializable {
 public:
  static constexpr const char* RemoteKeyMaxScore = "racing_event_max_score";
  static constexpr int TotalRacingPlayer = 5;
  static constexpr const char* CountryFlagsTemplate = "CountryFlags";

  ScaffaEventRacingDataController(std::shared_ptr<ScaffaEventRacingData> racingData,
                                  std::shared_ptr<foundation::IGameAssets> gameAssets,
                                  std::shared_ptr<playerdata::ScaffaInventoryDataController> inventory,
                                  std::shared_ptr<foundation::SignalBus> signalBus,
                                  std::shared_ptr<analytics::IRemoteConfig> remoteConfig,
                                  std::shared_ptr<featurescreens::GameFeaturesSetting> settings);
  ~ScaffaEventRacingDataController() override;

  void Initialize() override;
  void OnFetchSucceedHandler();

  /// The finish; the configured value until a fetch brings the remote one.
  int RacingScoreMax = 1000;

  [[nodiscard]] int YourNewScore();
  [[nodiscard]] int YourOldShowScore() const { return racingData->YourOldShowScore; }
  [[nodiscard]] int YourIndex() const { return racingData->yourIndex; }
  void UpdateUserOldShowScore();
  [[nodiscard]] float RacingMaxProgression() const;
  /// Fixed on first reading: the start plus (RacingDay - r) days, r uniform in [0, 1.5).
  [[nodiscard]] playerdata::DateTime EndDate();
  /// Whole seconds from now (local) to the end, truncated toward zero.
  [[nodiscard]] std::int64_t RemainSecond();
  /// The racer of `index`, made on first use.
  std::shared_ptr<ScaffaRacingPlayerData> GetPlayerData(int index);
  [[nodiscard]] bool IsPlayer(int index) const { return index == racingData->yourIndex; }
  /// Throws std::out_of_range for an index without racer.
  void AddScore(int index, int added);
  /// Moves every opponent on; index -> (old score, new score). Nobody moves once the race has ended.
  std::map<int, std::pair<int, int>> SimulatePlayerScore();
  [[nodiscard]] bool RacingEventComplete();
  [[nodiscard]] std::shared_ptr<platform::Sprite> GetCountryFlagSprite(const std::string& countryCode);

  /// For tests and tools.
  void SetClock(std::shared_ptr<const platform::IClock> clock) { clock_ = std::move(clock); }
  void Seed(std::uint64_t seed) { random_.seed(seed); }
  void SetFlagLibrary(std::shared_ptr<IRacingFlagLibrary> flags) { flags_ = std::move(flags); }

  static void Register(platform::TypeRegistry& registry);

 private:
  [[nodiscard]] playerdata::DateTime LocalNow() const;
  [[nodiscard]] const featurescreens::GameEventRacingConfig& Config() const;
  IRacingFlagLibrary& Flags();
  std::string RandomIcon();

  std::shared_ptr<ScaffaEventRacingData> racingData;
  std::shared_ptr<foundation::IGameAssets> gameAssets;
  std::shared_ptr<playerdata::ScaffaInventoryDataController> inventory;
  std::shared_ptr<foundation::SignalBus> signalBus;
  std::shared_ptr<analytics::IRemoteConfig> remoteConfig;
  std::shared_ptr<featurescreens::GameFeaturesSetting> settings;
  std::shared_ptr<const platform::IClock> clock_;
  std::shared_ptr<IRacingFlagLibrary> flags_;
  std::mt19937_64 random_{std::random_device{}()};
  bool subscribed_ = false;
};

void RegisterRacingTypes(platform::TypeRegistry& registry);

}  // namespace quests
