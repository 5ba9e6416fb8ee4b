/*
 * Runs deferred actions one after another for whichever screen is active. A screen change, or an
 * insert at the current location, schedules a pass for the end of a frame; that pass starts the
 * first action whose dependencies are done. Starting an action takes it out of its list, and
 * completing it clears its id and starts the next pass, so the chain moves on only when each
 * action calls Complete. Lists are shared pointers because waits and callbacks can outlive the
 * call that made them.
 */
#include "screenflow/queue/GameQueueAction.h"

#include <algorithm>
#include <stdexcept>

namespace screenflow {

void BaseQueueAction::Execute() {
  // With a delay of 2, OnExecute fires now and OnStart two seconds later; with the default of -1
  // both fire within this call.
  onExecute_.Invoke(*this);
  isExecuting_ = true;
  if (delay > 0) {
    ActionAfterDelay().Forget();
    return;
  }
  Action();
}

platform::Task<void> BaseQueueAction::ActionAfterDelay() {
  // Holds the action alive across the wait, since the caller forgets the task and may drop its own
  // reference.
  auto self = shared_from_this();
  auto wait = platform::Delay(delay, platform::DelayType::Unscaled);
  co_await wait;
  // Dispose resets the flag, so an action disposed during its delay never starts.
  if (isExecuting_) Action();
}

// The base step only announces the start. An override has to call it as well, or the queue's
// OnStart handler will not take the action off the list.
void BaseQueueAction::Action() { onStart_.Invoke(*this); }

void BaseQueueAction::Complete() {
  // The completion handlers may release the last outside reference, and Dispose still has to run
  // on this object afterwards.
  auto self = shared_from_this();
  onComplete_.Invoke(*this);
  // Must follow the invoke, because it clears the handlers. By then a handler may already have
  // started the next action in the queue.
  Dispose();
}

void BaseQueueAction::Dispose() {
  isExecuting_ = false;
  onStart_.Clear();
  onComplete_.Clear();
  onExecute_.Clear();
}

void GameQueueActionServices::Initialize() {
  std::weak_ptr<GameQueueActionServices> weak = weak_from_this();
  subscription_ = screenManager->CurrentActiveScreen().Subscribe([this, weak](const ScreenPresenterPtr& screen) {
    if (weak.expired()) return;
    OnStartAtLocation(screen);
  });
}

namespace {
// An index that is negative or not below the size appends.
void TryInsert(GameQueueActionServices::ActionList& list, const GameQueueActionPtr& action, int index) {
  if (index >= 0 && index < static_cast<int>(list.size()))
    list.insert(list.begin() + index, action);
  else
    list.push_back(action);
}
}  // namespace

bool GameQueueActionServices::Insert(const std::string& location, const GameQueueActionPtr& action, int index) {
  auto it = queueActions.find(location);
  if (it != queueActions.end()) {
    ActionList& list = *it->second;
    auto same = std::find_if(list.begin(), list.end(),
                             [&](const GameQueueActionPtr& a) { return a->actionId() == action->actionId(); });
    if (same != list.end()) {
      int p = static_cast<int>(same - list.begin());
      // A replacement without an index, or with the index it already has, keeps its place in the
      // order.
      if (index < 0 || index == p) {
        *same = action;
      } else {
        // The index counts positions after the removal: moving a to 2 in [a, b, c] leaves [b, c],
        // where 2 is past the end, so the result is [b, c, a].
        list.erase(same);
        TryInsert(list, action, index);
      }
      return false;
    }
    TryInsert(list, action, index);
  } else {
    queueActions[location] = std::make_shared<ActionList>(ActionList{action});
  }
  trackUnCompleteActions.insert(action->actionId());
  // The start sets isDequeuing_, so further inserts in the same frame join the pass already
  // scheduled instead of scheduling another.
  if (location == curLocation_ && !isDequeuing_) OnStartAtLocation(screenManager->CurrentActiveScreen().Value());
  return true;
}

void GameQueueActionServices::OnStartAtLocation(const ScreenPresenterPtr& currentScreen) {
  curLocation_ = currentScreen ? currentScreen->ScreenId() : std::string();
  isDequeuing_ = false;
  auto it = queueActions.find(curLocation_);
  if (it == queueActions.end() || it->second->empty()) return;
  isDequeuing_ = true;
  DequeueNextFrame(it->second).Forget();
}

platform::Task<void> GameQueueActionServices::DequeueNextFrame(std::shared_ptr<ActionList> list) {
  // Taken before the wait, because the service may be destroyed during it; the list is held by the
  // coroutine's own parameter.
  std::weak_ptr<GameQueueActionServices> weak = weak_from_this();
  auto wait = platform::NextFrame(platform::FramePoint::PostLateUpdate);
  co_await wait;
  if (auto self = weak.lock()) Dequeue(list);
}

void GameQueueActionServices::Dequeue(const std::shared_ptr<ActionList>& list) {
  if (list->empty()) {
    isDequeuing_ = false;
    return;
  }
  // Execute can raise OnStart at once, which erases the action from the list; iterating over a
  // copy keeps the loop and its reference valid.
  auto snapshot = *list;
  for (const GameQueueActionPtr& action : snapshot) {
    // An action still in its delay is executing but has not left the list, so nothing else may
    // start yet.
    if (action->isExecuting()) return;
    // An action with an open dependency is passed over, not waited for, so a later one can run
    // before it.
    if (action->location() != curLocation_ || !CheckAllDependActionComplete(*action)) continue;
    std::weak_ptr<GameQueueActionServices> weak = weak_from_this();
    std::weak_ptr<ActionList> weakList = list;
    // Both handlers are attached before Execute, since an action may start and even complete
    // inside that call. They hold weak references, so a pending action keeps neither the service
    // nor the list alive.
    action->OnComplete().Add([this, weak, weakList](IGameQueueAction& done) {
      auto self = weak.lock();
      auto l = weakList.lock();
      if (!self || !l) return;
      trackUnCompleteActions.erase(done.actionId());
      std::erase_if(*l, [&](const GameQueueActionPtr& a) { return a.get() == &done; });
      Dequeue(l);
    });
    action->OnStart().Add([weakList](IGameQueueAction& started) {
      if (auto l = weakList.lock()) std::erase_if(*l, [&](const GameQueueActionPtr& a) { return a.get() == &started; });
    });
    action->Execute();
    return;
  }
}

bool GameQueueActionServices::CheckAllDependActionComplete(const IGameQueueAction& action) const {
  // Only ids that were queued and have not completed block, whatever their location; an id that
  // was never queued counts as done.
  for (const auto& id : action.dependActions())
    if (trackUnCompleteActions.contains(id)) return false;
  return true;
}

std::vector<GameQueueActionPtr> GameQueueActionServices::Waiting(const std::string& location) const {
  auto it = queueActions.find(location);
  // Returns a copy, so callers can iterate while the queue changes.
  return it == queueActions.end() ? std::vector<GameQueueActionPtr>{} : *it->second;
}

std::string GameQueueActionContext::GetCurrentLocation(const std::string& location) const {
  if (!location.empty()) return location;
  ScreenPresenterPtr current = screenManager->CurrentActiveScreen().Value();
  if (!current) throw std::logic_error("GameQueueActionContext: no active screen to queue at");
  return current->ScreenId();
}

void GameQueueActionInstaller::RegisterGameQueueActionService(platform::ContainerBuilder& builder) {
  // AsSelf is needed because the context's constructor takes the concrete service; the singleton
  // lifetime makes both work on the same queues.
  builder.Register<GameQueueActionServices>(platform::Lifetime::Singleton).AsImplementedInterfaces().AsSelf();
  builder.Register<GameQueueActionContext>(platform::Lifetime::Singleton).AsSelf();
}

void RegisterQueueTypes(platform::TypeRegistry& registry) {
  registry.Register<GameQueueActionServices>().Constructor<IScreenManager>();
  registry.Register<GameQueueActionContext>().Constructor<GameQueueActionServices, IScreenManager>();
}

}  // namespace screenflow
