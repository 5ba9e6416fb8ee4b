/*
 * Drives a state machine through real transitions and compares what happened, in order, with an
 * expected journal. The probe states write their Enter and Exit calls into the same journal that
 * the fixture's signal subscribers write to, so one list shows how calls and signals interleave.
 * Log lines are gathered apart, in a recording log. The fixture builds the container scope first,
 * takes the bus from it, subscribes, and then hands the states, log and bus to the machine.
 */
#include "playerdata/statemachine/StateMachine.h"

#include <gtest/gtest.h>

#include <functional>

#include "tests/playerdata/support/PlayerDataTestSupport.h"

namespace playerdata {
namespace {

using testkit::RecordingLog;

/// Every call and signal, in order, as one journal.
struct Journal {
  std::vector<std::string> entries;
};

// Writes the journal entry before running its hook or throwing, so a nested transition's entries
// follow its own and a failed exit still leaves a trace. The journal is held by raw pointer and
// must outlive the state.
class ProbeState : public IState {
 public:
  explicit ProbeState(Journal& journal, std::string name) : journal_(&journal), name_(std::move(name)) {}
  void Enter() override {
    journal_->entries.push_back("enter " + name_);
    if (onEnter) onEnter();
  }
  void Exit() override {
    journal_->entries.push_back("exit " + name_);
    if (throwOnExit) throw std::runtime_error("exit failed");
  }
  // Empty by default and then skipped; a test sets it to act from inside Enter().
  std::function<void()> onEnter;
  bool throwOnExit = false;

 protected:
  Journal* journal_;
  std::string name_;
};

class GameWaitingState : public ProbeState {
 public:
  using ProbeState::ProbeState;
};
// The one probe that is also tickable, which lets a test tell a tick that reached it from one that
// was dropped.
class GameDrawingState : public ProbeState, public foundation::ITickable {
 public:
  using ProbeState::ProbeState;
  void Tick() override { ++ticks; }
  int ticks = 0;
};
// No machine here is given an instance, so asking for this type exercises the path where no state
// matches.
class UnlistedState : public ProbeState {
 public:
  using ProbeState::ProbeState;
};

class TestMachine : public StateMachine {
 public:
  TestMachine(std::vector<std::shared_ptr<IState>> states, std::shared_ptr<foundation::ILogService> log,
              std::shared_ptr<foundation::SignalBus> bus)
      : StateMachine(std::move(states), std::move(log), std::move(bus)) {}
};

/// Never registered: the log lines still show its simple class name.
class GameCompleteState : public ProbeState {
 public:
  using ProbeState::ProbeState;
};

// Leaves out UnlistedState and GameCompleteState; the last test relies on the latter being absent
// from the registry.
void RegisterStates(platform::TypeRegistry& r) {
  r.Register<GameWaitingState>("GameWaitingState").Namespace("tests").Interface<IState>();
  r.Register<GameDrawingState>("GameDrawingState").Namespace("tests").Interface<IState>();
}

class StateMachineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testkit::RegisterModules();
    platform::TypeRegistry::Instance().RegisterModule("statemachine-tests", RegisterStates);
    scope = platform::Container::CreateRoot(testkit::DeclareSignals);
    bus = scope->Resolve<foundation::SignalBus>();
    // The handlers look up names only when a signal fires, so subscribing before the two states
    // exist is fine as long as no transition runs earlier.
    bus->Subscribe<OnStateExitSignal>(
        [this](const OnStateExitSignal& s) { journal.entries.push_back("exit signal " + Name(s.State.get())); });
    bus->Subscribe<OnStateEnterSignal>(
        [this](const OnStateEnterSignal& s) { journal.entries.push_back("enter signal " + Name(s.State.get())); });
    waiting = std::make_shared<GameWaitingState>(journal, "waiting");
    drawing = std::make_shared<GameDrawingState>(journal, "drawing");
    log = std::make_shared<RecordingLog>();
    machine = std::make_unique<TestMachine>(std::vector<std::shared_ptr<IState>>{waiting, drawing}, log, bus);
  }
  void TearDown() override { scope->Dispose(); }

  // Compares by identity, not by type: a state other than the fixture's two, or null, gives "?".
  std::string Name(const IState* s) const {
    return s == waiting.get() ? "waiting" : s == drawing.get() ? "drawing" : "?";
  }

  // Declared first so that it is destroyed last, after the states that point to it.
  Journal journal;
  std::shared_ptr<platform::Container> scope;
  std::shared_ptr<foundation::SignalBus> bus;
  std::shared_ptr<GameWaitingState> waiting;
  std::shared_ptr<GameDrawingState> drawing;
  std::shared_ptr<RecordingLog> log;
  std::unique_ptr<TestMachine> machine;
};

