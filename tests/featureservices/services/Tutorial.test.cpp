/*
 * Runs the tutorial step system on a small CSV table and a real signal bus, with a recorder in
 * place of the drawn highlight. A test fires a screen, trigger or action signal; the listener and
 * the system react to it, the step controller calls the recorder, and finished steps land in the
 * saved data. The assertions then compare the active step, the recorded calls and the finished
 * list. Build has to run first in each fixture test, because it fills the table and creates the
 * objects that subscribe to the bus.
 */
#include <gtest/gtest.h>

#include "featureservices/tutorial/ScaffaFTUE.h"
#include "platform/engine/GameObject.h"
#include "screenflow/screens/ScreenPresenter.h"
#include "tests/featureservices/support/ServicesWorld.h"
#include "tests/support/FakeScreenPresenter.h"

namespace featureservices::testkit {
namespace {

using namespace featureservices::tutorial;

// Writes each call down as a short string, so that one vector comparison checks the calls, their
// arguments and their order together.
class RecordingHighlight : public ITutorialHighlight {
 public:
  // The body awaits nothing, so a test can read the recorded calls straight after Fire, without
  // running frames.
  platform::Task<void> SetHighlight(const std::string& path, bool clickable,
                                    std::function<void()> onButtonDown) override {
    calls.push_back("set:" + path + (clickable ? ":click" : ":button"));
    // Kept so that a test can play the player's click by calling it.
    click = std::move(onButtonDown);
    co_return;
  }
  void ConfigHand(TypeConfigHand, platform::Vector2, float radius, const std::string& anchor,
                  platform::Vector3) override {
    // Records the anchor and the radius cut to a whole number, "hand:Left:120" for step A; the
    // mode, size and rotation are dropped.
    calls.push_back("hand:" + anchor + ":" + std::to_string(static_cast<int>(radius)));
  }
  void TurnOffHighlight() override { calls.push_back("off"); }
  std::vector<std::string> calls;
  std::function<void()> click;
};

// Gives a fixed answer and keeps the data it was asked about, which shows that the table's
// ConditionDetail reaches the condition unchanged.
class Condition : public IFtueCondition {
 public:
  Condition(std::string id, bool pass) : id_(std::move(id)), pass_(pass) {}
  std::string Id() const override { return id_; }
  bool IsPassedCondition(const std::string& data) override {
    seen.push_back(data);
    return pass_;
  }
  std::vector<std::string> seen;

 private:
  std::string id_;
  bool pass_;
};

class HomeScreenPresenter : public testsupport::FakeScreenPresenter {
 public:
  HomeScreenPresenter() : FakeScreenPresenter("home") {}
};
// Exists to be shown in place of its base: step A's ScreenLocation names the base, and the match
// must be on the exact type.
class SpecialHomeScreenPresenter : public HomeScreenPresenter {};

// A starts from a screen and B needs A finished. C has A and B as previous steps and D as its
// next; D asks the condition "Level" with detail "3". E repeats A's screen in lower case. Quoted
// fields keep their commas, so "A,B" is one field, and doubled quotes inside a field stand for
// single ones.
constexpr const char* kTable =
    "Id,EnableTrigger,NextStepId,PreviousSteps,ScreenLocation,RequireTriggerComplete,RequireCondition,HighLightPath,"
    "ButtonCanClick,Radius,HandAnchor,HandRotation,HandSizeDelta\n"
    "A,true,,,HomeScreenPresenter,,,RootUICanvas|Play,true,120,Left,0|0|0,100|100\n"
    "B,false,,,,A,,,false,0,,0|0|0,0|0\n"
    "C,false,D,\"A,B\",,,,,false,0,,0|0|0,0|0\n"
    "D,false,,,,,\"[{\"\"RequireId\"\":\"\"Level\"\",\"\"ConditionDetail\"\":\"\"3\"\"}]\",,false,0,,0|0|0,0|0\n"
    "E,true,,,homescreenpresenter,,,,false,0,,0|0|0,0|0\n";

class TutorialTest : public ServicesFixture {
 protected:
  static void SetUpTestSuite() {
    ServicesFixture::SetUpTestSuite();
    platform::TypeRegistry::Instance().RegisterModule("tests.featureservices.tutorial", [](platform::TypeRegistry& r) {
      r.Register<HomeScreenPresenter>("HomeScreenPresenter").Namespace("tests");
      r.Register<SpecialHomeScreenPresenter>("SpecialHomeScreenPresenter")
          .Namespace("tests")
          .Base<HomeScreenPresenter>();
    });
  }
  // Called by the test and not by SetUp, since the condition's answer must be known when the
  // system is constructed. The world comes before the objects that take its bus.
  void Build(bool levelPasses = true) {
    table->DeserializeFromCsv(kTable);
    world = std::make_unique<ServicesWorld>([](platform::ContainerBuilder& b) {
      foundation::SignalBusInstaller::DeclareSignal<screenflow::ScreenShowSignal>(b);
    });
    data = std::make_shared<ScaffaFTUEDataController>(saved, table);
    controller = std::make_shared<ScaffaFTUEController>(highlight, table, world->bus);
    level = std::make_shared<Condition>("Level", levelPasses);
    system = std::make_shared<ScaffaFTUESystem>(world->bus, data, table, controller,
                                                std::vector<std::shared_ptr<IFtueCondition>>{level});
    system->Initialize();
    listen = std::make_shared<FTUEListenScreenShow>(world->bus, table);
    listen->Initialize();
  }
  // The listener and the system go before the world whose bus they were given.
  void TearDown() override {
    listen.reset();
    system.reset();
    world.reset();
    ServicesFixture::TearDown();
  }
  void Trigger(const std::string& id) { world->bus->Fire(playerdata::FTUETriggerSignal{id}); }
  void DoAction(const std::string& id) { world->bus->Fire(playerdata::FTUEDoActionSignal{id}); }

