/*
 * Checks the leaderboard popup's level-to-rank table and its animated climb from the old rank to
 * the new one. OpenAt selects the level before opening, because the popup builds its rows from the
 * current level. The animation tests then step time and compare the list, the floating player row
 * and the text at the start, at the end and after an early close.
 */
#include "featurescreens/stock/ScaffaLeaderboardPopup.h"

#include <gtest/gtest.h>

#include "platform/engine/GameObject.h"
#include "playerdata/controllers/ScaffaLevelDataController.h"
#include "tests/featurescreens/support/StockWorld.h"

namespace featurescreens::testkit {
namespace {

class Leaderboard : public StockWorld {
 protected:
  std::shared_ptr<ScaffaLeaderBoardPopupPresenter> OpenAt(int level) {
    data->Levels()->SelectLevel(level);
    return Open<ScaffaLeaderBoardPopupPresenter>();
  }
  static std::string Percent(const std::string& betterThan) {
    // The opening tag is 11 characters long, so adding 11 lands on the first digit. Both markers
    // must be present in the text.
    auto start = betterThan.find("<size=120%>") + 11;
    return betterThan.substr(start, betterThan.find("%</size") - start);
  }
  // Null once the floating row has been destroyed. The true argument lets the search find an
  // inactive view as well.
  static ScaffaLeaderboardItemView* You(ScaffaLeaderBoardPopupPresenter& p) {
    return p.YourClone() ? p.YourClone()->GetComponentInChildren<ScaffaLeaderboardItemView>(true) : nullptr;
  }
};

TEST_F(Leaderboard, RankTableAndBetterThanText) {
  auto popup = OpenAt(3);
  struct Row {
    int level, rank;
    const char* percent;
  };
  // The percentages fit 100 - 100 * rank / (68365 * 1.5): for rank 50227 that is 100 - 48.98 =
  // 51.02.
  const Row rows[] = {{0, 68365, "33.33"},   {1, 50227, "51.02"}, {2, 46795, "54.37"}, {10, 36110, "64.79"},
                      {100, 11008, "89.27"}, {199, 241, "99.76"}, {200, 156, "99.85"}};
  for (const Row& r : rows) {
    EXPECT_EQ(popup->GetRankWithLevel(r.level), r.rank) << r.level;
    EXPECT_EQ(Percent(popup->GetBetterThanText(r.rank)), r.percent) << r.level;
  }
  EXPECT_EQ(popup->GetRankWithLevel(202), -13) << "not clamped past the last level";
  EXPECT_EQ(popup->GetRankWithLevel(-5), 68365) << "no rank below level 0";
  EXPECT_EQ(popup->GetBetterThanText(156),
            "you are better than <color=#2DF2FF><size=120%>99.85%</size ></color > of people");
}

TEST_F(Leaderboard, LevelOneCarriesThePlayerFromTheOldRankToTheNew) {
  auto popup = OpenAt(1);
  auto* list = popup->View()->Adapter.get();
  Seconds(0.1f);
  // The rows run from 4 ranks above the new rank to 3 below the old one: 50227 - 4 = 50223 up to
  // 68365 + 3 = 68368, which makes 18146 rows. An index is the rank minus 50223, so the new rank
  // sits at 4 and the old one at 18142.
  ASSERT_EQ(list->GetItemsCount(), 18146);
  EXPECT_EQ((*list->Models)[0].Rank, 50223);
  EXPECT_EQ((*list->Models)[18145].Rank, 68368);
  EXPECT_EQ((*list->Models)[18142].Name, "You");
  EXPECT_TRUE((*list->Models)[4].IsYou) << "the new-rank row";
  ASSERT_TRUE(You(*popup));
  EXPECT_EQ(You(*popup)->RankText->text, "#68365");
  EXPECT_EQ(Percent(popup->View()->BetterThanText->text), "33.33");
  EXPECT_EQ(sounds->played.size(), 0u);  // the leaderboard sound goes through PlaySound, not the win or lose keys

  Seconds(1.1f + 3.1f);
  EXPECT_EQ(You(*popup)->RankText->text, "#50227");
  // The ranks gained: 68365 - 50227 = 18138.
  EXPECT_EQ(You(*popup)->RankUpText->text, "18138");
  EXPECT_EQ(Percent(popup->View()->BetterThanText->text), "51.02");
  EXPECT_EQ(list->ScrollOffset(), list->ItemOffset(0));
  Seconds(3.2f);
  EXPECT_EQ(popup->GetScreenStatus(), screenflow::ScreenStatus::Closed) << "it closes by itself";
  EXPECT_FALSE(popup->YourClone());
}

TEST_F(Leaderboard, ClosingMidCountFreezesAndCleansUp) {
  auto popup = OpenAt(1);
  // Stops 2.1 s in, while the scroll is still running. The text and offset are sampled after the
  // close and compared 3 s later.
  Seconds(1.1f + 1.0f);
  auto* list = popup->View()->Adapter.get();
  EXPECT_TRUE(list->IsSmoothScrolling());
  popup->View()->CloseButton->Press();
  Seconds(0.5f);
  EXPECT_FALSE(popup->YourClone()) << "the floating row is gone";
  EXPECT_FALSE(list->IsSmoothScrolling());
  const std::string text = popup->View()->BetterThanText->text;
  const float offset = list->ScrollOffset();
  Seconds(3.f);
  EXPECT_EQ(popup->View()->BetterThanText->text, text) << "the counters stopped";
  EXPECT_EQ(list->ScrollOffset(), offset);
}

TEST_F(Leaderboard, LevelZeroIsReadAsTheFirstLevel) {
  auto popup = OpenAt(0);
  Seconds(0.1f);
  // The same 18146 rows as for level 1. Levels -1 and 0 share rank 68365, so reading 0 literally
  // would leave no climb to show.
  EXPECT_EQ(popup->View()->Adapter->GetItemsCount(), 18146);
  ASSERT_TRUE(You(*popup));
  EXPECT_EQ(You(*popup)->RankText->text, "#68365");
}

}  // namespace
}  // namespace featurescreens::testkit
