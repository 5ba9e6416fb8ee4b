/*
 * Tests the cheat gestures and the level jump with hand-made input. Pointer frames with chosen
 * times and positions go straight into the detectors, which carry their counts from call to call,
 * so the order of frames in a test matters. Tap timing runs as a table over two tap counters, and
 * circles are tried both as a whole press and as a bare list of points. The level jump works on a
 * level controller whose signals are recorded from the bus.
 */
#include "featurescreens/devtools/CheatTools.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/async/MainThreadScheduler.h"
#include "platform/core/Time.h"
#include "platform/di/Container.h"
#include "platform/engine/Engine.h"
#include "tests/playerdata/support/PlayerDataTestSupport.h"
#include "tests/support/EngineFixture.h"

namespace featurescreens::testkit {
namespace {

// The first frame of a press: down marks the change, held the state, and both are true together.
PointerFrame Down(float t) {
  PointerFrame f;
  f.down = true;
  f.held = true;
  f.unscaledTime = t;
  return f;
}

struct TapCase {
  const char* name;
  // The longest gap allowed between taps, and also what selects the counter to run.
  float threshold;
  std::vector<float> taps;
  int expected;  // completions
};

class TripleTapTable : public ::testing::TestWithParam<TapCase> {};

TEST_P(TripleTapTable, CountsCompletions) {
  const TapCase& c = GetParam();
  int completions = 0;
  // An exact float comparison: a case reaches NewCreativeService only if its threshold is the same
  // float as kTapGap.
  if (c.threshold == NewCreativeService::kTapGap) {
    NewCreativeService creative;
    for (float t : c.taps) creative.OnPointerDown(t);
    completions = creative.TripleClicks;
  } else {
    TripleTapCheatDetector detector(c.threshold);
    // The detector reports a completion by returning true on the finishing tap, whereas the
    // service above keeps its own total.
    for (float t : c.taps) completions += detector.Check(Down(t)) ? 1 : 0;
  }
  EXPECT_EQ(completions, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Timings, TripleTapTable,
    ::testing::Values(TapCase{"CreativeQuick", 0.4f, {0.f, 0.3f, 0.6f}, 1},
                      TapCase{"CreativeThirdTooLate", 0.4f, {0.f, 0.3f, 0.75f}, 0},
                      TapCase{"CreativeSixQuickTapsTwice", 0.4f, {0.f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f}, 2},
                      TapCase{"CheatQuick", 0.5f, {0.f, 0.45f, 0.9f}, 1},
                      TapCase{"CheatThirdTooLate", 0.5f, {0.f, 0.45f, 0.96f}, 0},
                      TapCase{"CheatFourthStartsANewCount", 0.5f, {0.f, 0.1f, 0.2f, 0.3f}, 1},
                      TapCase{"CheatSixQuickTapsTwice", 0.5f, {0.f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f}, 2}),
    [](const ::testing::TestParamInfo<TapCase>& testInfo) { return std::string(testInfo.param.name); });

TEST(TripleTapCheatDetectorTest, AFourthTapRightAfterASuccessStartsAtOne) {
  TripleTapCheatDetector detector(0.5f);
  EXPECT_FALSE(detector.Check(Down(0.f)));
  EXPECT_FALSE(detector.Check(Down(0.1f)));
  EXPECT_TRUE(detector.Check(Down(0.2f)));
  // Only 0.1 after the finishing tap, yet it does not complete again, since a success clears the
  // count.
  EXPECT_FALSE(detector.Check(Down(0.3f)));
  EXPECT_EQ(detector.tapCount, 1);
}

/// The world points of one loop of radius r around (cx, cy), starting and ending at angle 0.
std::vector<platform::Vector2> Loop(float cx, float cy, float r, int steps = 24) {
  std::vector<platform::Vector2> pts;
  // Both ends are included, so 24 steps give 25 points, 15 degrees apart, and the last meets the
  // first.
  for (int i = 0; i <= steps; ++i) {
    const double a = 2.0 * 3.14159265358979323846 * i / steps;
    pts.push_back({cx + r * static_cast<float>(std::cos(a)), cy + r * static_cast<float>(std::sin(a))});
  }
  return pts;
}

class CircleDrawTest : public ::testing::Test {
 protected:
  /// Screen positions are world positions here.
  CircleDrawCheatDetector detector{[](platform::Vector2 p) { return std::optional<platform::Vector2>(p); }};
  // Feeds one frame per point and returns how many of them completed the gesture. With pressFirst
  // false the points continue whatever press is already open.
  int Draw(const std::vector<platform::Vector2>& pts, bool pressFirst) {
    int completions = 0;
    for (std::size_t i = 0; i < pts.size(); ++i) {
      PointerFrame f;
      f.down = pressFirst && i == 0;
      f.held = true;
      f.position = pts[i];
      completions += detector.Check(f) ? 1 : 0;
    }
    return completions;
  }
  // A frame with neither down nor held set, which ends the press.
  void Release() {
    PointerFrame f;
    f.up = true;
    detector.Check(f);
  }
};

TEST_F(CircleDrawTest, ThreeLoopsInOnePressPassTheCircleTest) {
  EXPECT_EQ(Draw(Loop(0, 0, 40), true), 0);
  EXPECT_EQ(detector.circleCount, 1);
  // Each loop starts where the last one ended, at (40, 0), so the three form one unbroken stroke.
  EXPECT_EQ(Draw(Loop(0, 0, 40), false), 0);
  EXPECT_EQ(Draw(Loop(0, 0, 40), false), 1);
  EXPECT_FALSE(detector.isDrawing);
}

TEST_F(CircleDrawTest, AReleaseBetweenLoopsResetsTheCount) {
  Draw(Loop(0, 0, 40), true);
  Draw(Loop(0, 0, 40), false);
  Release();
  // This is the third loop drawn, but the release dropped the first two, so it counts as one.
  EXPECT_EQ(Draw(Loop(0, 0, 40), true), 0);
  EXPECT_EQ(detector.circleCount, 1);
  Release();
  EXPECT_EQ(Draw(Loop(0, 0, 40), false), 0) << "nothing is drawn without a press";
}

TEST(CircleCompletionTest, ShapesThatAreNotClosedCirclesFail) {
  EXPECT_FALSE(CircleDrawCheatDetector::CheckCircleCompletion({{0, 0}, {1, 1}}));
  auto half = Loop(0, 0, 40);
  // Keeps 12 of the 25 points, ending at 165 degrees, almost opposite the start.
  half.resize(half.size() / 2);
  EXPECT_FALSE(CircleDrawCheatDetector::CheckCircleCompletion(half)) << "open ends";
  auto wobbly = Loop(0, 0, 40);
  // Moves every second inner point from radius 40 to 60. The first and last points are left alone,
  // so the ends still meet and roundness is what fails.
  for (std::size_t i = 1; i + 1 < wobbly.size(); i += 2) wobbly[i] = wobbly[i] * 1.5f;
  EXPECT_FALSE(CircleDrawCheatDetector::CheckCircleCompletion(wobbly)) << "too far from round";
  EXPECT_TRUE(CircleDrawCheatDetector::CheckCircleCompletion(Loop(10, -5, 30)));
}

class LevelJumpTest : public ::testsupport::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    UseDevTools();
    scope =
        platform::Container::CreateRoot([](platform::ContainerBuilder& b) { playerdata::testkit::DeclareSignals(b); });
    bus = scope->Resolve<foundation::SignalBus>();
    // The test keeps levelData as well, so it can read the selected level directly. The null
    // arguments are parts the jump does not need.
    levels = std::make_shared<playerdata::ScaffaLevelDataController>(nullptr, levelData, bus, nullptr);
    bus->Subscribe<playerdata::ChangeLevelCreativeSignal>(
        [this](const playerdata::ChangeLevelCreativeSignal& s) { fired.push_back(s.Level); });
  }
  void TearDown() override {
    scope->Dispose();
    EngineFixture::TearDown();
  }
  std::shared_ptr<platform::Container> scope;
  std::shared_ptr<foundation::SignalBus> bus;
  std::shared_ptr<playerdata::ScaffaUserLevelData> levelData = std::make_shared<playerdata::ScaffaUserLevelData>();
  std::shared_ptr<playerdata::ScaffaLevelDataController> levels;
  std::vector<int> fired;
};

TEST_F(LevelJumpTest, AWholeNumberSelectsTheLevelAndFiresTheSignal) {
  EXPECT_TRUE(JumpToLevel("12", *levels, *bus));
  EXPECT_EQ(levelData->CurrentLevel, 12);
  EXPECT_EQ(fired, (std::vector<int>{12}));
}

TEST_F(LevelJumpTest, TextThatDoesNotParseDoesNothing) {
  // A level other than the default guards against a failed parse that still writes something.
  levelData->CurrentLevel = 3;
  // "12abc" and "1.5" begin with a valid number, so the whole text has to parse; the last one is
  // all digits but exceeds the range of int.
  for (const char* text : {"", "twelve", "12abc", "1.5", "99999999999999"})
    EXPECT_FALSE(JumpToLevel(text, *levels, *bus)) << text;
  EXPECT_EQ(levelData->CurrentLevel, 3);
  EXPECT_TRUE(fired.empty());
}

}  // namespace
}  // namespace featurescreens::testkit