  std::shared_ptr<playerdata::ScaffaFTUEBlueprint> table = std::make_shared<playerdata::ScaffaFTUEBlueprint>();
  std::shared_ptr<playerdata::ScaffaFTUEData> saved = std::make_shared<playerdata::ScaffaFTUEData>();
  std::shared_ptr<RecordingHighlight> highlight = std::make_shared<RecordingHighlight>();
  std::unique_ptr<ServicesWorld> world;
  std::shared_ptr<ScaffaFTUEDataController> data;
  std::shared_ptr<ScaffaFTUEController> controller;
  std::shared_ptr<Condition> level;
  std::shared_ptr<ScaffaFTUESystem> system;
  std::shared_ptr<FTUEListenScreenShow> listen;
};

TEST_F(TutorialTest, AScreenShowStartsItsStepWithTheHighlightAndTheClickFinishesIt) {
  Build();
  // The subclass is shown first, while no step runs; after A had started, an ignored signal would
  // prove nothing.
  world->bus->Fire(screenflow::ScreenShowSignal{std::make_shared<SpecialHomeScreenPresenter>()});
  EXPECT_FALSE(controller->ThereIsFTUEActive()) << "a subclass does not match";
  world->bus->Fire(screenflow::ScreenShowSignal{std::make_shared<HomeScreenPresenter>()});
  EXPECT_EQ(controller->CurrentActiveStepId(), "A");
  EXPECT_EQ(highlight->calls, (std::vector<std::string>{"set:RootUICanvas|Play:click", "hand:Left:120"}));
  ASSERT_TRUE(highlight->click);
  highlight->click();
  EXPECT_FALSE(controller->ThereIsFTUEActive());
  EXPECT_EQ(saved->FinishedStep, (std::vector<std::string>{"A"}));
  EXPECT_EQ(highlight->calls.back(), "off");
}

TEST_F(TutorialTest, RequiredStepsGateAStepAndATriggerWhileOneRunsIsIgnored) {
  Build();
  auto* shown = platform::GameObject::Create("ShownDuringB");
  system->StepIdToEnableObjects()["B"].insert(platform::Ref<platform::GameObject>(shown));
  Trigger("B");
  EXPECT_FALSE(controller->ThereIsFTUEActive());
  EXPECT_FALSE(shown->activeSelf()) << "not startable and not finished: switched off";
  Trigger("A");
  // Switched back on by hand, so that the next trigger would be seen if it touched the set again.
  shown->SetActive(true);
  Trigger("B");
  EXPECT_EQ(controller->CurrentActiveStepId(), "A");
  EXPECT_TRUE(shown->activeSelf()) << "a trigger while a step runs leaves its enable set alone";
  DoAction("A");
  Trigger("B");
  EXPECT_EQ(controller->CurrentActiveStepId(), "B");
}

TEST_F(TutorialTest, FinishingMarksPreviousStepsDepthFirstAndChainsTheNextStep) {
  Build();
  // C was never triggered: the action signal finishes a step that is not running. C is recorded
  // first, then its previous steps A and B in the table's order, and then D starts.
  DoAction("C");
  EXPECT_EQ(saved->FinishedStep, (std::vector<std::string>{"C", "A", "B"}));
  EXPECT_EQ(controller->CurrentActiveStepId(), "D") << "the next step starts in the same call";
  EXPECT_EQ(level->seen, (std::vector<std::string>{"3"}));
  EXPECT_TRUE(highlight->calls.empty()) << "a step without a highlight path shows none";
  DoAction("D");
  EXPECT_FALSE(controller->ThereIsFTUEActive());
}

TEST_F(TutorialTest, AFailingConditionKeepsTheNextStepFromStarting) {
  Build(false);
  // C's action leads on to D as before, but now "Level" refuses, so no step is left running.
  DoAction("C");
  EXPECT_FALSE(controller->ThereIsFTUEActive());
}

TEST_F(TutorialTest, TwoConditionsWithOneIdFailConstruction) {
  Build();
  // Build is needed just for valid arguments; the shared id "X" is what makes the constructor
  // throw.
  EXPECT_THROW(ScaffaFTUESystem(world->bus, data, table, controller,
                                {std::make_shared<Condition>("X", true), std::make_shared<Condition>("X", true)}),
               std::invalid_argument);
}

TEST(HandAnchorTest, AnglesByExactName) {
  // Each name is 45 degrees further on from Bottom, so BottomRight, the seventh, is at -315. Names
  // are compared exactly: "left" and the unknown "Center" both fall back to 0.
  const std::vector<std::pair<std::string, float>> cases{
      {"Bottom", 0.f},      {"BottomLeft", -45.f}, {"Left", -90.f},         {"TopLeft", -135.f}, {"Top", -180.f},
      {"TopRight", -225.f}, {"Right", -270.f},     {"BottomRight", -315.f}, {"left", 0.f},       {"Center", 0.f}};
  for (const auto& [anchor, angle] : cases) EXPECT_EQ(HandAnchorAngle(anchor), angle) << anchor;
}

}  // namespace
}  // namespace featureservices::testkit
