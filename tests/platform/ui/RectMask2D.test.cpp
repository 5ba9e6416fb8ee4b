/*
 * Checks which part of a UI tree its masks leave visible and clickable. An object's clip is the
 * intersection of the enabled masks above it, up to a canvas that sorts on its own. No value means
 * unclipped, while a value without area means that nothing shows. The click tests then drive the
 * same rule through the event system, first with plain buttons and then with the cells of a scroll
 * view.
 */
#include "platform/ui/RectMask2D.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/engine/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RecyclingScrollView.h"
#include "platform/ui/Selectable.h"
#include "tests/platform/ui/UiTestKit.h"

namespace platform {
namespace {

class RectMaskTest : public testkit::CanvasFixture {};

TEST_F(RectMaskTest, ClipRectsIntersectDownTheTreeAndPaddingInsets) {
  GameObject* outer = Box("Outer", {100, 100, 400, 400});
  auto* outerMask = outer->AddComponent<RectMask2D>();
  GameObject* inner = Box("Inner", {300, 300, 400, 400}, outer->transform());  // 400..800 on screen
  auto* innerMask = inner->AddComponent<RectMask2D>();
  GameObject* leaf = Box("Leaf", {0, 0, 10, 10}, inner->transform());

  EXPECT_FALSE(RectMask2D::ClipRectFor(canvasObject));
  // The outer mask covers 100 to 500 and the inner one 400 to 800 on both axes, so 400 to 500 is
  // left. The leaf's own 10 by 10 rect plays no part.
  EXPECT_EQ(*RectMask2D::ClipRectFor(leaf), (Rect{400, 400, 100, 100}));
  innerMask->padding = {10, 20, 0, 0};  // left, bottom, right, top
  // The inset moves the inner mask's lower-left corner to (410, 420). The upper right is still the
  // outer mask's 500, which gives 90 by 80.
  EXPECT_EQ(*RectMask2D::ClipRectFor(leaf), (Rect{410, 420, 90, 80}));
  innerMask->setEnabled(false);
  EXPECT_EQ(*RectMask2D::ClipRectFor(leaf), (Rect{100, 100, 400, 400}));
  innerMask->setEnabled(true);
  // Apart: the intersection is empty and nothing under it is visible.
  inner->GetComponent<RectTransform>()->setAnchoredPosition({500, 500});
  auto none = RectMask2D::ClipRectFor(leaf);
  ASSERT_TRUE(none);
  EXPECT_EQ(none->width * none->height, 0.f);
  EXPECT_FALSE(RectMask2D::IsVisibleAt(leaf, {550, 550}));
  (void)outerMask;
}

TEST_F(RectMaskTest, PointerHitsOutsideTheClipDoNotReachClippedChildren) {
  GameObject* view = Box("View", {100, 100, 300, 200});
  view->AddComponent<RectMask2D>();
  int half = 0, under = 0;
  // A button half out of the view (its upper half sticks out), and one beside the view, not under it.
  MakeButton("Half", {50, 150, 200, 100}, &half, view->transform());
  MakeButton("Under", {0, 350, 1000, 200}, &under, nullptr);
  struct Case {
    Vector2 at;
    int half, under;
  };
  const Case cases[] = {
      {{200, 280}, 1, 0},  // the visible part
      {{200, 320}, 1, 0},  // hidden above the view, and nothing else there
      {{200, 380}, 1, 1},  // the hidden part over another button: that one takes it
  };
  // The counts add up over the cases, so the 1 expected after the second click, at y 320 above the
  // view's top edge of 300, means that click was not taken.
  for (const auto& c : cases) {
    events->Click(c.at);
    EXPECT_EQ(half, c.half) << c.at.x << "," << c.at.y;
    EXPECT_EQ(under, c.under) << c.at.x << "," << c.at.y;
  }
}

TEST_F(RectMaskTest, ACanvasSortingOnItsOwnIsNotClippedByMasksAbove) {
  GameObject* view = Box("View", {100, 100, 300, 200});
  view->AddComponent<RectMask2D>();
  GameObject* popup = Box("Popup", {0, 0, 800, 800}, view->transform());
  auto* nested = popup->AddComponent<Canvas>();
  popup->AddComponent<GraphicRaycaster>();
  GameObject* leaf = Box("Leaf", {0, 0, 10, 10}, popup->transform());
  // Shows first that the mask does clip while the nested canvas has no sorting of its own.
  ASSERT_TRUE(RectMask2D::ClipRectFor(leaf));
  nested->overrideSorting = true;
  EXPECT_FALSE(RectMask2D::ClipRectFor(leaf));
}

TEST_F(RectMaskTest, ScrollViewsClipTheirCellsToTheViewport) {
  class Cells : public RecyclingScrollView {
   protected:
    std::unique_ptr<ItemViewsHolder> CreateViewsHolder(int index) override {
      auto h = std::make_unique<ItemViewsHolder>();
      h->Init(*Prefab(), *Content(), index);
      return h;
    }
    void UpdateViewsHolder(ItemViewsHolder& holder) override {
      // A holder can be updated again for another item, so the old handler has to go first, or one
      // click would report both items.
      holder.Root()->gameObject()->GetComponent<Button>()->onClick().Clear();
      const int item = holder.ItemIndex();
      holder.Root()->gameObject()->GetComponent<Button>()->onClick().Add([this, item] { clicked = item; });
    }

   public:
    int clicked = -1;
  };
  auto make = [&](bool clip) {
    GameObject* root = Box(clip ? "Clipped" : "Open", {0, 200, 200, 300});  // 200..500 on screen
    // Kept inactive until the prefab and the clip flag are set, so that activation finds them in
    // place.
    root->SetActive(false);
    GameObject* cell = Box("Cell", {0, 0, 200, 100}, root->transform());
    cell->AddComponent<Image>();
    cell->AddComponent<Button>();
    cell->SetActive(false);
    auto* view = root->AddComponent<Cells>();
    view->itemPrefab = Ref<RectTransform>(cell->GetComponent<RectTransform>());
    view->clipToViewport = clip;
    root->SetActive(true);
    view->ResetItems(10);
    Engine::StepFrames(1, 0.1f);
    // Item 3 starts 300 below the list's top. With the list moved up by 50 it spans 150 to 250 on
    // screen, across the viewport's lower edge at 200.
    view->SetScrollOffset(50);  // item 3 is half inside, half below the viewport
    return view;
  };
  auto* clipped = make(true);
  EXPECT_TRUE(clipped->viewport->GetComponent<RectMask2D>());
  events->Click({100, 225});  // the visible half of item 3
  EXPECT_EQ(clipped->clicked, 3);
  clipped->clicked = -1;
  events->Click({100, 175});
  EXPECT_EQ(clipped->clicked, -1) << "below the viewport nothing of the list takes the pointer";
  Object::Destroy(clipped->gameObject());
  // The clipped list must be gone before the next one is built in the same place, or it could take
  // the click.
  Engine::StepFrames(1, 0.1f);

  auto* open = make(false);
  EXPECT_FALSE(open->viewport->GetComponent<RectMask2D>());
  events->Click({100, 175});
  EXPECT_EQ(open->clicked, 3) << "a view that does not clip lets its cells take hits past its edge";
}

}  // namespace
}  // namespace platform
