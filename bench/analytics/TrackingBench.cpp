// Main-thread cost of tracking: typical events through the analytics service to the three trackers, with the
// simulators' journals appending to files on their writer threads.

#include <benchmark/benchmark.h>

#include <filesystem>

#include "analytics/core/AnalyticServices.h"
#include "analytics/events/AnalyticEvents.h"
#include "analytics/module/AnalyticsModule.h"
#include "analytics/trackers/Trackers.h"
#include "foundation/signals/SignalBus.h"
#include "platform/async/MainThreadScheduler.h"
#include "platform/core/Console.h"
#include "platform/data/PreferenceStore.h"
#include "platform/engine/Engine.h"
#include "platform/sdk/analytics/FirebaseAnalytics.h"
#include "platform/sdk/attribution/Adjust.h"
#include "platform/sdk/bytebrew/ByteBrew.h"

namespace {

using namespace analytics;

// Only the loop is timed. The set-up through PublishHeld and the clean-up after the loop stay out
// of the figures.
void BM_TrackTypicalEvents(benchmark::State& state) {
  // Console output would otherwise add its own cost to each tracked event.
  platform::Console::SetEcho(false);
  platform::Engine::Reset();
  platform::MainThreadScheduler::Install();
  const auto dir = std::filesystem::temp_directory_path() / "tintora_tracking_bench";
  std::filesystem::create_directories(dir);
  // Comes before the trackers are built and initialised, so that what the simulators write lands
  // in the folder removed at the end.
  UseSdkFilesIn(dir);

  platform::TypeRegistry registry;
  registry.RegisterModule("signals", foundation::RegisterSignalTypes);
  // The service and the trackers hold no pointers to one another. The bus is their link, so the
  // signals it carries are declared before any of them is constructed.
  auto root = platform::Container::CreateRoot(
      [](platform::ContainerBuilder& b) {
        foundation::SignalBusInstaller::RegisterSignalBus(b);
        foundation::SignalBusInstaller::DeclareSignal<EventTrackedSignal>(b);
        foundation::SignalBusInstaller::DeclareSignal<SetUserIdSignal>(b);
      },
      registry);
  auto bus = root->Resolve<foundation::SignalBus>();
  // An in-memory store keeps preference writes to disk out of the measurement.
  auto device = std::make_shared<DeviceInfo>(std::make_shared<platform::InMemoryPreferenceStore>());
  auto service = std::make_shared<AnalyticServices>(device, bus);
  auto firebaseCustom = std::make_shared<AnalyticsEventCustomizationConfig>();
  firebaseCustom->CustomEventKeys = {{"ShowInterstitialAds", "inter_show_success"}};
  auto adjustCustom = std::make_shared<AnalyticsEventCustomizationConfig>();
  // Covers both outcomes of a name lookup: for Adjust, "LevelStart" has an entry and becomes
  // "tok_start", while "EnterHome" and "ShowInterstitialAds" have none.
  adjustCustom->CustomEventKeys = {{"LevelStart", "tok_start"}, {"LevelPassed", "tok_pass"}};
  FirebaseAnalyticTracker firebase(bus, nullptr, firebaseCustom);
  ByteBrewTracker bytebrew(bus, nullptr, nullptr);
  AdjustTracker adjust(nullptr, bus, std::make_shared<AnalyticConfig>(), adjustCustom);
  service->Start();
  firebase.Initialize();
  bytebrew.Initialize();
  adjust.Initialize();
  // Follows all three Initialize calls, so events the service has held back reach trackers that
  // are ready, and they go out before timing begins.
  service->PublishHeld();

  int i = 0;
  for (auto _ : state) {
    // A level start, a win, a screen event and an ad event, in turn, with a property change now and then.
    switch (i % 4) {
      case 0: {
        auto e = std::make_shared<vadrix::LevelStart>();
        e->level = i;
        service->Track(std::move(e));
        break;
      }
      case 1: {
        auto e = std::make_shared<vadrix::LevelPassed>();
        e->level = i;
        e->time_spent = 35;
        // The value differs on each win (1, 5, 9 and so on), so the property really changes once
        // in every four events.
        service->UserProperties().SetIndexed("level_max", i);
        service->Track(std::move(e));
        break;
      }
      case 2:
        service->Track(std::make_shared<CustomEvent>("EnterHome"));
        break;
      default: {
        auto e = std::make_shared<vadrix::ShowInterstitialAds>();
        e->internet_available = true;
        e->placement = "done_paint";
        service->Track(std::move(e));
        break;
      }
    }
    ++i;
  }
  state.SetItemsProcessed(state.iterations());
  // The rate is events per second, and inverting it gives seconds per event: 100,000 events in 0.2
  // s come to 0.000002, or 2 microseconds.
  state.counters["us_per_event"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  // The journals' writer threads append to files in the temporary folder, so they are stopped
  // before that folder is deleted.
  platform::sdk::FirebaseAnalyticsSdk::Instance().journal().StopWriting();
  platform::sdk::AdjustSdk::Instance().journal().StopWriting();
  platform::sdk::ByteBrew::journal().StopWriting();
  bus.reset();
  root->Dispose();
  std::filesystem::remove_all(dir);
  // The scheduler and the engine are process-wide, so they are reset to leave nothing behind for a
  // later benchmark.
  platform::MainThreadScheduler::Instance().Reset();
  platform::Engine::Reset();
}
// A fixed count spares the library's trial runs, so the set-up happens once per run and the
// journals grow by the same number of events each time.
BENCHMARK(BM_TrackTypicalEvents)->Iterations(100000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
