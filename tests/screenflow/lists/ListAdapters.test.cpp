/*
 * Drives list and grid adapters over small prefab cells and checks how cell presenters are made,
 * bound, reused and disposed as the visible window moves. The presenters count their own calls;
 * the fixture assembles an inactive scroll root with a template cell, attaches the adapter and
 * activates it, after which a test awaits InitItemAdapter and scrolls. Counts are read from the
 * presenters the adapter hands back, so presenters can be compared with view holders rather than
 * with models. With several templates, each model names its own cell and presenter class.
 */
#include "screenflow/lists/ListAdapters.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "tests/screenflow/support/ScreenTestKit.h"

namespace screenflow::testkit {
namespace {

class CellView : public TViewMono {};
class OtherView : public TViewMono {};

/// Counts what the adapter asks of it; `onBind` runs inside BindData (that is, inside the visibility pass).
class CellPresenter : public BaseUIItemPresenter<CellView, int> {
 public:
  using BaseUIItemPresenter::BaseUIItemPresenter;
  void OnViewReady() override {
    ++ready;
    EXPECT_EQ(binds, 0) << "OnViewReady comes before the first BindData";
    EXPECT_NE(View(), nullptr);
  }
  void BindData(const int& model) override {
    ++binds;
    shown = model;
    // Runs after the counters are updated, so a hook that fails still leaves its bind counted. The
    // check is needed because calling an empty std::function throws.
    if (onBind) onBind();
  }
  void Dispose() override { ++disposes; }
  // shown starts at -1, a value no model here has, so a cell that was never bound can't pass for a
  // correct one.
  int ready = 0, binds = 0, disposes = 0, shown = -1;
  // Static because the adapter creates the presenters itself, so a test has no instance to hook
  // before the first bind. It outlives a single test and must be reset.
  static inline std::function<void()> onBind;
};

/// Headers and rows: two templates, two presenter classes over one base.
struct Entry : MultipleTemplatesModel {
  Entry(bool header, int value) : header(header), value(value) {}
  std::string TemplateName() const override { return header ? "Header" : "Row"; }
  // Defined further down, because it needs the two presenter classes and they in turn derive from
  // a presenter bound to EntryPtr.
  platform::TypeId PresenterType() const override;
  bool header;
  int value;
};
using EntryPtr = std::shared_ptr<Entry>;
// Common base of both templates' presenters: the adapter handles them under this one type, and a
// dynamic_cast tells which class was really made.
class EntryPresenter : public BaseUIItemPresenter<CellView, EntryPtr> {
 public:
  using BaseUIItemPresenter::BaseUIItemPresenter;
  void OnViewReady() override { ++ready; }
  void BindData(const EntryPtr& model) override {
    ++binds;
    shown = model->value;
  }
  void Dispose() override { ++disposes; }
  int ready = 0, binds = 0, disposes = 0, shown = -1;
};
class HeaderPresenter : public EntryPresenter {
 public:
  using EntryPresenter::EntryPresenter;
};
class RowPresenter : public EntryPresenter {
 public:
  using EntryPresenter::EntryPresenter;
};
platform::TypeId Entry::PresenterType() const {
  return header ? platform::TypeId::Of<HeaderPresenter>() : platform::TypeId::Of<RowPresenter>();
}
// Makes the adapter's presenters member public so that a test can look at it directly.
class EntryList : public MultipleTemplatesListAdapter<EntryPtr, CellView, EntryPresenter> {
 public:
  using MultipleTemplatesListAdapter::presenters;
};

class CellList : public BasicListAdapter<int, CellView, CellPresenter> {};
class CellGrid : public BasicGridAdapter<int, CellView, CellPresenter> {};
// Asks for a view type the prefab lacks: Make puts a CellView in the cell, so a bind has to fail.
class OtherViewList : public BasicListAdapter<int, OtherView, BaseUIItemPresenter<OtherView, int>> {};

class ListAdapterTest : public ScreenWorld {
 protected:
  void SetUp() override {
    platform::TypeRegistry::Instance().RegisterModule("screenflow.lists.tests", [](platform::TypeRegistry& r) {
      r.Register<CellPresenter>("CellPresenter").Constructor<foundation::IGameAssets>();
      r.Register<EntryPresenter>("EntryPresenter");
      r.Register<HeaderPresenter>("HeaderPresenter").Base<EntryPresenter>().Constructor<foundation::IGameAssets>();
      r.Register<RowPresenter>("RowPresenter").Base<EntryPresenter>().Constructor<foundation::IGameAssets>();
    });
    ScreenWorld::SetUp();
    platform::ComponentRegistry::Instance().Register<CellView>("CellView");
    platform::ComponentRegistry::Instance().Register<OtherView>("OtherView");
    CellPresenter::onBind = nullptr;
  }
  void TearDown() override {
    // A test that stops at an ASSERT never reaches its own reset, and the hook's references to
    // that test's locals would then dangle.
    CellPresenter::onBind = nullptr;
    ScreenWorld::TearDown();
  }

