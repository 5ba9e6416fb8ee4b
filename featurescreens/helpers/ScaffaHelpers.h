#pragma once
/// Small pieces of the feature framework: per-screen show hooks, the creative mode's triple-press toggle of
/// the interface, a timed random pick for slot-machine reveals, the localization stand-by and the holder of
/// the asset library.

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "foundation/assets/IGameAssets.h"
#include "foundation/di/Lifecycle.h"
#include "foundation/signals/SignalBus.h"
#include "platform/async/Reactive.h"
#include "platform/async/Task.h"
#include "platform/core/Disposable.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "screenflow/screens/ScreenSignals.h"

namespace platform {
class EventSystem;
class TypeRegistry;
}  // namespace platform

namespace featurescreens {

/// A game's hook run when a screen of one presenter class is shown.
class IScaffaScreenShow {
 public:
  virtual ~IScaffaScreenShow() = default;
  /// The simple class name of the presenter the hook is for.
  virtual std::string ScreenPresenter() const = 0;
  virtual void OnProcessScreenShow() = 0;
};

class ScaffaScreenShowServices : public foundation::IInitializable {
 public:
  ScaffaScreenShowServices(std::vector<std::shared_ptr<IScaffaScreenShow>> screenShows,
                           std::shared_ptr<foundation::SignalBus> signalBus);
  ~ScaffaScreenShowServices() override;
  void Initialize() override;
  /// Calls every hook whose presenter name equals the shown presenter's class name exactly.
  void OnScreenShow(const screenflow::ScreenShowSignal& signal);

 private:
  const std::vector<std::shared_ptr<IScaffaScreenShow>> screenShows;
  std::shared_ptr<foundation::SignalBus> signalBus;
  bool subscribed_ = false;
};

/// Creative mode: a quick triple press (or a three-finger touch) hides or shows the interface.
class CreativeService : public foundation::ITickable {
 public:
  explicit CreativeService(platform::EventSystem* eventSystem);
  ~CreativeService() override;

  void Tick() override;

  bool IsShowUI() const { return IsShowUI_; }
  bool EnableTripleTap() const { return EnableTripleTap_; }
  /// The master switch; off by default.
  void SetEnableTripleTap(bool enable) { EnableTripleTap_ = enable; }
  platform::Event<>& OnTripleTap() { return onTripleTap_; }

  float touchTime = 0.25f;

 private:
  void Toggle();

  platform::Ref<platform::EventSystem> eventSystem;
  std::int32_t touchCount = 0;
  float counter = 0;
  bool IsShowUI_ = true;
  bool EnableTripleTap_ = false;
  platform::Event<> onTripleTap_;

  // Pointer presses since the last tick: the primary mouse button is pointer 0, touches the others.
  std::uint64_t inputListener_ = 0;
  std::vector<int> downs_;
  std::vector<int> held_;
  std::vector<int> touchesDownAtPress_;
};

class LocalizationHelper {
 public:
  /// Completes at once with `entryKey`; `tableName` is not used.
  static platform::Task<std::string> GetLocalizationString(const std::string& tableName, const std::string& entryKey);
};

class ScaffaExtension {
 public:
  /// Picks a random item now and every `currentCycle` seconds (unscaled time) while the cooldown lasts, then
  /// ends with `items[finalItemIndex]` (random when -1). Answers the handle that stops it early; an empty
  /// list starts nothing. `randomTimerDispose` is the caller's previous handle, replaced by the answer.
  template <class T>
  static platform::DisposablePtr GachaItemWithTimer(std::vector<T> items, platform::DisposablePtr randomTimerDispose,
                                                    std::function<void(const T&)> onComplete,
                                                    std::function<void(const T&)> everyCycle,
                                                    float currentCooldownTime = 1.0f, float currentCycle = 0.5f,
                                                    int finalItemIndex = -1);

  static std::mt19937& Random();
};

/// Holds the asset library for feature code that is made without it.
class GameAssetUtil {
 public:
  explicit GameAssetUtil(std::shared_ptr<foundation::IGameAssets> gameAssets) : gameAssets_(std::move(gameAssets)) {}
  const std::shared_ptr<foundation::IGameAssets>& GameAssets() const { return gameAssets_; }

 private:
  std::shared_ptr<foundation::IGameAssets> gameAssets_;
};

void RegisterHelperTypes(platform::TypeRegistry& registry);

template <class T>
platform::DisposablePtr ScaffaExtension::GachaItemWithTimer(std::vector<T> items, platform::DisposablePtr,
                                                            std::function<void(const T&)> onComplete,
                                                            std::function<void(const T&)> everyCycle,
                                                            float currentCooldownTime, float currentCycle,
                                                            int finalItemIndex) {
  if (items.empty()) return platform::Disposable::Empty();
  struct State {
    std::vector<T> items;
    std::function<void(const T&)> onComplete, everyCycle;
    float cooldown = 0, cycle = 0;
    int finalIndex = -1;
    platform::DisposablePtr timer;
    bool done = false;
  };
  auto state = std::make_shared<State>();
  state->items = std::move(items);
  state->onComplete = std::move(onComplete);
  state->everyCycle = std::move(everyCycle);
  state->cooldown = currentCooldownTime;
  state->cycle = currentCycle;
  state->finalIndex = finalItemIndex;
  auto pick = [](State& s) -> const T& {
    std::uniform_int_distribution<std::size_t> d(0, s.items.size() - 1);
    return s.items[d(Random())];
  };
  auto stop = [](State& s) {
    s.done = true;
    if (auto t = std::move(s.timer)) t->Dispose();
    s.timer = nullptr;
  };
  // One tick: a random item to show, then either spend a cycle of the cooldown or finish.
  auto tick = [pick, stop](std::shared_ptr<State> s) {
    if (s->done) return;
    if (s->everyCycle) s->everyCycle(pick(*s));
    if (s->cooldown > 0) {
      s->cooldown -= s->cycle;
      return;
    }
    if (s->onComplete) {
      bool inRange = s->finalIndex >= 0 && static_cast<std::size_t>(s->finalIndex) < s->items.size();
      // An index past the list would read outside it: a random item stands in, as for -1.
      s->onComplete(inRange ? s->items[static_cast<std::size_t>(s->finalIndex)] : pick(*s));
    }
    stop(*s);
  };
  tick(state);
  if (!state->done) {
    // The timer keeps the state alive until the last tick or the handle stops it.
    state->timer =
        platform::Observable::Interval(currentCycle).Subscribe([state, tick](const std::int64_t&) { tick(state); });
  }
  return platform::Disposable::Create([state, stop] { stop(*state); });
}

}  // namespace featurescreens