TEST_F(StateMachineTest, TransitionsExitThenEnterWithSignalsAndLines) {
  struct Step {
    std::function<void(TestMachine&)> request;
    std::vector<std::string> journal;
    std::vector<std::string> lines;
  };
  // The steps share one machine and build on each other: the second exits the state the first
  // entered, so reordering them changes the expected entries.
  const Step steps[] = {
      // The first transition has nothing to exit; the enter signal comes before Enter().
      {[](TestMachine& m) { m.TransitionTo<GameWaitingState>(); },
       {"enter signal waiting", "enter waiting"},
       {"Enter GameWaitingState State!!!"}},
      {[](TestMachine& m) { m.TransitionTo<GameDrawingState>(); },
       {"exit waiting", "exit signal waiting", "enter signal drawing", "enter drawing"},
       {"Exit GameWaitingState State!!!", "Enter GameDrawingState State!!!"}},
      // Re-entering the current state runs in full on the same object.
      {[](TestMachine& m) { m.TransitionTo(platform::TypeId::Of<GameDrawingState>()); },
       {"exit drawing", "exit signal drawing", "enter signal drawing", "enter drawing"},
       {"Exit GameDrawingState State!!!", "Enter GameDrawingState State!!!"}},
      // A type with no state is ignored: nothing happens, nothing is logged.
      {[](TestMachine& m) { m.TransitionTo<UnlistedState>(); }, {}, {}},
  };
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    // Clearing both records leaves each step to be compared with its own output alone, while the
    // machine keeps its current state.
    journal.entries.clear();
    log->lines.clear();
    steps[i].request(*machine);
    EXPECT_EQ(journal.entries, steps[i].journal) << "step " << i;
    EXPECT_EQ(log->Texts(), steps[i].lines) << "step " << i;
    for (const auto& [level, text] : log->lines) EXPECT_EQ(level, foundation::LogLevel::LOG);
  }
  EXPECT_EQ(machine->CurrentState(), drawing);
}

TEST_F(StateMachineTest, TickReachesOnlyTheCurrentTickableState) {
  machine->Tick();  // no state yet
  machine->TransitionTo<GameDrawingState>();
  machine->Tick();
  machine->Tick();
  EXPECT_EQ(drawing->ticks, 2);
  machine->TransitionTo<GameWaitingState>();
  machine->Tick();  // the waiting state is not tickable
  EXPECT_EQ(drawing->ticks, 2);
}

// The hook asks for drawing while waiting is still being entered. The inner transition runs at
// once and in full, exiting waiting, and the outer one must not put waiting back as current when
// it returns.
TEST_F(StateMachineTest, TransitionFromEnterNestsAndTheNewerStateWins) {
  waiting->onEnter = [this] { machine->TransitionTo<GameDrawingState>(); };
  machine->TransitionTo<GameWaitingState>();
  EXPECT_EQ(machine->CurrentState(), drawing);
  EXPECT_EQ(journal.entries,
            (std::vector<std::string>{"enter signal waiting", "enter waiting", "exit waiting", "exit signal waiting",
                                      "enter signal drawing", "enter drawing"}));
}

TEST_F(StateMachineTest, ThrowingExitKeepsTheOldStateAndFiresNothing) {
  machine->TransitionTo<GameWaitingState>();
  waiting->throwOnExit = true;
  // Drops the entries of the first transition, so the final check sees only the failed one.
  journal.entries.clear();
  EXPECT_THROW(machine->TransitionTo<GameDrawingState>(), std::runtime_error);
  EXPECT_EQ(machine->CurrentState(), waiting);
  // The probe journals its exit before throwing, hence one entry; the exit signal and everything
  // about drawing are absent.
  EXPECT_EQ(journal.entries, (std::vector<std::string>{"exit waiting"}));
}

TEST_F(StateMachineTest, TwoStatesOfOneTypeAreRefused) {
  auto other = std::make_shared<GameWaitingState>(journal, "other");
  // The two objects differ but share a class, and states are requested by type, so the constructor
  // throws before any transition.
  EXPECT_THROW(TestMachine({waiting, other}, log, bus), std::invalid_argument);
}

TEST_F(StateMachineTest, StateSignalsAreUndeclaredWithoutTheInstaller) {
  // This scope has a working bus but skips the call that declares the state signals, unlike the
  // fixture's scope.
  auto bare = platform::Container::CreateRoot([](platform::ContainerBuilder& b) {
    b.Register<foundation::ContainerWrapper>(platform::Lifetime::Singleton).As<foundation::IDependencyContainer>();
    foundation::SignalBusInstaller::RegisterSignalBus(b);
  });
  TestMachine m({waiting}, log, bare->Resolve<foundation::SignalBus>());
  // With nothing to exit, the first signal fired is the enter signal, so that is the one that
  // throws.
  EXPECT_THROW(m.TransitionTo<GameWaitingState>(), foundation::SignalNotDeclaredError);
  bare->Dispose();
}

TEST_F(StateMachineTest, UnregisteredStateClassesAreLoggedByTheirSimpleName) {
  auto complete = std::make_shared<GameCompleteState>(journal, "complete");
  TestMachine m({waiting, complete}, log, bus);
  m.TransitionTo<GameCompleteState>();
  m.TransitionTo<GameWaitingState>();
  // Two transitions give three lines, because the first had no state to exit.
  EXPECT_EQ(log->Texts(),
            (std::vector<std::string>{"Enter GameCompleteState State!!!", "Exit GameCompleteState State!!!",
                                      "Enter GameWaitingState State!!!"}));
}

}  // namespace
}  // namespace playerdata