  /// A viewport of `width` x 600 with 100 x 100 cells: six lines fit.
  template <class A>
  A* Make(float width = 100) {
    platform::GameObject* root = platform::GameObject::Create("List", canvasObj->transform());
    // Stays inactive until the adapter has its prefab, so that it doesn't come alive half set up.
    root->SetActive(false);
    root->AddComponent<platform::RectTransform>()->setSizeDelta({width, 600});
    platform::GameObject* cell = platform::GameObject::Create("Cell", root->transform());
    cell->AddComponent<platform::RectTransform>()->setSizeDelta({100, 100});
    // The view sits on a child, not on the cell's root, so the adapter has to search below the
    // root to find it.
    platform::GameObject::Create("Label", cell->transform())->AddComponent<CellView>();
    cell->SetActive(false);
    auto* adapter = root->AddComponent<A>();
    adapter->itemPrefab = platform::Ref<platform::RectTransform>(cell->GetComponent<platform::RectTransform>());
    root->SetActive(true);
    return adapter;
  }
  // Gives n consecutive values beginning at from: Range(10, 500) is 500 to 509, so a shown value
  // tells which list and index it came from.
  static std::vector<int> Range(int n, int from = 0) {
    std::vector<int> v;
    for (int i = 0; i < n; ++i) v.push_back(from + i);
    return v;
  }
  // A recycled presenter is listed under several indices; the set leaves it once.
  template <class A>
  static std::set<CellPresenter*> Distinct(const A& adapter) {
    std::set<CellPresenter*> out;
    for (auto& p : adapter.GetPresenters()) out.insert(p.get());
    return out;
  }
  /// Every visible cell's presenter shows the model of its index.
  template <class A>
  static void ExpectCellsShowTheirItems(const A& adapter) {
    for (auto* h : adapter.VisibleItems()) {
      auto* view = h->Root()->template GetComponentInChildren<CellView>(true);
      auto p = adapter.GetPresenterAtIndex(h->ItemIndex());
      EXPECT_EQ(p->View(), view);
      EXPECT_EQ(p->shown, adapter.Models->operator[](h->ItemIndex()));
    }
  }
};

TEST_F(ListAdapterTest, HundredModelsKeepAboutAsManyPresentersAsCellViews) {
  auto* list = Make<CellList>();
  // Called before the scroll view's Start: it waits for it.
  auto init = list->InitItemAdapter(Range(100));
  EXPECT_FALSE(init.IsCompleted());
  Await(init);
  EXPECT_EQ(list->VisibleItemsCount(), 6);
  EXPECT_EQ(list->PresenterCount(), 6);
  ExpectCellsShowTheirItems(*list);

  // Steps of 45 are smaller than a 100 high cell, so no index is skipped. The last step lands on
  // 9360; the next line goes on to the end, 100 * 100 - 600 = 9400.
  for (float at = 0; at <= 9400; at += 45) list->SetScrollOffset(at);
  list->SetNormalizedPosition(1);
  EXPECT_EQ(list->PresenterCount(), list->HoldersCount());
  // Between two lines seven cells are partly visible, for example items 0 to 6 at offset 45. The
  // limit of 8 leaves room for one spare.
  EXPECT_LE(list->PresenterCount(), 8);
  ExpectCellsShowTheirItems(*list);

  auto distinct = Distinct(*list);
  EXPECT_EQ(static_cast<int>(distinct.size()), list->PresenterCount());
  int binds = 0;
  for (auto* p : distinct) {
    // A recycled presenter keeps its view, so it becomes ready once however often it is bound
    // again.
    EXPECT_EQ(p->ready, 1);
    // Every bind after the first ended the previous binding.
    EXPECT_EQ(p->disposes, p->binds - 1);
    binds += p->binds;
  }
  // Each of the 100 items came into view at least once, so at least 100 binds are shared by at
  // most 8 presenters.
  EXPECT_GE(binds, 100);

  // Index 0 scrolled away: its presenter now shows an item near the end.
  EXPECT_GE(list->GetPresenterAtIndex(0)->shown, 90);
  // An index keeps its entry after its cell has been recycled, so all 100 are listed although only
  // a few presenters exist.
  EXPECT_EQ(list->GetPresenters().size(), 100u);
}

TEST_F(ListAdapterTest, ANewListReBindsTheCellsWithoutNewPresenters) {
  auto* list = Make<CellList>();
  Await(list->InitItemAdapter(Range(100)));
  // Jumps to items 30 to 35, which gives index 30 the entry that is looked up at the end.
  list->SetScrollOffset(3000);
  int made = list->PresenterCount();

  Await(list->InitItemAdapter(Range(10, 500)));
  // Ten items still overfill the viewport, so the cells already made are enough.
  EXPECT_EQ(list->PresenterCount(), made);
  EXPECT_FLOAT_EQ(list->ScrollOffset(), 0);  // the count went to 0 first: a new list starts at its top
  ExpectCellsShowTheirItems(*list);
  EXPECT_EQ(list->GetPresenterAtIndex(5)->shown, 505);
  // An index the old list showed and the new one has not bound yet keeps its last presenter.
  EXPECT_NO_THROW((void)list->GetPresenterAtIndex(30));
  for (auto* p : Distinct(*list)) EXPECT_EQ(p->ready, 1);
}

TEST_F(ListAdapterTest, AnEmptyListMakesNoCellAndNoPresenter) {
  auto* list = Make<CellList>();
  Await(list->InitItemAdapter({}));
  EXPECT_EQ(list->VisibleItemsCount(), 0);
  EXPECT_EQ(list->HoldersCount(), 0);
  EXPECT_EQ(list->PresenterCount(), 0);
  EXPECT_TRUE(list->GetPresenters().empty());
  // Nothing has ever been bound, so index 0 has no entry, unlike an index that an earlier list
  // showed.
  EXPECT_THROW(list->GetPresenterAtIndex(0), std::out_of_range);

  // Emptying a shown list hides its cells but keeps their presenters for the next list.
  Await(list->InitItemAdapter(Range(3)));
  Await(list->InitItemAdapter({}));
  EXPECT_EQ(list->VisibleItemsCount(), 0);
  EXPECT_EQ(list->PresenterCount(), 3);
}

TEST_F(ListAdapterTest, ForceUpdateFullVisibleItemsThrowsDuringAPassAndReBindsOutsideOne) {
  auto* list = Make<CellList>();
  std::vector<std::string> errors;
  // The error is caught inside the hook, so it doesn't end the pass and each bind makes its own
  // attempt.
  CellPresenter::onBind = [&] {
    try {
      list->ForceUpdateFullVisibleItems();
    } catch (const platform::ScrollViewError& e) {
      errors.push_back(e.what());
    }
  };
  Await(list->InitItemAdapter(Range(4)));
  // Four items fit in the six lines, which gives four binds and one error from each.
  ASSERT_EQ(errors.size(), 4u);
  EXPECT_EQ(errors[0],
            "You shouldn't call ForceUpdateVisibleItems during a ComputeVisibilityForCurrentPosition, "
            "UpdateViewsHolder or CreateViewsHolder");

  CellPresenter::onBind = nullptr;
  list->ForceUpdateFullVisibleItems();
  for (int i = 0; i < 4; ++i) {
    auto p = list->GetPresenterAtIndex(i);
    // One bind came from the first pass and one from the forced update, so the refused calls added
    // none. The single dispose ended the first binding.
    EXPECT_EQ(p->binds, 2);
    EXPECT_EQ(p->disposes, 1);
    EXPECT_EQ(p->ready, 1);
  }
}

TEST_F(ListAdapterTest, GridBindsOnePresenterPerCellInLinesOfCells) {
  auto* grid = Make<CellGrid>(300);  // 3 cells a line, 6 lines fit
  Await(grid->InitItemAdapter(Range(100)));
  EXPECT_EQ(grid->VisibleItemsCount(), 18);
  EXPECT_EQ(grid->PresenterCount(), 18);
  auto* h7 = grid->GetItemViewsHolderIfVisible(7);
  ASSERT_NE(h7, nullptr);
  EXPECT_EQ(h7->Root()->anchoredPosition(), (platform::Vector2{100, -200}));
  EXPECT_NE(dynamic_cast<MyGridItemViewsHolder*>(h7), nullptr);

  bool arrived = false;
  grid->SmoothScrollTo(60, 0.5f, 0, [&](bool ok) { arrived = ok; });
  // The limit makes a callback that never comes fail the check below instead of hanging the run.
  for (int i = 0; i < 10 && !arrived; ++i) Frames();
  EXPECT_TRUE(arrived);
  EXPECT_EQ(grid->VisibleItems().front()->ItemIndex(), 60);
  // Seven lines can be partly visible while scrolling, and 7 * 3 = 21.
  EXPECT_LE(grid->PresenterCount(), 21);
  ExpectCellsShowTheirItems(*grid);
  for (auto* p : Distinct(*grid)) EXPECT_EQ(p->ready, 1);
}

TEST_F(ListAdapterTest, ACellWithoutTheViewTypeFailsTheBind) {
  auto* list = Make<OtherViewList>();
  auto init = list->InitItemAdapter(Range(2));
  // Only steps frames and leaves the outcome unread, so that the failure can be examined through
  // Result below.
  for (int i = 0; i < 5 && !init.IsCompleted(); ++i) Frames();
  ASSERT_TRUE(init.IsCompleted());
  try {
    // Rethrows the error of the bind, whose text names the adapter class, the item and the view
    // type it looked for.
    init.Result();
    FAIL() << "the bind should fail";
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "OtherViewList: the cell of item 0 has no OtherView");
  }
}

TEST_F(ListAdapterTest, APresenterTakesOnlyItsViewType) {
  CellPresenter p(assets);
  OtherView* other = platform::GameObject::Create("Other")->AddComponent<OtherView>();
  // The cast hides the concrete type from the compiler, so the mismatch can only come out at run
  // time.
  EXPECT_THROW(p.SetView(static_cast<IUIView*>(other)), std::bad_cast);
  EXPECT_EQ(p.TemplatePath, "CellView");
}

TEST_F(ListAdapterTest, MultipleTemplatesPickTheirCellAndPresenterAndSizeByTemplate) {
  platform::GameObject* root = platform::GameObject::Create("Entries", canvasObj->transform());
  root->SetActive(false);
  root->AddComponent<platform::RectTransform>()->setSizeDelta({100, 600});
  // Builds one template. Its object name is what an entry's TemplateName has to match, and its
  // height becomes the size of those items.
  auto cell = [&](const char* name, float height) {
    platform::GameObject* go = platform::GameObject::Create(name, root->transform());
    go->AddComponent<platform::RectTransform>()->setSizeDelta({100, height});
    go->AddComponent<CellView>();
    go->SetActive(false);
    return platform::Ref<platform::RectTransform>(go->GetComponent<platform::RectTransform>());
  };
  auto* list = root->AddComponent<EntryList>();
  list->itemTemplates = {cell("Header", 50), cell("Row", 100)};
  root->SetActive(true);

  // A header every fifth item.
  std::vector<EntryPtr> entries;
  for (int i = 0; i < 40; ++i) entries.push_back(std::make_shared<Entry>(i % 5 == 0, i));
  Await(list->InitItemAdapter(entries));
  EXPECT_FLOAT_EQ(list->ItemSizes.at("Header"), 50);
  // Six items lie before item 6: a header of 50, four rows of 100 and the header at index 5,
  // together 500.
  EXPECT_FLOAT_EQ(list->ItemOffset(6), 50 + 400 + 50);
  // 40 items with a header every fifth make 8 headers and 32 rows: 400 + 3200 = 3600.
  EXPECT_FLOAT_EQ(list->ContentLength(), 8 * 50 + 32 * 100);
  auto check = [&] {
    for (auto* h : list->VisibleItems()) {
      bool header = h->ItemIndex() % 5 == 0;
      // rfind from position 0 is a prefix test, so the instance's name may go on after the
      // template's.
      EXPECT_EQ(h->Root()->gameObject()->name().rfind(header ? "Header" : "Row", 0), 0u) << h->ItemIndex();
    }
  };
  check();
  // 3000 is the end of the range, 3600 of content less the 600 viewport. Steps of 40 stay below
  // the smallest item, a header of 50.
  for (float at = 0; at <= 3000; at += 40) list->SetScrollOffset(at);
  check();
  // Scrolled straight past items 8 to 30: each index still gets a presenter of its own model's class.
  list->SetScrollOffset(0);
  list->SetScrollOffset(3000);
  list->SetScrollOffset(600);
  ASSERT_FALSE(list->presenters.empty());
  for (int i = 0; i < 40; ++i) {
    std::shared_ptr<EntryPresenter> p;
    // An index without an entry is accepted; one that has an entry must be right in every respect.
    try {
      p = list->GetPresenterAtIndex(i);
    } catch (const std::out_of_range&) {
      continue;
    }
    EXPECT_EQ(p->ready, 1) << i;
    // Stricter than the plain list, where an index scrolled away may return a presenter that has
    // moved on to another item.
    EXPECT_EQ(p->shown, i);
    EXPECT_EQ(dynamic_cast<HeaderPresenter*>(p.get()) != nullptr, i % 5 == 0) << i;
  }
  auto first = list->GetPresenterAtIndex(0);
  int disposed = first->disposes;
  Await(list->InitItemAdapter(entries));
  EXPECT_EQ(first->disposes, disposed + 2);  // once for the new list, once for its re-bind
  // The same object serves index 0 again, which is why its dispose count can be compared across
  // the two lists.
  EXPECT_EQ(list->GetPresenterAtIndex(0), first);
}

TEST_F(ListAdapterTest, MultipleTemplatesRefuseAnEmptyTemplate) {
  platform::GameObject* go = platform::GameObject::Create("Flat");
  // A height of 0 would give the items of this template no extent to lay out.
  go->AddComponent<platform::RectTransform>()->setSizeDelta({100, 0});
  MultipleTemplatesParams params;
  params.itemTemplates = {platform::Ref<platform::RectTransform>(go->GetComponent<platform::RectTransform>())};
  platform::GameObject* host = platform::GameObject::Create("Host");
  host->SetActive(false);
  host->AddComponent<platform::RectTransform>();
  auto* list = host->AddComponent<EntryList>();
  // The host stays inactive and the adapter is only the argument, so the error comes from this
  // direct call.
  EXPECT_THROW(params.InitIfNeeded(*list), platform::ScrollViewError);
}

}  // namespace
}  // namespace screenflow::testkit
