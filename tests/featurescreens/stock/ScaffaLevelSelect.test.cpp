/*
 * Tests the level grid and the tap-to-play home screen over a table of twenty levels. The grid
 * tests select a current level, open the screen and look at the scroll position or at single
 * cells; two of them bind altered level records to a cell by hand to reach states a fresh save
 * does not have. Levels count from 1 and grid indexes from 0, so level 5 is index 4.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "featurescreens/stock/ScaffaEndGameScreens.h"
#include "featurescreens/stock/ScaffaStockScreens.h"
#include "playerdata/controllers/ScaffaLevelDataController.h"
#include "tests/featurescreens/support/StockWorld.h"

namespace featurescreens::testkit {
namespace {

using LevelStatus = playerdata::LevelData::Status;

/// Twenty levels in the table.
class LevelSelect : public StockWorld {
 protected:
  // The table is replaced before the base SetUp runs, so that the world is built over these twenty
  // levels. The trailing commas in a row leave both reward columns empty.
  void SetUp() override {
    std::ostringstream csv;
    csv << "Level,TemplateName,Description,Rewards,AltReward\n";
    for (int i = 1; i <= 20; ++i) csv << i << ",Level_" << i << ",Level " << i << ",,\n";
    tables.levels = std::make_shared<playerdata::ScaffaLevelBlueprint>();
    tables.levels->DeserializeFromCsv(csv.str());
    StockWorld::SetUp();
  }
  // Null when the index has no visible cell, so callers must check before using it.
  ScaffaLevelItemView* CellOf(ScaffaLevelGridAdapter& grid, int index) {
    auto* holder = grid.GetItemViewsHolderIfVisible(index);
    return holder ? holder->Root()->GetComponentInChildren<ScaffaLevelItemView>(true) : nullptr;
  }
};

TEST_F(LevelSelect, CurrentLevelFiveScrollsTheSixthCellToTheTopAndShowsNow) {
  data->Levels()->SelectLevel(5);
  auto screen = Open<ScaffaLevelSelectScreenPresenter>();
  auto* grid = screen->View()->LevelGridAdapter.get();
  EXPECT_EQ(grid->GetItemsCount(), 20);
  EXPECT_TRUE(grid->IsSmoothScrolling());
  Seconds(0.5f);
  EXPECT_TRUE(grid->IsSmoothScrolling()) << "a one-second scroll";
  Seconds(0.6f);
  EXPECT_FALSE(grid->IsSmoothScrolling());
  // The scroll aims at index 5, one past the current level, but cannot go beyond the content
  // length minus the viewport length. The smaller of the two is therefore the expected offset.
  EXPECT_NEAR(grid->ScrollOffset(), std::min(grid->ItemOffset(5), grid->ContentLength() - grid->ViewportLength()),
              0.5f);
  for (int index : {4, 5}) {
    auto* cell = CellOf(*grid, index);
    if (!cell) continue;  // scrolled past
    EXPECT_EQ(cell->LevelText->text, std::to_string(index + 1));
    // Index 4 is level 5, the current one; index 5 is the level after it and still locked.
    EXPECT_EQ(cell->BackgroundSprite(), index == 4 ? "Level_Now" : "Level_Locked");
    EXPECT_TRUE(cell->BackgroundImage->sprite) << "the address is resolved to its sprite";
  }
  auto level5 = screen->View()->LevelGridAdapter->GetPresenterAtIndex(4);
  EXPECT_EQ(level5->View()->BackgroundSprite(), "Level_Now");
  EXPECT_FALSE(level5->View()->LevelButton->interactable()) << "the current level is locked until passed";
}

TEST_F(LevelSelect, CellsByStatusAndStars) {
  struct Case {
    LevelStatus status;
    int storedStars;
    const char* sprite;
    bool clickable;
    int starsShown;
  };
  // clang-format off
  const Case cases[] = {
      {LevelStatus::Locked,  0, "Level_Locked",  false, 0},
      {LevelStatus::Passed,  2, "Level_Passed",  true,  2},
      {LevelStatus::Skipped, 2, "Level_Skipped", true,  0},
  };
  // clang-format on
  data->Levels()->SelectLevel(12);
  // Level 12 is current, so level 3, used below, is judged by its own status and not drawn as the
  // current level.
  auto screen = Open<ScaffaLevelSelectScreenPresenter>();
  // Whichever cell is visible first will do, because it is bound again to level 3 for each case.
  auto cellPresenter = screen->View()->LevelGridAdapter->GetPresenterAtIndex(
      screen->View()->LevelGridAdapter->VisibleItems().front()->ItemIndex());
  auto* view = dynamic_cast<ScaffaLevelItemWithStarView*>(cellPresenter->View());
  ASSERT_TRUE(view);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sprite);
    auto record = data->Levels()->GetLevelData(3);
    record->LevelStatus = c.status;
    record->StarCount = c.storedStars;
    // The bind also writes back to the record: a skipped level stored with 2 stars shows none and
    // is left with a count of 0, while a passed one keeps its 2.
    cellPresenter->BindData(record);
    EXPECT_EQ(view->BackgroundSprite(), c.sprite);
    EXPECT_EQ(view->LevelButton->interactable(), c.clickable);
    int shown = 0;
    for (auto& star : view->StarList) shown += star->activeSelf() ? 1 : 0;
    EXPECT_EQ(shown, c.starsShown);
    EXPECT_EQ(record->StarCount, c.starsShown) << "a level not passed keeps no stars";
    EXPECT_EQ(view->LevelText->alignment,
              c.starsShown ? platform::TextAnchor::UpperCenter : platform::TextAnchor::MiddleCenter);
  }

  // Clicking a cell passes the current level with 1 to 3 stars; a rebind keeps one listener.
  cellPresenter->BindData(data->Levels()->GetLevelData(3));
  // Level 3 is still Skipped from the last case, so its button is clickable. The press changes the
  // current level, 12, and not the level clicked. The star count is checked as a range from 1 to
  // 3.
  view->LevelButton->Press();
  auto current = data->Levels()->GetCurrentLevelData();
  EXPECT_EQ(current->LevelStatus, LevelStatus::Passed);
  EXPECT_GE(current->StarCount, 1);
  EXPECT_LE(current->StarCount, 3);
}

TEST_F(LevelSelect, AStatusOutsideTheThreeFailsNamingLevelStatus) {
  auto screen = Open<ScaffaLevelSelectScreenPresenter>();
  auto cell = screen->View()->LevelGridAdapter->GetPresenterAtIndex(0);
  auto record = data->Levels()->GetLevelData(2);
  // The value 7 matches none of the handled statuses, so the bind must throw instead of drawing a
  // default. The catch accepts std::out_of_range, and its message must contain the parameter name.
  record->LevelStatus = static_cast<LevelStatus>(7);
  try {
    cell->BindData(record);
    FAIL() << "no error";
  } catch (const std::out_of_range& e) {
    EXPECT_NE(std::string(e.what()).find("levelStatus"), std::string::npos) << e.what();
  }
}

TEST_F(LevelSelect, TapToPlayWiresItsButtonsOnlyOnceOpen) {
  // There is no OpenScreen call: fetching the presenter is enough to get the screen opened. The
  // buttons are checked after 0.6 s, once the status is Opened, and the press then leads to the
  // gameplay screen.
  auto home = Await(manager->GetScreen<ScaffaHomeTapToPlayScreenPresenter>());
  // Its view-ready step opened it by itself.
  Seconds(0.6f);
  EXPECT_EQ(home->GetScreenStatus(), screenflow::ScreenStatus::Opened);
  EXPECT_TRUE(home->ButtonsWired());
  home->View()->TaptoplayButton->Press();
  Seconds(0.6f);
  EXPECT_EQ(manager->CurrentActiveScreen().Value()->ScreenId(),
            screenflow::ScreenHelper::GetScreenId<ScaffaGameplayScreen>());
}

}  // namespace
}  // namespace featurescreens::testkit
