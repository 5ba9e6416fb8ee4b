/*
 * Builds a recycling scroll list in a test engine, steps frames by hand and checks which items
 * have cells, where the cells lie and when they are reused. A recording subclass notes each cell
 * creation, each update and, where a test sets kinds, the kind of item a holder was made for. The
 * tests set the item count first, then step a frame so that the view starts, and after that move
 * the offset directly, by drag or by a timed scroll. Most checks follow a move without another
 * frame, so they also require visibility to be recomputed inside the call.
 */
#include "platform/ui/RecyclingScrollView.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Selectable.h"
#include "tests/support/EngineFixture.h"

namespace platform {
namespace {

/// Records which item each cell object shows; `kinds` splits items in two cell kinds that do not share holders.
class RecordingScroll : public RecyclingScrollView {
 public:
  int created = 0;
  std::vector<int> updates;
  std::map<std::int64_t, int> shownBy;  // cell object id -> item
  std::function<int(int)> kindOf;
  std::map<const ItemViewsHolder*, int> holderKind;

  using RecyclingScrollView::ResetItems;

 protected:
  std::unique_ptr<ItemViewsHolder> CreateViewsHolder(int itemIndex) override {
    ++created;
    auto h = std::make_unique<ItemViewsHolder>();
    h->Init(*Prefab(), *Content(), itemIndex);
    // The kind is noted once, at creation, and a later update does not change it. A holder reused
    // for an item of the other kind would therefore show up as a mismatch.
    if (kindOf) holderKind[h.get()] = kindOf(itemIndex);
    return h;
  }
  void UpdateViewsHolder(ItemViewsHolder& holder) override {
    updates.push_back(holder.ItemIndex());
    // A reused cell overwrites its own entry, so the map holds the item each cell object was last
    // updated for.
    shownBy[holder.Root()->gameObject()->GetInstanceID()] = holder.ItemIndex();
  }
  bool IsRecyclable(ItemViewsHolder& holder, int itemIndex, double) override {
    // Without kindOf every holder fits every item; with it, a holder fits items of the kind it was
    // created for.
    return !kindOf || holderKind[&holder] == kindOf(itemIndex);
  }
};

class RecyclingScrollViewTest : public testsupport::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    Screen::SetResolution(1000, 1000);
    // The registry is a shared instance, so it is emptied before the components are registered and
    // again after the test, which keeps registrations from piling up between tests.
    ComponentRegistry::Instance().Clear();
    RegisterUiComponents(ComponentRegistry::Instance());
  }
  void TearDown() override {
    EngineFixture::TearDown();
    ComponentRegistry::Instance().Clear();
  }

  /// A 200 x 600 viewport and a 100 high cell prefab.
  RecordingScroll* Make(int perLine = 1, bool horizontal = false) {
    GameObject* root = GameObject::Create("Scroll");
    // The object stays inactive until the prefab, the cells per line and the direction are set, so
    // that activation finds a fully configured view.
    root->SetActive(false);
    auto* rt = root->AddComponent<RectTransform>();
    // The long side, 600, follows the scroll axis in both directions, so six 100 long cells fit
    // exactly.
    rt->setSizeDelta(horizontal ? Vector2{600, 200} : Vector2{200, 600});
    GameObject* cell = GameObject::Create("Cell", root->transform());
    cell->AddComponent<RectTransform>()->setSizeDelta({100, 100});
    cell->SetActive(false);
    auto* view = root->AddComponent<RecordingScroll>();
    view->itemPrefab = Ref<RectTransform>(cell->GetComponent<RectTransform>());
    view->cellsPerLine = perLine;
    view->horizontal = horizontal;
    root->SetActive(true);
    return view;
  }
  static void Frames(int n = 1, float dt = 0.1f) { Engine::StepFrames(n, dt); }
  static std::vector<int> Visible(const RecyclingScrollView& v) {
    std::vector<int> out;
    for (auto* h : v.VisibleItems()) out.push_back(h->ItemIndex());
    return out;
  }
};

