#pragma once
/// The queue of deferred screen actions: actions per location (a screen id) that run one at a time, in
/// order, only while that location's screen is the active screen.

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "foundation/di/Lifecycle.h"
#include "platform/async/Awaiters.h"
#include "platform/async/Task.h"
#include "platform/core/Disposable.h"
#include "platform/engine/Event.h"
#include "screenflow/screens/ScreenManager.h"

namespace screenflow {

class IGameQueueAction : public platform::IDisposable {
 public:
  using Callback = platform::Event<IGameQueueAction&>;
  virtual const std::string& actionId() const = 0;
  /// Ids that must have completed first; empty means none.
  virtual const std::vector<std::string>& dependActions() const = 0;
  virtual const std::string& location() const = 0;
  virtual bool isExecuting() const = 0;
  virtual Callback& OnStart() = 0;
  virtual Callback& OnComplete() = 0;
  virtual void Execute() = 0;
};
using GameQueueActionPtr = std::shared_ptr<IGameQueueAction>;

class BaseQueueAction : public IGameQueueAction, public std::enable_shared_from_this<BaseQueueAction> {
 public:
  BaseQueueAction(std::string actionId, std::string location)
      : actionId_(std::move(actionId)), location_(std::move(location)) {}

  const std::string& actionId() const override { return actionId_; }
  const std::vector<std::string>& dependActions() const override { return dependActions_; }
  void setDependActions(std::vector<std::string> ids) { dependActions_ = std::move(ids); }
  const std::string& location() const override { return location_; }
  bool isExecuting() const override { return isExecuting_; }
  Callback& OnExecute() { return onExecute_; }
  Callback& OnStart() override { return onStart_; }
  Callback& OnComplete() override { return onComplete_; }

  /// Seconds between Execute and Action, on unscaled time; not above 0 means none.
  float delay = -1;
  const std::shared_ptr<void>& state() const { return state_; }

  void Execute() override;
  virtual void Action();
  virtual void Complete();
  /// Stores the payload; returns the action itself.
  virtual BaseQueueAction& SetState(std::shared_ptr<void> state) {
    state_ = std::move(state);
    return *this;
  }
  void Dispose() override;

 private:
  platform::Task<void> ActionAfterDelay();
  std::string actionId_;
  std::vector<std::string> dependActions_;
  std::string location_;
  std::shared_ptr<void> state_;
  bool isExecuting_ = false;
  Callback onExecute_, onStart_, onComplete_;
};

/// Opens TPresenter with the stored model; finished once that screen is no longer open. An open that fails
/// (or finds no screen) completes the action as well, so the actions after it still run.
template <class TPresenter, class TModel>
class ShowPopupQueueAction : public BaseQueueAction {
 public:
  ShowPopupQueueAction(std::shared_ptr<IScreenManager> screenManager, std::string actionId, std::string location)
      : BaseQueueAction(std::move(actionId), std::move(location)), screenManager(std::move(screenManager)) {}

  void Action() override { Run().Forget(); }

 private:
  platform::Task<void> Run() {
    auto self = shared_from_this();
    BaseQueueAction::Action();
    std::shared_ptr<TPresenter> presenter;
    // Awaited operands are named: g++ 12 may destroy temporaries of a co_await expression twice.
    platform::Task<std::shared_ptr<TPresenter>> opening =
        screenManager->template OpenScreen<TPresenter, TModel>(std::static_pointer_cast<TModel>(state()));
    try {
      presenter = co_await opening;
    } catch (...) {
      Complete();
      throw;
    }
    if (presenter) {
      std::function<bool()> notOpen = [presenter] { return presenter->GetScreenStatus() != ScreenStatus::Opened; };
      auto wait = platform::WaitUntil(notOpen);
      co_await wait;
    }
    Complete();
  }
  std::shared_ptr<IScreenManager> screenManager;
};

class GameQueueActionServices : public foundation::IInitializable,
                                public std::enable_shared_from_this<GameQueueActionServices> {
 public:
  using ActionList = std::vector<GameQueueActionPtr>;

  explicit GameQueueActionServices(std::shared_ptr<IScreenManager> screenManager)
      : screenManager(std::move(screenManager)) {}

  void Initialize() override;
  /// Queues `action` under `location` at `index` (-1: the end). False when an action with its id was
  /// waiting there already (it is replaced).
  bool Insert(const std::string& location, const GameQueueActionPtr& action, int index);
  bool Append(const std::string& location, const GameQueueActionPtr& action) { return Insert(location, action, -1); }
  bool Append(const GameQueueActionPtr& action) { return Insert(action->location(), action, -1); }

  void OnStartAtLocation(const ScreenPresenterPtr& currentScreen);
  void Dequeue(const std::shared_ptr<ActionList>& list);
  bool CheckAllDependActionComplete(const IGameQueueAction& action) const;

  const std::string& curLocation() const { return curLocation_; }
  bool isDequeuing() const { return isDequeuing_; }
  bool IsTracked(const std::string& actionId) const { return trackUnCompleteActions.contains(actionId); }
  /// The waiting actions of a location (empty when none).
  std::vector<GameQueueActionPtr> Waiting(const std::string& location) const;

 private:
  platform::Task<void> DequeueNextFrame(std::shared_ptr<ActionList> list);

  std::shared_ptr<IScreenManager> screenManager;
  std::unordered_map<std::string, std::shared_ptr<ActionList>> queueActions;
  std::unordered_set<std::string> trackUnCompleteActions;
  bool isDequeuing_ = false;
  std::string curLocation_;
  platform::DisposablePtr subscription_;
};

class GameQueueActionContext {
 public:
  GameQueueActionContext(std::shared_ptr<GameQueueActionServices> gameQueueActionServices,
                         std::shared_ptr<IScreenManager> screenManager)
      : gameQueueActionServices(std::move(gameQueueActionServices)), screenManager(std::move(screenManager)) {}

  /// Queues the opening of TPresenter with `model`; empty id: "ShowScreen_<presenter>", empty location: the
  /// active screen's id.
  template <class TPresenter, class TModel>
  GameQueueActionPtr AddScreenToQueueAction(std::shared_ptr<TModel> model, std::string actionId = {},
                                            std::string location = {}) {
    if (actionId.empty()) actionId = "ShowScreen_" + SimpleTypeName(typeid(TPresenter));
    location = GetCurrentLocation(location);
    auto action = std::make_shared<ShowPopupQueueAction<TPresenter, TModel>>(screenManager, actionId, location);
    action->SetState(std::move(model));
    gameQueueActionServices->Append(action);
    return action;
  }
  /// `location` when given, else the active screen's id; throws when there is no active screen.
  std::string GetCurrentLocation(const std::string& location) const;

 private:
  std::shared_ptr<GameQueueActionServices> gameQueueActionServices;
  std::shared_ptr<IScreenManager> screenManager;
};

class GameQueueActionInstaller {
 public:
  static void RegisterGameQueueActionService(platform::ContainerBuilder& builder);
};

void RegisterQueueTypes(platform::TypeRegistry& registry);

}  // namespace screenflow
