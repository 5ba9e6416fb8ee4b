// The game's flow: the state machine and its seven states on the flow scene, driven by the scripted
// player through the pointer, with the saved data surviving a relaunch.

#include <gtest/gtest.h>

#include "playerdata/signals/ScaffaSignals.h"
#include "tests/gameplay/flow/FlowTestKit.h"

namespace gameplay {
namespace {

using testkit::FlowFixture;

// Builds a level table through the same CSV parser that real tables use. Levels listed in
// `rewarded` grant Brush_3 and the others have an empty reward cell.
std::shared_ptr<playerdata::ScaffaLevelBlueprint> TableWithRewardsOn(std::vector<int> rewarded, int count = 10) {
  auto table = std::make_shared<playerdata::ScaffaLevelBlueprint>();
  std::string csv = "Level,TemplateName,Description,Rewards,AltReward\n";
  for (int i = 1; i <= count; ++i) {
    const bool r = std::find(rewarded.begin(), rewarded.end(), i) != rewarded.end();
    // Nine template names are cycled: level 9 uses Level_9 and level 10 starts over with Level_1.
    // The last comma leaves the second reward empty.
    csv += std::to_string(i) + ",Level_" + std::to_string((i - 1) % 9 + 1) + ",x," + (r ? "Brush_3" : "") + ",\n";
  }
  table->DeserializeFromCsv(csv);
  return table;
}

// Picks the state machine's enter and exit lines out of the whole log, in the order they were
// written, so that transitions can be compared without other messages between them.
std::vector<std::string> StateLines(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  for (const auto& l : lines)
    if (l.ends_with(" State!!!")) out.push_back(l);
  return out;
}

class FlowTest : public FlowFixture {};

// ---------------------------------------------------------------- machine

TEST_F(FlowTest, TheMainSceneHoldsExactlyTheSevenConcreteStates) {
  Launch();
  std::vector<std::string> names;
  // Names come from the dynamic type of each state, so the comparison shows the concrete classes
  // and also their order.
  for (auto& s : machine->States())
    names.push_back(platform::TypeRegistry::Instance().NameOf(platform::TypeId(typeid(*s))));
  EXPECT_EQ(names,
            (std::vector<std::string>{"GameVoidState", "GameWaitingStateState", "GameDrawingState", "GamePaintingState",
                                      "GameLevelCompletedState", "GameGalleryModeState", "GameGalleryCompletedState"}));
  // A state starts transitions through this back pointer, so it must lead to the machine that
  // holds it.
  for (auto& s : machine->States()) EXPECT_EQ(s->StateMachine(), machine.get());
  // The first level waits for the tap on the home screen.
  EXPECT_TRUE(In<GameWaitingStateState>());
  EXPECT_EQ(run->flow->calls, (std::vector<std::string>{"Home"}));
  EXPECT_TRUE(gm->CurrentLevel->LevelParts.front()->DotLine);
}

TEST_F(FlowTest, TheMainScopeDeclaresTheSixGameSignals) {
  Launch();
  EXPECT_NO_THROW(bus->Fire(ChangeBrushSignal{}));
  EXPECT_NO_THROW(bus->Fire(ChangeStatusColorPickerSignal(false)));
  // The game is moved to the void state first, so that the two signals after it arrive with no
  // level being drawn or painted.
  EXPECT_NO_THROW(bus->Fire(EnterVoidStateSignal{}));
  EXPECT_TRUE(In<GameVoidState>());
  EXPECT_NO_THROW(bus->Fire(UndoSignal{}));
  EXPECT_NO_THROW(bus->Fire(TapToStartSignal{}));
  // A gallery announced with no gallery picture on the board fails its state's entry, loudly.
  EXPECT_THROW(bus->Fire(GalleryStartedSignal{}), std::runtime_error);
  // The gallery state failed while being entered, so the scope check below begins with a
  // completely new run.
  Unload();
  Reset();
  NewRun();
  Launch();
  // The game signals live in the scene's scope only; the root's bus does not know them.
  auto rootBus = rootContainer->Resolve<foundation::SignalBus>();
  // Firing a signal that a bus has not declared throws, which is what proves the separation. The
  // level-ended signal is declared at the root and goes through.
  EXPECT_THROW(rootBus->Fire(UndoSignal{}), std::exception);
  EXPECT_NO_THROW(rootBus->Fire(playerdata::LevelEndedSignal{}));
}

// ---------------------------------------------------------------- reward segment

struct SegmentCase {
  int level;
  // The reward levels that bound the segment; `previous` is 0 before the first reward.
  int previous, next;
  // (level - previous) / (next - previous): level 7 between 5 and 10 gives 2 / 5 = 0.4.
  float progress;
  bool progressScreen;
};

TEST_F(FlowTest, RewardSegmentsAndTheScreensTheyQueue) {
  // Level 17 lies past the last reward. It keeps the last segment, so its progress is 12 / 5 =
  // 2.4, above one, and still no progress screen is queued: that takes a level which is itself the
  // segment's end.
  const SegmentCase cases[] = {
      {3, 0, 5, 0.6f, false}, {5, 0, 5, 1.f, true},     {7, 5, 10, 0.4f, false},
      {10, 5, 10, 1.f, true}, {17, 5, 10, 2.4f, false},
  };
  // The table must be in place before the run is built and launched, since later changes would not
  // reach it.
  levels = TableWithRewardsOn({5, 10});
  NewRun();
  Launch();
  auto* completed = State<GameLevelCompletedState>();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    levelData->SelectLevel(c.level);
    // The segment is read before the transition, because entering the completed state moves the
    // current level on.
    EXPECT_EQ(completed->GetCurrentRewardSegment(), std::make_pair(c.previous, c.next));
    // Drops the screens of launch and of earlier cases, so that the comparison sees this case
    // alone.
    run->flow->calls.clear();
    machine->TransitionTo<GameLevelCompletedState>();
    ASSERT_FALSE(run->flow->levelComplete.empty());
    EXPECT_FLOAT_EQ(run->flow->levelComplete.back()->Progress, c.progress);
    const std::vector<std::string> expected = c.progressScreen
                                                  ? std::vector<std::string>{"Progress:Brush_3", "LevelComplete"}
                                                  : std::vector<std::string>{"LevelComplete"};
    // Brush_3 is announced at level 5 and again at level 10: showing the progress screen does not
    // by itself make the item owned.
    EXPECT_EQ(run->flow->calls, expected);
    EXPECT_EQ(levelData->CurrentLevel(), c.level + 1);
  }
}

TEST_F(FlowTest, NoRewardsGiveTheEmptySegmentAndOwnedRewardsQueueNoProgressScreen) {
  levels = TableWithRewardsOn({});
  NewRun();
  Launch();
  auto* completed = State<GameLevelCompletedState>();
  levelData->SelectLevel(4);
  EXPECT_EQ(completed->GetCurrentRewardSegment(), std::make_pair(0, 0));
  machine->TransitionTo<GameLevelCompletedState>();
  // An empty segment has width zero, so progress is reported as complete instead of being divided.
  EXPECT_FLOAT_EQ(run->flow->levelComplete.back()->Progress, 1.f);
  EXPECT_EQ(run->flow->progress.size(), 0u);

  levels = TableWithRewardsOn({5});
  Relaunch();
  // Resolved after the relaunch, because the earlier scene and its controllers are gone.
  auto inventory = scene->Resolve<playerdata::ScaffaInventoryDataController>();
  // Level 5 would normally queue the progress screen. Owning its reward beforehand is the one
  // thing that suppresses it.
  inventory->SetOwnedItemData(inventory->GetItemData("Brush_3"));
  levelData->SelectLevel(5);
  run->flow->calls.clear();
  machine->TransitionTo<GameLevelCompletedState>();
  EXPECT_EQ(run->flow->calls, std::vector<std::string>{"LevelComplete"});
}

TEST_F(FlowTest, SpecialModeKeepsTheLevelAndReplaySelectsTheLevelJustPassed) {
  Launch();
  levelData->SelectLevel(7);
  localData->IsSpecialMode = true;
  machine->TransitionTo<GameLevelCompletedState>();
  // Special mode covers a single completion: the flag is cleared on entry and the level stays at
  // 7. The second transition then counts as a normal win and moves on to 8.
  EXPECT_FALSE(localData->IsSpecialMode);
  EXPECT_EQ(levelData->CurrentLevel(), 7);
  machine->TransitionTo<GameLevelCompletedState>();
  EXPECT_EQ(levelData->CurrentLevel(), 8);
  // Calls what the replay button would call. The level has already advanced, so replay has to step
  // back to 7.
  run->flow->levelComplete.back()->OnReplayLevel();
  EXPECT_EQ(levelData->CurrentLevel(), 7);
  Frames(3);
  // Later levels may skip the waiting state, so either state shows that the level was started.
  EXPECT_TRUE(In<GameWaitingStateState>() || In<GameDrawingState>());
}

// ---------------------------------------------------------------- drawing

class DrawingTest : public FlowTest {
 protected:
  void SetUp() override {
    FlowTest::SetUp();
    Launch();
    bus->Fire(TapToStartSignal{});
    // A fatal failure in SetUp keeps the test body from running with a null drawing state.
    ASSERT_TRUE(In<GameDrawingState>());
    drawing = State<GameDrawingState>();
  }
  // Looked up on each use, because the current part changes as lines are completed or undone.
  LevelPart* Part() { return drawing->CurrentPart(); }
  void LeaveRemaining(float d) {
    auto* line = Part()->CorrectLine.get();
    line->setPercent(1 - d / line->LimitedLength());
  }
  GameDrawingState* drawing = nullptr;
};

TEST_F(DrawingTest, ReleasingNearTheEndCompletesTheLine) {
  struct Case {
    float remaining;
    bool completes, sound;
  };
  // The limit for finishing a line on release lies between 0.25 and 0.35 units. A line drawn right
  // to its end completes too, but without the praise sound, which is kept for the help given on
  // release.
  for (Case c : {Case{0.25f, true, true}, Case{0.35f, false, false}, Case{0.f, true, false}}) {
    SCOPED_TRACE(c.remaining);
    // A completed case has moved on to part 1, so each case returns to the first part and wipes
    // it.
    drawing->CurrentPartIdx(0);
    Part()->ResetDrawing();
    run->audio->played.clear();
    run->analytics->names.clear();
    LeaveRemaining(c.remaining);
    // Pressed and released without a drag, so that the remaining distance alone decides the
    // outcome.
    drawing->OnBrushDown();
    drawing->OnBrushUp();
    EXPECT_EQ(drawing->CurrentPartIdx(), c.completes ? 1 : 0);
    EXPECT_EQ(run->audio->played, c.sound ? std::vector<std::string>{"sfx_amazing"} : std::vector<std::string>{});
    EXPECT_EQ(run->analytics->Count("line_complete"), c.completes ? 1 : 0);
  }
}

TEST_F(DrawingTest, DraggingGrowsTheLineAtItsSpeedAndStopsOnceTheWrongLineIsFull) {
  const float length = Part()->CorrectLine->LimitedLength();
  // Length over speed gives seconds, and times 60 gives frames. Rounding up ensures that the line
  // is full after the loop; a length of 6 at speed 3 would take 120 frames.
  const int frames = static_cast<int>(std::ceil(length / GameDrawingState::DrawingSpeed * 60.f));
  drawing->OnBrushDown();
  for (int i = 0; i < frames; ++i) {
    Frames(1);
    drawing->OnBrushDrag();
  }
  EXPECT_GE(Part()->CorrectPercent(), 1.f);
  // Ten more seconds of dragging run past the correct end and fill the wrong line as well.
  for (int i = 0; i < 600; ++i) {
    Frames(1);
    drawing->OnBrushDrag();
  }
  // Compared exactly, because the value is held at one and must not creep above it.
  EXPECT_EQ(Part()->WrongPercent(), 1.f);
  const auto tip = brush->DrawPosition();
  Frames(1);
  drawing->OnBrushDrag();
  EXPECT_EQ(Part()->WrongPercent(), 1.f);
  // With the wrong line full, further dragging must leave the brush where it is, within a small
  // tolerance.
  EXPECT_NEAR((brush->DrawPosition() - tip).magnitude(), 0.f, 0.2f);
}

TEST_F(DrawingTest, UndoClearsTheLineThenStepsBackToTheOneBefore) {
  // Two lines are completed and a third is started, so the level needs at least three.
  ASSERT_GE(gm->CurrentLevel->LevelParts.size(), 3u);
  for (int i = 0; i < 2; ++i) {
    LeaveRemaining(0);
    drawing->OnBrushUp();
  }
  ASSERT_EQ(drawing->CurrentPartIdx(), 2);
  // A partly drawn third line separates the two meanings of undo: with something drawn it clears
  // the current line, and with nothing drawn it goes back one line and clears that.
  Part()->IncreasePercent(0.4f);
  bus->Fire(UndoSignal{});
  EXPECT_EQ(drawing->CurrentPartIdx(), 2);
  EXPECT_EQ(Part()->CorrectPercent(), 0.f);
  bus->Fire(UndoSignal{});
  EXPECT_EQ(drawing->CurrentPartIdx(), 1);
  EXPECT_EQ(Part()->CorrectPercent(), 0.f);
  // The dotted guide must be there again, since the line has to be traced anew.
  EXPECT_TRUE(Part()->DotLine);
}

TEST_F(DrawingTest, TheLastLineEntersPaintingWithTheLineCount) {
  const int count = static_cast<int>(gm->CurrentLevel->LevelParts.size());
  for (int i = 0; i < count; ++i) {
    LeaveRemaining(0);
    drawing->OnBrushUp();
  }
  EXPECT_TRUE(In<GamePaintingState>());
  ASSERT_FALSE(run->analytics->properties.empty());
  // The last analytics event carries the number of lines as an int; any other stored type would
  // make the read throw.
  EXPECT_EQ(std::get<int>(*run->analytics->properties.back().Find("line")), count);
  EXPECT_EQ(localData->IndexSortingLayer, 1);
}

// ---------------------------------------------------------------- painting

class PaintingTest : public DrawingTest {
 protected:
  // Completes all lines through the drawing state, so painting is entered by the game's own
  // transition and not forced.
  void SetUp() override {
    DrawingTest::SetUp();
    const int count = static_cast<int>(gm->CurrentLevel->LevelParts.size());
    for (int i = 0; i < count; ++i) {
      LeaveRemaining(0);
      drawing->OnBrushUp();
    }
    ASSERT_TRUE(In<GamePaintingState>());
    painting = State<GamePaintingState>();
    // The colour request reaches the screens one frame after the state is entered.
    Frames(1);
  }
  // Answers the open picker with the right colour. The asserts here end the helper and not the
  // calling test, though the failure is still recorded.
  void PickCorrect() {
    ASSERT_TRUE(Screens().picking);
    Screens().pick = painting->CurrentPart()->CorrectIndex;
    // The answer is picked up by waiting code, so frames must pass before the state holds the
    // colour.
    Frames(2);
    ASSERT_TRUE(painting->SelectedColor());
  }
  /// Strikes off required points until the fill rate is at least `rate`.
  void FillTo(float rate) {
    auto* part = painting->CurrentPart();
    // The full number of points as defined by the region, unlike the shrinking list below. It
    // gives the share of a single point.
    const auto total = static_cast<float>(part->PaintingRegion->LocalRequiredPoints.size());
    while (part->FillRate() < rate) part->RequiredPoints.pop_back();
    // The overshoot is less than one point. In a region of 10 points, asking for 0.69 ends at 0.7.
    ASSERT_LT(part->FillRate() - rate, 1.f / total + 1e-6f);
  }
  GamePaintingState* painting = nullptr;
};

TEST_F(PaintingTest, CompletionIsOfferedFromSevenTenthsFilledOnRelease) {
  PickCorrect();
  FillTo(0.69f);
  // A region with few points cannot stop between 0.69 and 0.7, and the check for no offer would
  // then be meaningless.
  if (painting->CurrentPart()->FillRate() >= 0.7f) GTEST_SKIP() << "region too small to hold 0.69";
  // The fill rate is judged on release, so changing the points is not enough to bring up the
  // offer.
  painting->OnBrushDown();
  painting->OnBrushUp();
  Frames(1);
  EXPECT_FALSE(gm->IsAskingForCompletePainting());
  FillTo(0.7f);
  painting->OnBrushDown();
  painting->OnBrushUp();
  Frames(1);
  EXPECT_TRUE(gm->IsAskingForCompletePainting());
  Screens().confirm = true;
  Frames(2);
  EXPECT_EQ(run->analytics->Count("color_complete"), 1);
  // Confirming finishes the part and moves on to the next one.
  EXPECT_EQ(painting->CurrentPartIdx(), 1);
}

TEST_F(PaintingTest, ReleasingBeforeAColourIsChosenAsksNothing) {
  painting->OnBrushDown();
  painting->OnBrushUp();
  Frames(2);
  EXPECT_FALSE(gm->IsAskingForCompletePainting());
  EXPECT_TRUE(Screens().picking);
}

TEST_F(PaintingTest, UndoWithPaintAsksTheColourAgainAndHidesTheCompleteButton) {
  PickCorrect();
  FillTo(0.8f);
  painting->OnBrushDown();
  painting->OnBrushUp();
  Frames(1);
  ASSERT_TRUE(gm->IsAskingForCompletePainting());
  // Undo has to withdraw three things together: the paint, the chosen colour and the pending offer
  // to complete.
  bus->Fire(UndoSignal{});
  Frames(2);
  EXPECT_FALSE(gm->IsAskingForCompletePainting());
  EXPECT_FALSE(painting->SelectedColor());
  EXPECT_EQ(painting->CurrentPart()->FillRate(), 0.f);
  EXPECT_TRUE(Screens().picking);
  // A late confirmation of the cancelled ask completes nothing.
  Screens().confirm = true;
  Frames(2);
  EXPECT_EQ(run->analytics->Count("color_complete"), 0);
}

TEST_F(PaintingTest, UndoWithThePickerOpenStepsBackToThePreviousPaintablePart) {
  // Undo on the first paintable part with the picker open restarts it.
  bus->Fire(UndoSignal{});
  Frames(1);
  // There is no earlier part to go back to, so the index stays at 0 and does not turn negative.
  EXPECT_EQ(painting->CurrentPartIdx(), 0);
  PickCorrect();
  FillTo(0.9f);
  painting->OnBrushDown();
  painting->OnBrushUp();
  Screens().confirm = true;
  Frames(2);
  ASSERT_EQ(painting->CurrentPartIdx(), 1);
  ASSERT_TRUE(Screens().picking);
  // The second part has no paint yet, so undo returns to the part before and wipes its finished
  // paint.
  bus->Fire(UndoSignal{});
  Frames(1);
  EXPECT_EQ(painting->CurrentPartIdx(), 0);
  EXPECT_EQ(painting->CurrentPart()->FillRate(), 0.f);
  // One press answers the newest wait only: the part being painted keeps its colour.
  Screens().pick = painting->CurrentPart()->CorrectIndex;
  Frames(2);
  // Two requests for a colour were made, for part 1 and then for part 0. The answer must land on
  // part 0, with the colour from its own list.
  EXPECT_EQ(*painting->SelectedColor(),
            painting->CurrentPart()->Colors[static_cast<std::size_t>(painting->CurrentPart()->CorrectIndex)]);
}

TEST_F(PaintingTest, UnloadingTheSceneWhileAsksArePendingResumesNothing) {
  PickCorrect();
  FillTo(0.9f);
  painting->OnBrushDown();
  painting->OnBrushUp();
  Frames(1);
  // The test needs a question still open at this point; without one, unloading would have nothing
  // to cancel.
  ASSERT_TRUE(gm->IsAskingForCompletePainting());
  Unload();
  // Answers after the scene is gone reach no state and no level.
  Screens().confirm = true;
  Screens().pick = 0;
  // A wait that survived the unload would resume within these frames and touch destroyed objects.
  EXPECT_NO_THROW(Frames(5));
}

// ---------------------------------------------------------------- whole levels

TEST_F(FlowTest, TheScriptedPlayerPlaysLevelsOneToFourAndTheSavedLevelFollows) {
  Launch();
  // A fixed seed makes the scripted play repeatable.
  auto player = Player({.seed = 7, .levels = 4});
  const int frames = PlayUntil(*player, [&] { return player->Finished(); });
  ASSERT_TRUE(player->Finished()) << player->Report().Summary();
  // About five and a half minutes at 60 frames a second: a bound against a player that gets there
  // but far too slowly.
  EXPECT_LT(frames, 20000);
  EXPECT_EQ(player->Report().levelsCompleted, 4);
  EXPECT_EQ(levelData->CurrentLevel(), 5);
  // Level 3 ends the first reward segment of the shipped table: its progress screen comes first.
  auto& calls = run->flow->calls;
  auto progress = std::find(calls.begin(), calls.end(), "Progress:Brush_3");
  ASSERT_NE(progress, calls.end());
  EXPECT_EQ(*(progress + 1), "LevelComplete");
  // Every later level skips the waiting state.
  auto lines = StateLines(LogTexts());
  auto second = std::find(lines.begin() + 1, lines.end(), "Enter GameWaitingStateState State!!!");
  ASSERT_NE(second, lines.end());
  // The two lines after the match are read next, so this makes sure they exist.
  ASSERT_LT(second + 2, lines.end());
  EXPECT_EQ(*(second + 1), "Exit GameWaitingStateState State!!!");
  // Waiting is entered and left at once, with no other transition in between: the later level
  // starts without a tap.
  EXPECT_EQ(*(second + 2), "Enter GameDrawingState State!!!");

  Relaunch();
  EXPECT_EQ(levelData->CurrentLevel(), 5);
  // rfind from position 0 is a prefix test, so the object's name may carry something after the
  // template name.
  EXPECT_EQ(gm->CurrentLevel->gameObject()->name().rfind("Level_5", 0), 0u);
}

struct MistakeCase {
  const char* name;
  AutoplayOptions options;
};

TEST_F(FlowTest, WithMistakesThePlayerStillFinishesEveryShippedLevel) {
  Launch();
  AutoplayOptions options;
  options.seed = 3;
  // The player makes all three mistakes: it lets go early, picks a wrong colour first and uses
  // undo.
  options.releaseEarly = options.wrongColorFirst = options.undoOnce = true;
  // As many levels as the table has records, so each shipped level is played once.
  options.levels = static_cast<int>(run->tables.levels->Count());
  auto player = Player(options);
  PlayUntil(
      *player, [&] { return player->Finished(); }, 60000);
  EXPECT_TRUE(player->Finished()) << player->Report().Summary();
  const auto& report = player->Report();
  EXPECT_EQ(report.levelsCompleted, options.levels);
  // Early releases and wrong colours are made exactly once per level, whereas undo may be needed
  // more often.
  EXPECT_EQ(report.earlyReleases, options.levels);
  EXPECT_EQ(report.wrongColors, options.levels);
  EXPECT_GE(report.undos, options.levels);
}

TEST_F(FlowTest, TwentyLevelsFromAFreshProfileWrapTheTableAndSave) {
  Launch();
  AutoplayOptions options;
  options.seed = 20;
  options.levels = 20;
  options.undoOnce = true;
  auto player = Player(options);
  PlayUntil(
      *player, [&] { return player->Finished(); }, 120000);
  ASSERT_TRUE(player->Finished()) << player->Report().Summary();
  // The level number keeps counting past the end of the table: 1 + 20 = 21. Wrapping applies to
  // the record that is looked up, not to the saved number.
  EXPECT_EQ(levelData->CurrentLevel(), 21);
  Relaunch();
  EXPECT_EQ(levelData->CurrentLevel(), 21);
  // Level 21 plays the table's third record again.
  const int count = static_cast<int>(run->tables.levels->Count());
  // The expected template is worked out from the record count, so the check still holds when the
  // table grows.
  EXPECT_EQ(gm->CurrentLevel->gameObject()->name().rfind(
                run->tables.levels->GetDataById(GameManager::RecordKeyFor(21, count)).TemplateName, 0),
            0u);
}

// ---------------------------------------------------------------- galleries

class GalleryTest : public FlowTest, public ::testing::WithParamInterface<int> {};

TEST_P(GalleryTest, AGalleryResumesAtItsSavedStepAndFinishesDone) {
  const int id = GetParam();
  Launch();
  // Set before the start, because the gallery reads its saved step when it opens.
  localData->GalleryProgress[id] = 2;
  // The start is not awaited here; the frames after it carry it forward.
  gm->StartGalleryAsync(id).Forget();
  Frames(3);
  ASSERT_TRUE(In<GameGalleryModeState>());
  auto* state = State<GameGalleryModeState>();
  EXPECT_EQ(state->CurrentPartIdx(), 2);
  EXPECT_EQ(localData->GalleryProgress[id], 2);
  AutoplayOptions options;
  options.seed = static_cast<std::uint32_t>(id);
  auto player = Player(options);
  PlayUntil(
      *player, [&] { return player->Finished(); }, 30000);
  ASSERT_TRUE(In<GameGalleryCompletedState>()) << player->Report().Summary();
  const int parts = static_cast<int>(gm->CurrentGallery->GalleryParts().size());
  // A finished gallery has progress equal to its number of parts, one past the last index.
  EXPECT_EQ(localData->GalleryProgress[id], parts);
  EXPECT_EQ(localData->IdToStatus[id], UserLocalData::GalleryStatusTypes::Done);
  EXPECT_EQ(run->flow->calls.back(), "GalleryComplete:" + std::to_string(id));
  Relaunch();
  // The progress is read again after a relaunch, so it must have been written to the saved data.
  EXPECT_EQ(localData->GalleryProgress[id], parts);
}

// Runs the test once for each of the gallery ids 1, 2 and 3.
INSTANTIATE_TEST_SUITE_P(Shipped, GalleryTest, ::testing::Values(1, 2, 3));

// ---------------------------------------------------------------- bad flow

// Leaving for a gallery loses only a level the player started and did not finish: one loss, counted in the
// saved record before it is announced. Coming back from the gallery, starting the level anew or a won
// level counts none.
TEST_F(FlowTest, LeavingForAGalleryReportsALossOnlyForALevelInPlay) {
  // How far the level has got when the player leaves for the gallery.
  enum class Before { Waiting, Tracing, Painting, Finished };
  struct Case {
    Before before;
    // Levels expected to be reported as lost; empty where leaving costs nothing.
    std::vector<int> lost;
  };
  for (const Case& c : std::vector<Case>{
           {Before::Waiting, {}}, {Before::Tracing, {1}}, {Before::Painting, {1}}, {Before::Finished, {}}}) {
    SCOPED_TRACE(static_cast<int>(c.before));
    // Empty preferences put each case back at level 1 with no losses on record.
    preferences = std::make_shared<platform::InMemoryPreferenceStore>();
    Relaunch();
    std::vector<playerdata::LevelEndedSignal> ends;
    std::vector<int> countsAnnounced;
    // Taken from the root container after the relaunch, since the relaunch replaced the old one.
    auto rootBus = rootContainer->Resolve<foundation::SignalBus>();
    auto token = rootBus->Subscribe<playerdata::LevelEndedSignal>([&](const playerdata::LevelEndedSignal& s) {
      ends.push_back(s);
      // Reads the count at the very moment of the announcement. A value of 1 shows that the loss
      // was recorded first.
      if (!s.IsWin && s.Level > 0) countsAnnounced.push_back(levelData->GetLevelData(s.Level)->LoseCount);
    });
    if (c.before == Before::Tracing || c.before == Before::Painting) {
      bus->Fire(TapToStartSignal{});
      // Two seconds of play, so that the time reported with the loss is at least one whole second.
      Frames(120);
      ASSERT_TRUE(In<GameDrawingState>());
      auto* drawing = State<GameDrawingState>();
      // Does nothing in the tracing case. For painting it completes line after line until the
      // state changes, and the guard ends the loop if that never happens.
      for (int guard = 0; c.before == Before::Painting && guard < 100 && In<GameDrawingState>(); ++guard) {
        drawing->CurrentPart()->CorrectLine->setPercent(1);
        drawing->OnBrushUp();
      }
      ASSERT_TRUE(c.before == Before::Tracing || In<GamePaintingState>());
    } else if (c.before == Before::Finished) {
      auto player = Player({.seed = 1, .levels = 1});
      PlayUntil(*player, [&] { return player->Finished(); });
      ASSERT_TRUE(player->Finished());
    }
    gm->StartGalleryAsync(1).Forget();
    // Three frames let the gallery start get through before the state is checked.
    Frames(3);
    EXPECT_TRUE(In<GameGalleryModeState>());
    gm->StartCurrentLevelAsync().Forget();  // back from the gallery: no level was in play
    Frames(3);
    std::vector<int> lost;
    for (const auto& e : ends)
      if (!e.IsWin && e.Level > 0) {
        lost.push_back(e.Level);
        EXPECT_GE(e.Time, 1) << "the time spent on the level, in whole seconds";
      }
    EXPECT_EQ(lost, c.lost);
    // The handler writes to variables of this loop pass, so it must be removed before they go out
    // of scope.
    rootBus->Unsubscribe<playerdata::LevelEndedSignal>(token);
    const int losses = static_cast<int>(c.lost.size());
    EXPECT_EQ(countsAnnounced, c.lost.empty() ? std::vector<int>{} : std::vector<int>{1});
    EXPECT_EQ(levelData->GetLevelData(1)->LoseCount, losses);
    Relaunch();
    EXPECT_EQ(levelData->GetLevelData(1)->LoseCount, losses) << "the count is saved";
    // After a won level 1 the current level is already 2, so this catches a loss wrongly charged
    // to the level that had not begun.
    EXPECT_EQ(levelData->GetLevelData(2)->LoseCount, 0);
  }
}

TEST_F(FlowTest, AGalleryScreenThatNeverOpensLeavesTheGameResponsive) {
  Launch();
  // Set before the gallery starts, so its screen request stays open for good.
  run->flow->neverAnswer = true;
  gm->StartGalleryAsync(1).Forget();
  Frames(30);
  EXPECT_TRUE(In<GameGalleryModeState>());
  // Uses count because the index operator would itself create the entry that must not exist.
  EXPECT_EQ(localData->GalleryProgress.count(1), 0u);  // painting never started
  // The player can still leave for a level.
  gm->StartCurrentLevelAsync().Forget();
  Frames(3);
  EXPECT_TRUE(In<GameWaitingStateState>() || In<GameDrawingState>());
}

TEST_F(FlowTest, ALevelTemplateThatFailsToLoadMidRunIsLoggedAndLosesNoProgress) {
  // The second record names a template that does not exist, between two that do. Level 1 can thus
  // be won and level 3 reached afterwards.
  levels = std::make_shared<playerdata::ScaffaLevelBlueprint>();
  levels->DeserializeFromCsv(
      "Level,TemplateName,Description,Rewards,AltReward\n1,Level_1,a,,\n2,Level_Missing,b,,\n3,Level_3,c,,\n");
  NewRun();
  Launch();
  auto player = Player({.seed = 1, .levels = 1});
  PlayUntil(*player, [&] { return player->Finished(); });
  ASSERT_TRUE(player->Finished());
  // Calls what the next button on the completed screen would call, which starts the load that
  // fails.
  run->flow->levelComplete.back()->OnNextLevel();
  Frames(5);
  EXPECT_TRUE(In<GameVoidState>());
  // The loading flag must be cleared on failure too, or the game would appear to be loading for
  // ever.
  EXPECT_FALSE(gm->IsLoadingLevel);
  EXPECT_EQ(levelData->CurrentLevel(), 2);
  Relaunch();
  // A relaunch meets the same failing level at start and must still come up with the progress
  // intact.
  EXPECT_EQ(levelData->CurrentLevel(), 2);
  // The next level is reachable from a level selection.
  levelData->SelectLevel(3);
  gm->StartCurrentLevelAsync().Forget();
  Frames(3);
  EXPECT_TRUE(In<GameWaitingStateState>());
}

TEST_F(FlowTest, AnAppPauseDuringAStrokeKeepsTheGameAndItsProgress) {
  Launch();
  auto player = Player({.seed = 2, .levels = 1});
  PlayUntil(*player, [&] {
    // The part is tested for null first, because the condition runs on every frame and the state
    // may have none yet.
    return In<GameDrawingState>() && State<GameDrawingState>()->CurrentPart() &&
           State<GameDrawingState>()->CurrentPart()->CorrectPercent() > 0.3f;
  });
  const float before = State<GameDrawingState>()->CurrentPart()->CorrectPercent();
  // Paused: no frames run, the pointer is lost (cancelled), the data is written back.
  platform::PointerEvent cancel;
  cancel.phase = platform::PointerPhase::Cancel;
  // The event is queued, not handled at once; the single frame below delivers it.
  platform::InputEvents::Instance().Enqueue(cancel);
  (void)rootContainer->Resolve<foundation::IHandleUserDataServices>()->SaveAll();
  Frames(1);
  // A cancelled pointer may end the stroke, but what was drawn so far must remain.
  EXPECT_GE(State<GameDrawingState>()->CurrentPart()->CorrectPercent(), before);
  // The same player carries on, so it must recover from a pointer that was lost in mid-stroke.
  PlayUntil(*player, [&] { return player->Finished(); });
  EXPECT_TRUE(player->Finished()) << player->Report().Summary();
  EXPECT_EQ(levelData->CurrentLevel(), 2);
}

}  // namespace
}  // namespace gameplay