TEST_F(RecyclingScrollViewTest, CountsSetBeforeStartApplyAtStartAndOnlyVisibleItemsGetCells) {
  auto* v = Make();
  v->ResetItems(100);
  EXPECT_FALSE(v->IsInitialized());
  EXPECT_EQ(v->created, 0);
  Frames();
  ASSERT_TRUE(v->IsInitialized());
  EXPECT_EQ(Visible(*v), (std::vector<int>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(v->created, 6);
  EXPECT_FLOAT_EQ(v->ContentLength(), 10000);

  v->SetScrollOffset(250);  // lines 2..8 cross the window [250, 850)
  EXPECT_EQ(Visible(*v), (std::vector<int>{2, 3, 4, 5, 6, 7, 8}));
  // Items 0 and 1 leave and free two holders, while items 6, 7 and 8 enter, so just one new cell
  // is created: 6 + 1 = 7.
  EXPECT_EQ(v->created, 7);
  EXPECT_EQ(v->HoldersCount(), 7);
  // Each visible cell must have been updated for the item it now stands for; a holder moved to a
  // new index without an update would fail here.
  for (auto* h : v->VisibleItems()) EXPECT_EQ(v->shownBy[h->Root()->gameObject()->GetInstanceID()], h->ItemIndex());

  // Scrolling the whole list reuses the pool: the cell count stays bounded by what fits.
  for (float at = 0; at <= 9400; at += 37) v->SetScrollOffset(at);
  EXPECT_LE(v->created, 8);
  // Equal counts mean that no holder was dropped and made anew on the way.
  EXPECT_EQ(v->created, v->HoldersCount());
}

TEST_F(RecyclingScrollViewTest, CellsArePlacedAlongTheAxisAndAcrossTheGrid) {
  auto* v = Make(2);
  // The spacing applies both between the cells of a line and between lines.
  v->spacing = 10;
  v->paddingStart = 5;
  v->ResetItems(7);
  Frames();
  // 2 cells a line, (200 - 10) / 2 = 95 wide; lines at 5, 115, 225, 335.
  EXPECT_EQ(Visible(*v), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
  auto* h3 = v->GetItemViewsHolderIfVisible(3);
  ASSERT_NE(h3, nullptr);
  EXPECT_EQ(h3->Root()->anchoredPosition(), (Vector2{105, -115}));
  EXPECT_EQ(h3->Root()->sizeDelta(), (Vector2{95, 100}));
  EXPECT_FLOAT_EQ(v->ItemOffset(6), 335);
  EXPECT_FLOAT_EQ(v->ContentLength(), 435);
  EXPECT_EQ(v->GetNormalizedPosition(), 0.0);  // everything fits
}

TEST_F(RecyclingScrollViewTest, NormalisedPositionMapsTheScrollRange) {
  auto* v = Make();
  v->ResetItems(20);  // 2000 long, 1400 to scroll
  Frames();
  v->SetNormalizedPosition(0.5);
  EXPECT_FLOAT_EQ(v->ScrollOffset(), 700);
  EXPECT_DOUBLE_EQ(v->GetNormalizedPosition(), 0.5);
  // A position above 1 is clamped to the end, 2000 - 600 = 1400.
  v->SetNormalizedPosition(3);
  EXPECT_FLOAT_EQ(v->ScrollOffset(), 1400);
  EXPECT_EQ(Visible(*v).back(), 19);
  // The offset is 10 * 100 - 0.5 * 600 = 700.
  v->ScrollTo(10, 0.5f);  // item 10's top at the viewport's middle
  EXPECT_FLOAT_EQ(v->ScrollOffset(), 700);
  // A shorter list clamps the offset.
  v->ResetItems(8);
  // Eight items are 800 long, which leaves 800 - 600 = 200 to scroll, so the old offset of 700 is
  // cut to 200.
  EXPECT_FLOAT_EQ(v->ScrollOffset(), 200);
  EXPECT_EQ(Visible(*v), (std::vector<int>{2, 3, 4, 5, 6, 7}));
}

TEST_F(RecyclingScrollViewTest, SmoothScrollMovesOverTimeAndReportsArrivalOrCancel) {
  auto* v = Make();
  v->ResetItems(50);
  Frames();
  std::vector<bool> done;
  ASSERT_TRUE(v->SmoothScrollTo(20, 1.f, 0, [&](bool arrived) { done.push_back(arrived); }));
  // Valid indexes end at 49. The refused call must also leave the running scroll alone, as the
  // half-way check below relies on it.
  EXPECT_FALSE(v->SmoothScrollTo(50, 1.f));
  Frames(5);  // half way: the smoothstep is at 0.5
  EXPECT_NEAR(v->ScrollOffset(), 1000, 1);
  EXPECT_TRUE(done.empty());
  // Eleven frames of 0.1 s pass the one second duration, so rounding in the summed time cannot
  // hold back the arrival.
  Frames(6);
  EXPECT_FLOAT_EQ(v->ScrollOffset(), 2000);
  EXPECT_EQ(done, (std::vector<bool>{true}));
  // Item 19 ends exactly at 2000, the window's start, and so is not visible.
  EXPECT_EQ(Visible(*v).front(), 20);

  v->SmoothScrollTo(0, 1.f, 0, [&](bool arrived) { done.push_back(arrived); });
  Frames(2);
  v->SetNormalizedPosition(1);  // a direct move cancels it
  // The callback gets false inside SetNormalizedPosition, as no frame runs in between.
  EXPECT_EQ(done, (std::vector<bool>{true, false}));
  EXPECT_FALSE(v->IsSmoothScrolling());
}

TEST_F(RecyclingScrollViewTest, DragScrollsAndInertiaSlowsDown) {
  auto* v = Make();
  v->ResetItems(100);
  Frames();
  PointerEventData e;
  v->OnBeginDrag(e);
  // A drag of 120 upwards moves the offset forward by the same 120.
  e.delta = {0, 120};
  v->OnDrag(e);
  EXPECT_FLOAT_EQ(v->ScrollOffset(), 120);
  v->OnEndDrag(e);
  // Taken after the release and before the next frame, so any further movement comes from inertia.
  float after = v->ScrollOffset();
  Frames();
  EXPECT_GT(v->ScrollOffset(), after);
  float speed = v->Velocity();
  Frames(3);
  EXPECT_LT(v->Velocity(), speed);
}

TEST_F(RecyclingScrollViewTest, SizeRequestsMoveTheFollowingItemsAndKindsKeepTheirHolders) {
  auto* v = Make();
  v->kindOf = [](int i) { return i % 2; };
  v->ResetItems(30);
  Frames();
  v->RequestChangeItemSizeAndUpdateLayout(1, 250);
  // Item 1 grows from 100 to 250, so item 2 starts at 100 + 250 = 350. Items 3 and 4 start at 450
  // and 550, and item 5 at 650 falls outside the window.
  EXPECT_FLOAT_EQ(v->ItemOffset(2), 350);
  EXPECT_EQ(Visible(*v), (std::vector<int>{0, 1, 2, 3, 4}));
  for (float at = 0; at <= 2500; at += 50) v->SetScrollOffset(at);
  for (auto* h : v->VisibleItems()) EXPECT_EQ(v->holderKind[h], h->ItemIndex() % 2);
}

TEST_F(RecyclingScrollViewTest, ChangesDuringAVisibilityPassAreRefused) {
  class Reentrant : public RecordingScroll {
   protected:
    void UpdateViewsHolder(ItemViewsHolder& holder) override {
      RecordingScroll::UpdateViewsHolder(holder);
      EXPECT_TRUE(IsComputingVisibility());
      // The exception is caught here, inside the update, so the pass goes on to the next item.
      EXPECT_THROW(SetScrollOffset(10), ScrollViewError);
      EXPECT_THROW(ResetItems(3), ScrollViewError);
    }
  };
  GameObject* root = GameObject::Create("Scroll");
  root->AddComponent<RectTransform>()->setSizeDelta({100, 300});
  GameObject* cell = GameObject::Create("Cell", root->transform());
  cell->AddComponent<RectTransform>();
  auto* v = root->AddComponent<Reentrant>();
  v->itemPrefab = Ref<RectTransform>(cell->GetComponent<RectTransform>());
  v->ResetItems(2);
  Frames();
  // One update for each of the two items: the refused calls neither started a nested pass nor
  // changed the count to 3.
  EXPECT_EQ(v->updates.size(), 2u);
  EXPECT_FALSE(v->IsComputingVisibility());
}

TEST_F(RecyclingScrollViewTest, HorizontalListsRunLeftToRight) {
  auto* v = Make(1, true);
  v->ResetItems(10);
  Frames();
  EXPECT_EQ(Visible(*v), (std::vector<int>{0, 1, 2, 3, 4, 5}));
  v->SetScrollOffset(300);
  // Item 4 lies at 4 * 100 along x, measured in the content, so the scroll offset of 300 does not
  // enter into it.
  EXPECT_EQ(v->GetItemViewsHolderIfVisible(4)->Root()->anchoredPosition(), (Vector2{400, 0}));
  // The cell keeps the prefab's 100 along the axis and is stretched to the viewport's 200 across
  // it.
  EXPECT_EQ(v->GetItemViewsHolderIfVisible(4)->Root()->sizeDelta(), (Vector2{100, 200}));
}

}  // namespace
}  // namespace platform
