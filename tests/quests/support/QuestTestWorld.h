/*
 * Builds a complete quest environment in memory and offers helpers to drive it frame by frame.
 * Constructing a QuestWorld creates the fakes, activates a root scope that registers them, hangs a
 * scene scope below it and loads the user data, so a test starts with resolvable services. Tests
 * then call StartQuests, tick the manager themselves and pass asynchronous work to Finish. The
 * fakes are shared with the container, so changing the clock, the settings or the remote values
 * through the world also affects the running services.
 */
#pragma once
// A root scope with what the quest runtime and the racing controller stand on: the saved data over an
// in-memory store, the shipped currency, item, shop and level tables, an inventory without flying icons, a
// quest table of the test's own rows, a fake UTC clock and a remote configuration the test fills.

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>

#include "analytics/remoteconfig/RemoteConfig.h"
#include "featurescreens/config/FeatureSettings.h"
#include "foundation/assets/GameAssets.h"
#include "foundation/di/DIExtensions.h"
#include "foundation/di/SceneScope.h"
#include "foundation/installers/FoundationInstallers.h"
#include "platform/di/LifetimeScope.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "playerdata/controllers/ScaffaInventoryDataController.h"
#include "playerdata/data/UserDataManager.h"
#include "playerdata/installers/PlayerDataInstaller.h"
#include "quests/module/QuestsModule.h"
#include "quests/racing/ScaffaEventRacing.h"
#include "quests/runtime/ScaffaQuestRuntime.h"
#include "screenflow/widgets/AutoCooldownTimer.h"
#include "tests/featurescreens/support/FeatureTestKit.h"
#include "tests/playerdata/support/PlayerDataTestSupport.h"
#include "tests/support/RecordingAudio.h"

namespace quests::testkit {

/// Steps the engine at 60 frames a second for `seconds` of game time.
inline void Frames(float seconds) {
  // Rounds up to whole frames: a positive duration runs at least one step and zero runs none.
  // Adding floats can cost one extra step, so leave a margin around exact times. World time is
  // moved separately, through the fake clock's Advance.
  for (float t = 0; t < seconds; t += 1.0f / 60) platform::Engine::Step(1.0f / 60);
}

/// Integer values by key once `Fetch` has run; defaults before.
class FakeRemoteConfig : public analytics::IRemoteConfig {
 public:
  bool IsConfigFetchedSucceed() const override { return fetched; }
  std::string GetRemoteConfigStringValue(const std::string&, const std::string& d) override { return d; }
  bool GetRemoteConfigBoolValue(const std::string&, bool d) override { return d; }
  int GetRemoteConfigIntValue(const std::string& key, int d) override {
    auto it = ints.find(key);
    // A stored value needs both the flag and an entry for the key; otherwise the caller's default
    // comes back. The other getters return their default in both states.
    return fetched && it != ints.end() ? it->second : d;
  }
  float GetRemoteConfigFloatValue(const std::string&, float d) override { return d; }
  std::map<std::string, int> ints;
  bool fetched = false;
};

using testsupport::RecordingAudio;

/// 2026-03-07 (a Saturday) at `h:m` UTC.
inline std::chrono::system_clock::time_point Utc(int year, unsigned month, unsigned day, int h = 0, int m = 0) {
  using namespace std::chrono;
  // sys_days counts in UTC, so the machine's time zone has no influence. Utc(2026, 3, 7, 12) is
  // noon on that day.
  return sys_days{std::chrono::year{year} / std::chrono::month{month} / std::chrono::day{day}} + hours{h} + minutes{m};
}

/// The test's root scope, configured by the world.
class QuestRootScope : public platform::LifetimeScope {
 public:
  bool IsRoot() const override { return true; }
  // Has to be assigned before the scope is activated, since calling an empty std::function throws.
  std::function<void(platform::ContainerBuilder&)> configure;

