/*
 * Tests the gallery list, its cells, the gallery play screen and the gallery complete screen. The
 * layout of ad cells is checked as a plain function, a cell on a copy of the shipped template, and
 * the grid through the whole select screen. Saved statuses in the local data link these parts:
 * binding a cell reads or writes them, taps change them, and reopening the select screen must show
 * them. Tests therefore set or clear a status before the bind that is to use it.
 */
#include "gamescreens/gallery/GalleryScreens.h"

#include "gamescreens/gallery/GallerySelectScreen.h"
#include "platform/ui/RectMask2D.h"
#include "tests/gamescreens/support/ScreensWorld.h"

namespace gamescreens::testkit {
namespace {

using Status = gameplay::UserLocalData::GalleryStatusTypes;

// Turns the cell order for a number of galleries into one string that is easy to compare.
// isLastElement is tested first, so a closing cell reads as final even if it also counts as an ad.
// The record is read only when neither flag is set, as the other cells need not have one.
std::string Layout(int galleries) {
  std::vector<std::shared_ptr<GalleryItemModel>> items;
  for (int i = 1; i <= galleries; ++i)
    items.push_back(
        std::make_shared<GalleryItemModel>(GalleryItemModel{gameplay::GalleryRecord{i, "G", {}}, {}, false, false}));
  std::string out;
  for (const auto& m : GallerySelectScreenPresenter::SetNativeAdsInGallery(items)) {
    if (!out.empty()) out += ",";
    out += m->isLastElement ? "final" : m->IsNativeAds ? "ad" : "g" + std::to_string(m->Record->Id);
  }
  return out;
}

TEST(GalleryLayout, AnAdCellFollowsEveryThirdGalleryAndTheFinalAdEndsTheList) {
  EXPECT_EQ(Layout(0), "final");
  EXPECT_EQ(Layout(3), "g1,g2,g3,ad,final");
  // Seven galleries give 7 + 7/3 + 1 = 10 cells. The seventh starts a group that is not full, so
  // no ad follows it before the final cell.
  EXPECT_EQ(Layout(7), "g1,g2,g3,ad,g4,g5,g6,ad,g7,final");
}

class GalleryCellTest : public ScreensWorld {
 protected:
  /// A cell bound to gallery 1 with `unlockAt`, at current level `level`.
  std::shared_ptr<GalleryItemPresenter> Cell(std::optional<int> unlockAt, int level) {
    data.levelData->CurrentLevel = level;
    // A copy of the gallery screen's hidden cell, as the grid makes them.
    auto* prefab = Get<GallerySelectScreenPresenter>()->View()->galleryAdapter->itemPrefab.get();
    auto* object = platform::Object::Instantiate(prefab->gameObject(), show);
    // The copy starts inactive like its template, so it has to be switched on before its marks can
    // be checked.
    object->SetActive(true);
    // Made through the container so that the presenter receives its services. The view is set
    // before BindData, which writes to it.
    auto presenter = container->Resolve<foundation::IDependencyContainer>()->Instantiate<GalleryItemPresenter>();
    presenter->SetView(object->GetComponent<GalleryItemView>());
    model = std::make_shared<GalleryItemModel>(
        GalleryItemModel{gameplay::GalleryRecord{1, "Sailboat", unlockAt}, [this] { ++changes; }, false, false});
    presenter->BindData(model);
    return presenter;
  }
  static bool Shown(platform::Component* c) { return c->gameObject()->activeSelf(); }
  // The model of the last cell made by Cell. Calling Cell again replaces it.
  std::shared_ptr<GalleryItemModel> model;
  int changes = 0;
};

// One row of the status table. An empty stored means nothing was saved for the gallery, so the
// bind has to work out the status itself. lockCaption is compared only when lock is true.
struct CellCase {
  const char* name;
  std::optional<int> unlockAt;
  int level;
  std::optional<Status> stored;
  Status status;
  bool done, lock, ad;
  platform::Color frame;
  /// The lock mark's caption: the level the home screen shows when the gallery opens.
  const char* lockCaption = "";
};

TEST_F(GalleryCellTest, StatusMarksAndFrameFollowTheLevelAndTheSavedState) {
  // A level lock opens once the current level is greater than unlockAt: with 5, level 5 is still
  // locked and level 6 is not. The caption names that first open level, unlockAt + 1, so 5 gives
  // Lv 6 and 11 gives Lv 12. Without unlockAt the gallery waits for an ad at whatever level, here
  // 9, and a saved Done wins over both rules.
  const CellCase cases[] = {
      {"locked by level", 5, 5, std::nullopt, Status::Locked, false, true, false, Rgb255(31, 72, 88), "Lv 6"},
      {"locked far ahead", 11, 2, std::nullopt, Status::Locked, false, true, false, Rgb255(31, 72, 88), "Lv 12"},
      {"passed its level", 5, 6, std::nullopt, Status::Unlocked, false, false, false, Rgb255(218, 218, 218)},
      {"unlocked by an ad", std::nullopt, 9, std::nullopt, Status::Locked, false, false, true, Rgb255(253, 229, 0)},
      {"done", 2, 9, Status::Done, Status::Done, true, false, false, Rgb255(97, 253, 0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Binding saves a status for gallery 1. Left in place, it would decide the next case instead
    // of that case's own level.
    data.localData->IdToStatus.clear();
    if (c.stored) data.localData->IdToStatus[1] = *c.stored;
    auto cell = Cell(c.unlockAt, c.level);
    GalleryItemView* v = cell->View();
    // The status must have been written by the bind, because at throws when the gallery has no
    // entry.
    EXPECT_EQ(data.localData->IdToStatus.at(1), c.status);
    EXPECT_EQ(Shown(v->icoDone.get()), c.done);
    EXPECT_EQ(Shown(v->icoLock.get()), c.lock);
    EXPECT_EQ(Shown(v->icoAds.get()), c.ad);
    if (c.lock) {
      ASSERT_TRUE(v->txtLock) << "the shipped cell names its lock caption";
      EXPECT_EQ(v->txtLock->text, c.lockCaption);
      EXPECT_TRUE(v->txtLock->gameObject()->activeInHierarchy());
    }
    EXPECT_EQ(v->frame->color, c.frame);
    EXPECT_EQ(v->imageHolder->transform()->childCount(), 1) << "the thumbnail";
  }
}

TEST_F(GalleryCellTest, TapsActByStatus) {
  // Locked by level: nothing.
  auto cell = Cell(5, 5);
  cell->View()->btn->Press();
  EXPECT_TRUE(adsWrapper->calls.empty());
  // Locked for an ad: a completed rewarded ad unlocks it without starting it, and the grid refreshes.
  data.localData->IdToStatus.clear();
  cell = Cell(std::nullopt, 3);
  cell->View()->btn->Press();
  EXPECT_EQ(adsWrapper->Places("rewarded"), std::vector<std::string>{"unlock_gallery"});
  EXPECT_EQ(data.localData->IdToStatus.at(1), Status::Unlocked);
  // The model's change callback has run once in all, so the earlier tap on the level-locked cell
  // did not call it.
  EXPECT_EQ(changes, 1);
  // Done: only the interstitial.
  data.localData->IdToStatus[1] = Status::Done;
  cell = Cell(std::nullopt, 3);
  // Drops the rewarded request of the previous step, leaving only what the tap on the finished
  // gallery asks for.
  adsWrapper->calls.clear();
  cell->View()->btn->Press();
  EXPECT_EQ(adsWrapper->Places(), std::vector<std::string>{"btn_gallery"});
  // A status with no action of its own must be reported with an exception and not be passed over
  // silently.
  EXPECT_THROW(cell->OnBtnClicked(model, static_cast<Status>(7)), std::out_of_range);
}

class GallerySelectTest : public ScreensWorld {};

TEST_F(GallerySelectTest, TheFirstOpenBuildsTheGridAndLaterOpensRefreshIt) {
  auto screen = Open<GallerySelectScreenPresenter>();
  GalleryAdapter* grid = screen->View()->galleryAdapter.get();
  const std::size_t n = data.galleries->Count();
  // One cell for each gallery, one ad after each full group of three and the final cell. The
  // integer division drops an unfinished group, so the formula holds whatever the size of the
  // shipped table.
  EXPECT_EQ(grid->Count(), static_cast<int>(n + n / 3 + 1));
  EXPECT_EQ(adsWrapper->banners, std::vector<bool>{false});
  // A status changed while the screen is away shows at the next open.
  data.localData->IdToStatus[1] = Status::Done;
  Await(screen->CloseViewAsync());
  Open<GallerySelectScreenPresenter>();
  // Index 0 is a gallery and not an ad, since the first ad cell cannot come before index 3.
  auto first = grid->GetPresenterAtIndex(0);
  EXPECT_TRUE(first->View()->icoDone->gameObject()->activeSelf());
  EXPECT_EQ(grid->Count(), static_cast<int>(n + n / 3 + 1));
}

TEST_F(GallerySelectTest, AFailedFirstBuildIsRetriedAtTheNextOpen) {
  auto screen = Get<GallerySelectScreenPresenter>();
  GalleryAdapter* grid = screen->View()->galleryAdapter.get();
  // Kept so that the grid can be given its template back for the second attempt.
  auto cell = grid->itemPrefab;
  ASSERT_TRUE(cell) << "the grid has its cell";
  grid->itemPrefab = {};  // no cell to copy: the first build throws
  auto failed = manager->OpenScreen<GallerySelectScreenPresenter>();
  Frames(10);
  ASSERT_TRUE(failed.IsCompleted());
  EXPECT_ANY_THROW(failed.Result());
  // The scroll view counts as initialized even though no cells were made, so only IsBuilt can tell
  // the next open that it has to build again.
  EXPECT_TRUE(grid->IsInitialized()) << "the scroll view itself has started";
  EXPECT_FALSE(grid->IsBuilt());
  grid->itemPrefab = cell;
  Await(screen->CloseViewAsync());
  Open<GallerySelectScreenPresenter>();
  EXPECT_TRUE(grid->IsBuilt());
  EXPECT_GT(grid->VisibleItemsCount(), 0);
  // A built grid must also hand out a bound cell, which a list with a count but no presenters
  // could not do.
  EXPECT_NO_THROW(grid->GetPresenterAtIndex(0));
}

/// Enough galleries for the grid to scroll: 30 rows make 41 cells in 14 lines.
class GalleryScrollTest : public ScreensWorld {
 protected:
  // Replaces the shipped table. 30 galleries, 30/3 = 10 ad cells and the final cell make 41, and
  // at three to a line that is 13 full lines and one of two.
  void Configure() override { data.galleries = GalleryTable(30, 1); }
};

TEST_F(GalleryScrollTest, ARefreshRebindsTheCellsOnScreenAfterScrolling) {
  auto screen = Open<GallerySelectScreenPresenter>();
  GalleryAdapter* grid = screen->View()->galleryAdapter.get();
  ASSERT_EQ(grid->Count(), 41);
  const int visibleAtTop = grid->VisibleItemsCount();
  ASSERT_LT(visibleAtTop, grid->Count()) << "the grid only makes the cells it shows";
  // Position 1 is the end of the list, as the check for index 40 below confirms.
  grid->SetNormalizedPosition(1);
  Frames(2);
  auto shown = grid->VisibleItems();
  ASSERT_FALSE(shown.empty());
  // Cells scrolled past the grid's edges are clipped to it, not drawn over the bar.
  auto clip = platform::RectMask2D::ClipRectFor(shown.front()->Root()->gameObject());
  ASSERT_TRUE(clip.has_value());
  EXPECT_FLOAT_EQ(clip->height, grid->GetComponent<platform::RectMask2D>()->clipRect().height);
  const int last = shown.back()->ItemIndex();
  EXPECT_EQ(last, 40);
  // The gallery in the last gallery cell on screen is done while the screen is away.
  int index = last;
  while (index >= 0 && !grid->ModelAt(index)->Record) --index;
  // The final cell at 40 and the tenth ad at 39 have no record, so the walk back stops at 38, the
  // thirtieth gallery. The check also covers a walk that finds nothing and ends at -1, and it
  // makes sure the chosen cell is on screen, because the test is about rebinding visible cells.
  ASSERT_GE(index, shown.front()->ItemIndex());
  const int id = grid->ModelAt(index)->Record->Id;
  data.localData->IdToStatus[id] = Status::Done;
  Await(screen->CloseViewAsync());
  Open<GallerySelectScreenPresenter>();
  auto cell = grid->GetPresenterAtIndex(index);
  // The cell on screen must hold the very model the list now has at that index, not one from
  // before the refresh.
  EXPECT_EQ(cell->Model(), grid->ModelAt(index));
  EXPECT_TRUE(cell->View()->icoDone->gameObject()->activeSelf());
  EXPECT_EQ(cell->View()->frame->color, Rgb255(97, 253, 0));
}

class GalleryScreenTest : public ScreensWorld {};

TEST_F(GalleryScreenTest, TheAskTracksItsStepAtOnceAndIsTrueOnceAfterDoneGallery) {
  auto screen = Open<GalleryScreenPresenter>();
  adsWrapper->holdInterstitials = true;
  auto ask = screen->ShowAskForCompleteGalleryAsync(2, {}, 0);
  auto steps = analyticsService->Custom("gallery_step");
  // Checked before anything is awaited, because the event must be sent by the call itself. The
  // step passed in counts from 0 and the tracked one from 1, so 0 is sent as 1.
  ASSERT_EQ(steps.size(), 1u);
  EXPECT_EQ(IntOf(steps[0], "gallery_id"), 2);
  EXPECT_EQ(IntOf(steps[0], "step"), 1);
  EXPECT_EQ(*steps[0].Find("correct"), analytics::AnalyticValue(true));
  // With interstitials held, each press makes a request and neither is answered yet. Release then
  // answers them, and the ask must complete once and hide its button.
  screen->View()->btnComplete->Press();
  screen->View()->btnComplete->Press();
  EXPECT_EQ(adsWrapper->Places(), (std::vector<std::string>{"done_gallery", "done_gallery"}));
  adsWrapper->Release();
  EXPECT_TRUE(Await(ask));
  EXPECT_FALSE(screen->View()->btnComplete->gameObject()->activeSelf());

  platform::CancellationTokenSource cts;
  auto cancelled = screen->ShowAskForCompleteGalleryAsync(2, cts.Token(), 1);
  cts.Cancel();
  // Cancelling gives false instead of an exception. The event was already sent when the ask began,
  // so the total below is two.
  EXPECT_FALSE(Await(cancelled));
  EXPECT_EQ(analyticsService->Custom("gallery_step").size(), 2u);
}

TEST_F(GalleryScreenTest, BackClosesThenRunsTheClosedAction) {
  auto screen = Open<GalleryScreenPresenter>();
  int closedCalls = 0;
  screen->OnScreenClosed = [&] {
    // Checked inside the callback, because afterwards it could no longer be told whether the
    // screen had closed before or after the action ran.
    EXPECT_EQ(screen->GetScreenStatus(), screenflow::ScreenStatus::Closed);
    ++closedCalls;
  };
  screen->View()->btnBack->Press();
  Frames(10);
  EXPECT_EQ(closedCalls, 1);
  EXPECT_EQ(adsWrapper->Places(), std::vector<std::string>{"quit_gallery"});
}

TEST_F(GalleryScreenTest, TheCompleteScreenTracksAndPlaysItsSoundAfterItsInterstitial) {
  auto model = std::make_shared<GalleryCompleteScreenModel>();
  model->GalleryId = 3;
  int nexts = 0;
  model->OnNextLevel = [&] { ++nexts; };
  auto screen = Open<GalleryCompleteScreenPresenter>(model);
  auto done = analyticsService->Custom("gallery_complete");
  ASSERT_EQ(done.size(), 1u);
  EXPECT_EQ(IntOf(done[0], "gallery_id"), 3);
  EXPECT_EQ(audio->sounds, std::vector<std::string>{"lvl_won"});
  screen->View()->btnNextLevel->Press();
  Frames(5);
  EXPECT_EQ(nexts, 1);
  // The first request comes from opening the screen and the second from the button, in that order.
  EXPECT_EQ(adsWrapper->Places(), (std::vector<std::string>{"gallery_passed", "next_gallery"}));
}

TEST_F(GalleryScreenTest, TheCompleteScreenShowsTheFinishedGalleryWithEveryPartColoured) {
  auto model = std::make_shared<GalleryCompleteScreenModel>();
  model->GalleryId = 1;
  auto screen = Open<GalleryCompleteScreenPresenter>(model);
  platform::RectTransform* holder = screen->View()->imageHolder.get();
  ASSERT_TRUE(holder) << "the shipped view names its picture holder";
  ASSERT_EQ(holder->transform()->childCount(), 1) << "the thumbnail";
  auto* image = holder->transform()->GetChild(0)->gameObject()->GetComponent<gameplay::GalleryImageView>();
  ASSERT_TRUE(image);
  const auto parts = image->GetAllPaintingRegionsImage();
  ASSERT_FALSE(parts.empty());
  // A part that is still unpainted would show as an alpha below 1.
  for (const auto* part : parts) EXPECT_FLOAT_EQ(part->color.a, 1.f);
  // An unknown gallery leaves the card empty and the screen usable.
  Await(screen->CloseViewAsync());
  // The same model object is changed and bound again. The thumbnail of gallery 1 must be gone, so
  // the holder is expected to have no children.
  model->GalleryId = 99;
  screen = Open<GalleryCompleteScreenPresenter>(model);
  Frames(2);
  EXPECT_EQ(screen->View()->imageHolder->transform()->childCount(), 0);
  EXPECT_TRUE(screen->View()->btnNextLevel->gameObject()->activeInHierarchy());
}

}  // namespace
}  // namespace gamescreens::testkit
