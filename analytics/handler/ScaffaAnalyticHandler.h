/*
 * Gathers the game's data controllers, the event factory and the analytics service behind one
 * object that lives from Initialize to Dispose. Signal handlers are attached through On, and the
 * closures that detach them share one list whatever the signal type. Ready-made events enter
 * through Track, while TrackCustom takes a name and optional parameters. The collaborators are
 * shared pointers, but the clock is a borrowed raw pointer.
 */
#pragma once
/// The bridge from the game's signals to analytics: starts the analytics service, turns ad, level, tutorial,
/// currency and screen signals into events through the event factory, keeps nine user properties, and tracks
/// the screens' and game states' own custom events.

#include <functional>
#include <memory>
#include <vector>

#include "analytics/core/AnalyticServices.h"
#include "analytics/events/AnalyticEventFactory.h"
#include "foundation/di/Lifecycle.h"
#include "platform/core/Clock.h"
#include "platform/core/Disposable.h"

namespace foundation {
class SignalBus;
}
namespace playerdata {
class ScaffaLevelDataController;
class ScaffaInventoryDataController;
class ScaffaGameSessionDataController;
class ScaffaAdsController;
class ScaffaDailyRewardData;
}  // namespace playerdata
namespace ads {
class InterstitialAdDisplayedSignal;
}

namespace analytics {

class ScaffaAnalyticHandler : public foundation::IInitializable, public platform::IDisposable {
 public:
  ScaffaAnalyticHandler(std::shared_ptr<foundation::SignalBus> signalBus,
                        std::shared_ptr<IAnalyticServices> analyticServices,
                        std::shared_ptr<IAnalyticEventFactory> eventFactory,
                        std::shared_ptr<playerdata::ScaffaLevelDataController> levelDataController,
                        std::shared_ptr<playerdata::ScaffaInventoryDataController> inventoryDataController,
                        std::shared_ptr<playerdata::ScaffaDailyRewardData> dailyRewardData,
                        std::shared_ptr<playerdata::ScaffaGameSessionDataController> gameSessionDataController,
                        std::shared_ptr<playerdata::ScaffaAdsController> adsController);
  ~ScaffaAnalyticHandler() override;

  /// Tracks `trackEvent`; a custom event without a name is dropped.
  void Track(std::shared_ptr<const IEvent> trackEvent);
  void Initialize() override;
  void Dispose() override;

  // Stores only the address, so the clock must outlive the handler; a temporary would bind here
  // and leave the pointer dangling.
  void SetClock(const platform::IClock& clock) { clock_ = &clock; }

 protected:
  // Virtual so that a subclass can change the reaction to this one signal. The signal is only
  // forward declared here, so an override that reads it needs its full header.
  virtual void InterstitialAdDisplayedHandler(const ads::InterstitialAdDisplayedSignal& signal);

 private:
  // Declared without a body, so it can be instantiated only where its definition is visible.
  template <class TSignal, class F>
  void On(F&& handler);
  // Leaving out `properties` passes nullopt, which stays distinct from an empty map.
  void TrackCustom(std::string name, std::optional<ParamMap> properties = std::nullopt);
  int CurrentLevel();
  void TotalDaysPlayedChange();
  void SetAdCounts();

  std::shared_ptr<foundation::SignalBus> signalBus;
  std::shared_ptr<IAnalyticServices> analyticServices;
  std::shared_ptr<IAnalyticEventFactory> eventFactory;
  std::shared_ptr<playerdata::ScaffaLevelDataController> levelDataController;
  std::shared_ptr<playerdata::ScaffaInventoryDataController> inventoryDataController;
  std::shared_ptr<playerdata::ScaffaDailyRewardData> dailyRewardData;
  std::shared_ptr<playerdata::ScaffaGameSessionDataController> gameSessionDataController;
  std::shared_ptr<playerdata::ScaffaAdsController> adsController;
  const platform::IClock* clock_ = &platform::SystemClock::Instance();
  std::vector<std::function<void()>> unsubscribers;
  // Shared rather than a plain member, so a callback holding a copy can still read it after the
  // handler is gone. The bool is not atomic, so reads and writes belong on one thread.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace analytics