 protected:
  void Configure(platform::ContainerBuilder& b) override { configure(b); }
};

/// An empty scene scope under the root: what scene components (list adapters, toasts) look up.
class QuestSceneScope : public foundation::SceneScope {};

class QuestWorld {
 public:
  /// `questCsv` is the whole quest table text (header included).
  explicit QuestWorld(const std::string& questCsv, std::shared_ptr<platform::InMemoryPreferenceStore> preferences =
                                                       std::make_shared<platform::InMemoryPreferenceStore>()) {
    using namespace playerdata;
    UseQuests();
    clock = std::make_shared<platform::FakeClock>(Utc(2026, 3, 7, 12));
    log = std::make_shared<playerdata::testkit::RecordingLog>();
    remote = std::make_shared<FakeRemoteConfig>();
    audio = std::make_shared<RecordingAudio>();
    settings = std::make_shared<featurescreens::GameFeaturesSetting>();
    // Needs the settings object created just above. It supplies the racing currency and icons, and
    // a test can add further keys later with its own Configure call.
    Configure(
        R"({"racingConfig":{"RacingCurrency":"Coin","IconAddressableSet":["QuestReward_Coin","QuestReward_Chest"]}})");
    table = std::make_shared<ScaffaQuestBlueprint>();
    table->DeserializeFromCsv(questCsv);
    // The store writes to the preferences passed in. Handing the same preferences to a second
    // world lets a test read back what the first one saved.
    auto store = std::make_shared<foundation::HandleLocalUserDataServices>(log, preferences);
    auto currencies = playerdata::testkit::ShippedTable<ScaffaCurrencyBlueprint>("ScaffaCurrency");
    auto shop = playerdata::testkit::ShippedTable<ScaffaShopBlueprint>("ScaffaShop");
    auto items = playerdata::testkit::ShippedTable<ScaffaItemBlueprint>("ScaffaItem");
    auto questClock = std::make_shared<QuestClock>(clock);
    platform::GameObject* rootObject = platform::GameObject::Create("QuestRoot");
    // Kept inactive while the scope is added, so that it does not wake before configure is
    // assigned. Activating the object further down is what builds the container.
    rootObject->SetActive(false);
    auto* rootScope = rootObject->AddComponent<QuestRootScope>();
    // Captures the constructor's locals by reference. That holds because the scope runs this
    // during SetActive(true) below, while the constructor is still active.
    rootScope->configure = [&](platform::ContainerBuilder& b) {
      playerdata::testkit::DeclareSignals(b);
      b.RegisterInstance<foundation::ILogService>(log);
      // One store under two types: Save resolves the concrete class, other services the interface,
      // and both reach the same data.
      b.RegisterInstance(store).AsSelf().As<foundation::IHandleUserDataServices>();
      b.RegisterInstance(playerdata::testkit::ShippedTable<ScaffaLevelBlueprint>("ScaffaLevel"));
      b.RegisterInstance(currencies);
      b.RegisterInstance(shop);
      b.RegisterInstance(items);
      b.RegisterInstance(playerdata::testkit::ShippedTable<ScaffaDailyRewardBlueprint>("ScaffaDailyReward"));
      b.RegisterInstance(table);
      b.RegisterInstance<analytics::IRemoteConfig>(remote);
      b.RegisterInstance(settings);
      b.RegisterInstance<analytics::IInternetService>(std::make_shared<featurescreens::testkit::DayCheck>());
      b.RegisterInstance<foundation::IGameAssets>(std::make_shared<foundation::GameAssets>());
      b.RegisterInstance<foundation::IAudioService>(audio);
      foundation::SignalBusInstaller::DeclareSignal<foundation::UpdateTimeAfterFocusSignal>(b);
      b.Register<screenflow::AutoCooldownTimer>(platform::Lifetime::Transient).AsSelf();
      ScaffaLocalDataInstaller::RegisterScaffaLocalData(b);
      // Built by a factory so that collaborators the tests do without can be passed as null. It
      // copies the shared table pointers, because a singleton may be created on first resolve,
      // long after this constructor has returned.
      b.Register<ScaffaInventoryDataController>(
           std::function<std::shared_ptr<ScaffaInventoryDataController>(platform::Container&)>(
               [=](platform::Container& c) {
                 return std::make_shared<ScaffaInventoryDataController>(
                     c.Resolve<ScaffaInventoryData>(), nullptr, currencies, shop, c.Resolve<foundation::SignalBus>(),
                     items, nullptr, nullptr, [] { return true; });
               }),
           platform::Lifetime::Singleton)
          .AsSelf()
          .As<IScaffaControllerData>();
      ScaffaQuestInstaller::RegisterQuestManager(b, questClock);
    };
    rootObject->SetActive(true);
    scope = rootScope->GetContainer();
    root_ = platform::Ref<platform::GameObject>(rootObject);
    platform::GameObject* sceneObject = platform::GameObject::Create("QuestScene");
    sceneObject->SetActive(false);
    // The parent is set while the scene object is inactive, so the child scope already has the
    // root's registrations behind it when it wakes.
    sceneObject->AddComponent<QuestSceneScope>()->SetParent(platform::Ref<platform::LifetimeScope>(rootScope));
    sceneObject->SetActive(true);
    scene_ = platform::Ref<platform::GameObject>(sceneObject);
    // Clears a scene context that an earlier world may have left, so that lookups find the scope
    // just created.
    foundation::DIExtensions::CurrentSceneContext().Reset();
    bus = scope->Resolve<foundation::SignalBus>();
    auto loading = scope->Resolve<UserDataManager>()->LoadUserData();
    // Allows five frames for loading. Result then rethrows a failed load, so a broken setup stops
    // the test here instead of surfacing later as odd values.
    for (int i = 0; i < 5 && !loading.IsCompleted(); ++i) platform::Engine::Step(1.0f / 60);
    loading.Result();
  }
  // Tears down from child to parent: the scene scope goes before the root it resolves from, and
  // the container is disposed last. The null checks cover objects that are already gone.
  ~QuestWorld() {
    foundation::DIExtensions::CurrentSceneContext().Reset();
    if (auto* scene = scene_.get()) platform::Object::DestroyImmediate(scene);
    if (auto* root = root_.get()) platform::Object::DestroyImmediate(root);
    scope->Dispose();
  }

