/*
 * Turns signals from the bus into state changes for levels and galleries, and holds the states
 * that wait for the start and present the results. A started level leads to waiting and, on a tap,
 * to drawing; a started gallery leads to gallery mode; a request for the void state first settles
 * an unfinished level as lost. States reach the machine, and through it the manager that loads
 * levels, by a back pointer set in its constructor. The two completed states record the result and
 * give the flow screens a model whose callbacks choose what comes next.
 */
#include <algorithm>

#include "analytics/connectivity/InternetService.h"
#include "foundation/log/LogService.h"
#include "foundation/utils/Collections.h"
#include "foundation/utils/Reflection.h"
#include "gameplay/level/Level.h"
#include "gameplay/manager/GameManager.h"
#include "gameplay/screens/IGameplayScreens.h"
#include "gameplay/states/GameStates.h"
#include "platform/core/Console.h"
#include "platform/core/Time.h"
#include "playerdata/blueprints/ScaffaBlueprints.h"
#include "playerdata/controllers/ScaffaInventoryDataController.h"
#include "playerdata/controllers/ScaffaLevelDataController.h"
#include "playerdata/signals/ScaffaSignals.h"

namespace gameplay {

namespace {
std::vector<std::shared_ptr<playerdata::IState>> AsStates(const std::vector<std::shared_ptr<IGameState>>& list) {
  return {list.begin(), list.end()};
}
}  // namespace

// The base is built first and copies the list through AsStates, which is why listState can still
// be moved into states_ afterwards. The bus parameter is moved away by then, so the body
// subscribes through the base's signalBus.
GameStateMachine::GameStateMachine(std::vector<std::shared_ptr<IGameState>> listState,
                                   std::shared_ptr<foundation::ILogService> logService,
                                   std::shared_ptr<foundation::SignalBus> bus, gameplay::GameManager* gameManager,
                                   std::shared_ptr<gameplay::UserLocalData> userLocalData)
    : playerdata::StateMachine(AsStates(listState), std::move(logService), std::move(bus)),
      gameManager_(gameManager),
      userLocalData_(std::move(userLocalData)),
      states_(std::move(listState)) {
  for (auto& state : states_) state->StateMachine(this);
  signalBus->Subscribe<playerdata::LevelStartedSignal>(this, &GameStateMachine::OnLevelStarted);
  signalBus->Subscribe<GalleryStartedSignal>(this, &GameStateMachine::OnGalleryStarted);
  signalBus->Subscribe<EnterVoidStateSignal>(this, &GameStateMachine::OnEnterVoid);
}

GameStateMachine::~GameStateMachine() {
  // The subscriptions live as long as the scope; the bus may outlive this machine inside it.
  try {
    // A throw that left a destructor would end the program, so a std::exception stops here and the
    // states below are still detached.
    signalBus->Unsubscribe<playerdata::LevelStartedSignal>(this, &GameStateMachine::OnLevelStarted);
    signalBus->Unsubscribe<GalleryStartedSignal>(this, &GameStateMachine::OnGalleryStarted);
    signalBus->Unsubscribe<EnterVoidStateSignal>(this, &GameStateMachine::OnEnterVoid);
  } catch (const std::exception&) {
  }
  // The states are shared and can outlive the machine; a null pointer lets them test for that
  // instead of following a dangling one.
  for (auto& state : states_) state->StateMachine(nullptr);
}

// Starts the load without waiting for it and makes no transition itself; the machine moves on when
// LevelStartedSignal arrives.
void GameStateMachine::Initialize() {
  if (gameManager_) gameManager_->StartCurrentLevelAsync().Forget();
  if (userLocalData_) userLocalData_->IsSpecialMode = false;
}

// Level and time are stored before the transition because OnEnterVoid needs both if the level is
// abandoned. A missing manager, level or first part skips just the dot line.
void GameStateMachine::OnLevelStarted(const playerdata::LevelStartedSignal& signal) {
  startedLevel_ = signal.Level;
  startedAt_ = platform::Time::timeAsDouble();
  if (gameManager_ && gameManager_->CurrentLevel) {
    auto& parts = gameManager_->CurrentLevel->LevelParts;
    if (!parts.empty() && parts.front()) parts.front()->CreateDotLine();
  }
  TransitionTo<GameWaitingStateState>();
}

void GameStateMachine::OnGalleryStarted() { TransitionTo<GameGalleryModeState>(); }
bool GameStateMachine::IsLevelInPlay() const {
  const playerdata::IState* state = CurrentState().get();
  return dynamic_cast<const GameDrawingState*>(state) || dynamic_cast<const GamePaintingState*>(state);
}

void GameStateMachine::OnEnterVoid() {
  // Leaving a level the player started and did not finish (for a gallery, another level) is its loss;
  // a level that was finished, or never started, ends no other way than it already did.
  if (IsLevelInPlay()) {
    // The fraction is dropped: a start at 12.0 and an exit at 45.9 give 33.
    const int spent = static_cast<int>(platform::Time::timeAsDouble() - startedAt_);
    // The level data controller counts the loss in the saved record before it announces it.
    if (gameManager_ && gameManager_->LevelDataController) {
      gameManager_->LevelDataController->LoseLevel(startedLevel_, spent);
    } else {
      playerdata::LevelEndedSignal lost;
      lost.Level = startedLevel_;
      lost.Time = spent;
      signalBus->Fire(lost);
    }
  }
  // Must follow the check above: IsLevelInPlay looks at the current state and would already find
  // the void state.
  TransitionTo<GameVoidState>();
}

std::vector<platform::TypeId> GameStateMachine::DiscoverStateTypes(const platform::TypeRegistry& registry) {
  std::vector<platform::TypeId> types;
  for (const platform::TypeInfo* info :
       foundation::ReflectionExtensions::GetDerivedTypes(platform::TypeId::Of<IGameState>(), registry))
    types.push_back(info->id);
  return types;
}

// ---------------------------------------------------------------- waiting

GameWaitingStateState::GameWaitingStateState(
    std::shared_ptr<foundation::SignalBus> signalBus,
    std::shared_ptr<playerdata::ScaffaInventoryDataController> inventoryDataController,
    std::shared_ptr<IGameFlowScreens> flowScreens, std::shared_ptr<analytics::IInternetService> internetService,
    std::shared_ptr<IGameplayScreens> screens)
    : SignalBus(std::move(signalBus)),
      InventoryDataController(std::move(inventoryDataController)),
      FlowScreens(std::move(flowScreens)),
      internetService(std::move(internetService)),
      screens(std::move(screens)) {}

// The flag keeps a second Enter without an Exit from adding a second handler. The subscription has
// to come before the TapToStartSignal fired further down, or this state would miss its own signal.
void GameWaitingStateState::Enter() {
  if (!subscribed_) {
    SignalBus->Subscribe<TapToStartSignal>(this, &GameWaitingStateState::OnTapToStart);
    subscribed_ = true;
  }
  std::optional<std::string> brush;
  if (InventoryDataController) brush = InventoryDataController->GetCurrentItemSelected("Brush");
  SignalBus->Fire(ChangeBrushSignal{brush.value_or(std::string{})});
  if (FlowScreens) FlowScreens->OpenHomeScreen().Forget();
  // The nested transition: every level after the first goes straight on to tracing.
  if (!firstTime) SignalBus->Fire(TapToStartSignal{});
  CheckInternet().Forget();
}

platform::Task<void> GameWaitingStateState::CheckInternet() {
  if (!internetService || internetService->IsInternetAvailable() || !screens) co_return;
  auto opening = screens->OpenNoInternetPopup();
  co_await opening;
}

// Handles the player's tap and the one Enter fires alike. firstTime is not set again, so every
// later entry skips the wait.
void GameWaitingStateState::OnTapToStart() {
  firstTime = false;
  if (StateMachine()) StateMachine()->TransitionTo<GameDrawingState>();
}

void GameWaitingStateState::Exit() {
  if (!subscribed_) return;
  subscribed_ = false;
  SignalBus->Unsubscribe<TapToStartSignal>(this, &GameWaitingStateState::OnTapToStart);
}

// ---------------------------------------------------------------- level completed

GameLevelCompletedState::GameLevelCompletedState(
    std::shared_ptr<playerdata::ScaffaLevelDataController> levelDataController,
    std::shared_ptr<playerdata::ScaffaInventoryDataController> inventoryDataController,
    std::shared_ptr<playerdata::ScaffaLevelBlueprint> levelBlueprint, std::shared_ptr<IGameFlowScreens> flowScreens,
    std::shared_ptr<gameplay::UserLocalData> userLocalData)
    : LevelDataController(std::move(levelDataController)),
      InventoryDataController(std::move(inventoryDataController)),
      LevelBlueprint(std::move(levelBlueprint)),
      FlowScreens(std::move(flowScreens)),
      UserLocalData(std::move(userLocalData)) {}

// Searches for records with rewards, backwards from the level before the current one, then
// forwards from the current one itself. With 10 records, rewards on 5 and 10, and Level equal to
// the key, level 7 gives (5, 10) and level 5 gives (0, 5).
std::pair<int, int> GameLevelCompletedState::GetCurrentRewardSegment() {
  const int current = LevelDataController->CurrentLevel();
  const int count = static_cast<int>(LevelBlueprint->Count());
  if (count <= 0) return {0, 0};
  auto recordAt = [&](int i) -> const playerdata::ScaffaLevelRecord& {
    // Maps a zero-based index onto keys 1 to count: with 10 records, index 12 gives key 3. Adding
    // count before the second modulo keeps negatives in range, so -1 gives 10.
    return LevelBlueprint->GetDataById(((i % count) + count) % count + 1);
  };
  int previous = 0, next = 0;
  for (int i = current - 2; i >= 0; --i)
    if (const auto& r = recordAt(i); !r.Rewards.empty()) {
      previous = r.Level;
      break;
    }
  // From level 1 up this visits count records, one full round, so the search ends even when none
  // has rewards.
  for (int i = std::max(current - 1, 0); i <= current - 2 + count; ++i)
    if (const auto& r = recordAt(i); !r.Rewards.empty()) {
      next = r.Level;
      break;
    }
  return {previous, next};
}

// The level and its segment are read at the top, before PassCurrentLevel, so that the reward and
// the model describe the level just finished.
void GameLevelCompletedState::Enter() {
  const int current = LevelDataController->CurrentLevel();
  const auto [previous, next] = GetCurrentRewardSegment();
  // A reward is due only on the level that closes its segment: with (5, 10) on level 10, but not
  // on 7.
  if (previous < next && current == next) {
    const int count = static_cast<int>(LevelBlueprint->Count());
    const auto& record = LevelBlueprint->GetDataById(GameManager::RecordKeyFor(current, count));
    std::vector<std::string> candidates;
    for (const auto& id : record.Rewards) {
      auto item = InventoryDataController->GetItemData(id, playerdata::ScaffaItemData::Status::Locked);
      if (item && item->CurrentStatus != playerdata::ScaffaItemData::Status::Owned) candidates.push_back(id);
    }
    // Every reward already owned: no progress screen, the level-complete screen still follows.
    std::string picked = foundation::ListExtension::PickRandomOrDefault(candidates, std::string{});
    if (!picked.empty()) {
      auto model = std::make_shared<ProgressScreenModel>();
      model->BrushID = picked;
      FlowScreens->QueueProgressScreen(std::move(model));
    }
  }
  // Special mode covers a single finish: the flag is cleared and the current level is not passed.
  if (UserLocalData && UserLocalData->IsSpecialMode)
    UserLocalData->IsSpecialMode = false;
  else
    LevelDataController->PassCurrentLevel(0);

  auto model = std::make_shared<LevelCompleteScreenModel>();
  platform::Ref<gameplay::GameManager> manager(StateMachine() ? StateMachine()->GameManager() : nullptr);
  // The replay callback captures this copy and not the state, so it does not depend on the state
  // still existing when it runs.
  auto levels = LevelDataController;
  model->OnNextLevel = [manager] {
    if (manager) manager->StartCurrentLevelAsync().Forget();
  };
  model->OnReplayLevel = [manager, levels] {
    levels->SelectLevel(levels->CurrentLevel() - 1);
    if (manager) manager->StartCurrentLevelAsync().Forget();
  };
  // Share of the segment covered: level 7 in (5, 10) gives 2 / 5 = 0.4. Equal ends, such as (0, 0)
  // without rewards, would divide by zero and count as full.
  model->Progress =
      next == previous ? 1.f : static_cast<float>(current - previous) / static_cast<float>(next - previous);
  FlowScreens->QueueLevelCompleteScreen(std::move(model));
}

// ---------------------------------------------------------------- gallery completed

GameGalleryCompletedState::GameGalleryCompletedState(std::shared_ptr<IGameFlowScreens> flowScreens,
                                                     std::shared_ptr<gameplay::UserLocalData> userLocalData)
    : FlowScreens(std::move(flowScreens)), UserLocalData(std::move(userLocalData)) {}

// Without a machine, a manager or a gallery it logs an error, marks nothing and opens no screen.
void GameGalleryCompletedState::Enter() {
  auto* manager = StateMachine() ? StateMachine()->GameManager() : nullptr;
  if (!manager || !manager->CurrentGallery) {
    platform::Console::LogError("GameGalleryCompletedState: no gallery on the board");
    return;
  }
  const int id = manager->CurrentGallery->Id();
  UserLocalData->IdToStatus[id] = UserLocalData::GalleryStatusTypes::Done;
  auto model = std::make_shared<GalleryCompleteScreenModel>();
  model->GalleryId = id;
  // The model goes to the flow screens, which must not be kept alive by it.
  std::weak_ptr<IGameFlowScreens> screens = FlowScreens;
  model->OnNextLevel = [screens] {
    if (auto flow = screens.lock()) flow->OpenGallerySelectScreen().Forget();
  };
  FlowScreens->OpenGalleryCompleteScreen(std::move(model)).Forget();
}

}  // namespace gameplay