  /// Reads `json` into the feature settings, as the settings asset would.
  void Configure(const std::string& json) { platform::JsonSerializer().Populate(json, *settings); }

  // Initialises the manager but does not tick it; a test calls Tick when it wants conditions
  // evaluated. Initialize runs on each call, so call this once per world and keep the result.
  std::shared_ptr<ScaffaQuestManager> StartQuests() {
    auto manager = scope->Resolve<ScaffaQuestManager>();
    manager->Initialize();
    return manager;
  }
  std::shared_ptr<playerdata::ScaffaInventoryDataController> Inventory() {
    return scope->Resolve<playerdata::ScaffaInventoryDataController>();
  }
  std::shared_ptr<ScaffaQuestProgress> Progress() { return scope->Resolve<ScaffaQuestProgress>(); }
  void Save() { ASSERT_TRUE(scope->Resolve<foundation::HandleLocalUserDataServices>()->SaveAll()); }

  /// Runs a task to its end over a few frames and rethrows its failure.
  template <class T>
  static void Finish(platform::Task<T>& task) {
    // Gives the task at most ten frames, a sixth of a second of game time. The parameter is a
    // non-const reference, so callers store the task in a variable first. If it is still running,
    // the assertion leaves just this function and the calling test carries on.
    for (int i = 0; i < 10 && !task.IsCompleted(); ++i) platform::Engine::Step(1.0f / 60);
    ASSERT_TRUE(task.IsCompleted());
    task.Result();
  }

  std::shared_ptr<platform::FakeClock> clock;
  std::shared_ptr<playerdata::testkit::RecordingLog> log;
  std::shared_ptr<FakeRemoteConfig> remote;
  std::shared_ptr<RecordingAudio> audio;
  std::shared_ptr<featurescreens::GameFeaturesSetting> settings;
  std::shared_ptr<ScaffaQuestBlueprint> table;
  std::shared_ptr<platform::Container> scope;
  std::shared_ptr<foundation::SignalBus> bus;

 private:
  platform::Ref<platform::GameObject> root_, scene_;
};

/// A quest table of rows given as "Id|Tags|Rewards|Start|Show|Complete|Reset" (the cells as written in a CSV,
/// quoting done here).
inline std::string QuestCsv(std::initializer_list<std::string> rows) {
  // Wraps a cell in quotes and doubles the quotes inside, as CSV requires: {"Level":50} becomes
  // "{""Level"":50}". This keeps commas inside the JSON from splitting the cell.
  auto quote = [](const std::string& cell) {
    std::string out = "\"";
    for (char c : cell) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
  };
  std::string csv =
      "Id,Name,Description,Image,Tags,Rewards,StartConditions,ShowConditions,CompleteConditions,ResetConditions,"
      "Target\n";
  for (const std::string& row : rows) {
    std::vector<std::string> cells;
    size_t start = 0;
    // Splits at each bar and stops after the piece behind the last one, so empty cells survive:
    // "x|Daily|R|||C|" gives x, Daily, R, two empty cells, C and a final empty one. A cell cannot
    // contain a bar itself.
    for (size_t bar = row.find('|');; bar = row.find('|', start)) {
      cells.push_back(row.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
      if (bar == std::string::npos) break;
      start = bar + 1;
    }
    // Pads short rows with empty cells and cuts off extra ones, so the fixed indexes below are
    // valid.
    cells.resize(7);
    // The id is written without quoting, also inside the name and description, so it must not
    // contain commas or quotes. The empty field before the tags is the Image column.
    csv += cells[0] + ",Name of " + cells[0] + ",About " + cells[0] + ",," + quote(cells[1]);
    for (size_t i = 2; i < 7; ++i) csv += "," + quote(cells[i]);
    // The last comma leaves Target empty and completes the eleven columns of the header. With no
    // rows at all, the result is the header line alone.
    csv += ",\n";
  }
  return csv;
}

}  // namespace quests::testkit
