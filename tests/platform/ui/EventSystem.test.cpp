/*
 * Drives pointer input into a test canvas, through the EventSystem's direct calls or through the
 * InputEvents queue and an engine step, and checks which handlers hear it. The top-most graphic
 * under the pointer decides the target, and a press has to meet its release on the same button to
 * become a click. The fixture supplies the canvas, the event system and helpers that build panels
 * and buttons. Counters and logs run on through a test, so later expectations include earlier
 * events unless the log is cleared.
 */
#include "platform/ui/EventSystem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "tests/platform/ui/UiTestKit.h"

namespace platform {
namespace {

class UiFixture : public testkit::CanvasFixture {};

TEST_F(UiFixture, ClickByScreenPositionHitsOnlyTheButtonUnderIt) {
  int a = 0, b = 0;
  MakeButton("A", {100, 100, 200, 100}, &a);
  MakeButton("B", {500, 100, 200, 100}, &b);
  struct Case {
    Vector2 at;
    int a, b;
  };
  // The counts add up from case to case. Rectangles are x, y, width, height: (600, 199) is just
  // inside B, which ends at y = 200; (400, 150) falls in the gap between 300 and 500; (100, 100)
  // shows that A's lower corner belongs to it.
  const Case cases[] = {{{150, 150}, 1, 0}, {{600, 199}, 1, 1}, {{400, 150}, 1, 1}, {{100, 100}, 2, 1}};
  for (const auto& c : cases) {
    events->Click(c.at);
    EXPECT_EQ(a, c.a) << c.at.x << "," << c.at.y;
    EXPECT_EQ(b, c.b) << c.at.x << "," << c.at.y;
  }
}

TEST_F(UiFixture, QueuedPointerEventsGoThroughTheFrameLoop) {
  int clicks = 0;
  MakeButton("A", {0, 0, 100, 100}, &clicks);
  InputEvents::Instance().Enqueue({0, PointerPhase::Down, {50, 50}});
  InputEvents::Instance().Enqueue({0, PointerPhase::Up, {50, 50}});
  // Queued events wait for the next engine step; both then arrive in one frame and still make a
  // full click.
  EXPECT_EQ(clicks, 0);
  Engine::Step(0.016f);
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiFixture, TopMostGraphicTakesTheClick) {
  int under = 0, over = 0;
  MakeButton("Under", {0, 0, 300, 300}, &under);
  // Drawn later, so on top; a plain image blocks the button below it.
  MakeButton("Over", {100, 100, 100, 100}, &over);
  Panel("Cover", {0, 250, 300, 50});
  // The points lie in Over, in Under alone, and in Cover, which spans y 250 to 300 and swallows
  // its click.
  events->Click({150, 150});
  events->Click({50, 50});
  events->Click({150, 275});
  EXPECT_EQ(over, 1);
  EXPECT_EQ(under, 1);
}

TEST_F(UiFixture, HigherSortingCanvasIsOnTop) {
  int low = 0, high = 0;
  MakeButton("Low", {0, 0, 100, 100}, &low);
  GameObject* other = GameObject::Create("Popup");
  auto* c2 = other->AddComponent<Canvas>();
  other->AddComponent<GraphicRaycaster>();
  c2->sortingOrder = 5;
  GameObject* go = Panel("High", {0, 0, 100, 100}, other->transform());
  go->AddComponent<Button>()->onClick().Add([&] { ++high; });
  events->Click({50, 50});
  EXPECT_EQ(high, 1);
  EXPECT_EQ(low, 0);
  // The order is read again for the next click: at -1 the popup's canvas falls below the first
  // one.
  c2->sortingOrder = -1;
  events->Click({50, 50});
  EXPECT_EQ(low, 1);
}

TEST_F(UiFixture, CanvasGroupAndInteractableGateButtons) {
  int clicks = 0;
  Button* b = MakeButton("A", {0, 0, 100, 100}, &clicks);
  auto* group = canvasObject->AddComponent<CanvasGroup>();
  struct Case {
    bool blocks, groupInteractable, buttonInteractable;
    int expected;
  };
  // Each of the three switches blocks the click on its own, so the total stays at 1; the last row
  // opens all again and must reach 2, which shows that nothing stays blocked.
  const Case cases[] = {{true, true, true, 1},
                        {false, true, true, 1},
                        {true, false, true, 1},
                        {true, true, false, 1},
                        {true, true, true, 2}};
  for (const auto& c : cases) {
    group->blocksRaycasts = c.blocks;
    group->interactable = c.groupInteractable;
    b->setInteractable(c.buttonInteractable);
    events->Click({50, 50});
    EXPECT_EQ(clicks, c.expected);
  }
}

TEST_F(UiFixture, DisabledEventSystemGatesAllInput) {
  int clicks = 0;
  MakeButton("A", {0, 0, 100, 100}, &clicks);
  events->setEnabled(false);
  events->Click({50, 50});
  // The queue is the second way in, so it is tried as well as the direct call.
  InputEvents::Instance().Enqueue({0, PointerPhase::Down, {50, 50}});
  InputEvents::Instance().Enqueue({0, PointerPhase::Up, {50, 50}});
  Engine::Step(0.016f);
  EXPECT_EQ(clicks, 0);
  // A press made while on and released after a switch off and on does not click either.
  events->setEnabled(true);
  events->PointerDown({50, 50});
  events->setEnabled(false);
  events->setEnabled(true);
  events->PointerUp({50, 50});
  EXPECT_EQ(clicks, 0);
  events->Click({50, 50});
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(EventSystem::current(), events);
}

TEST_F(UiFixture, AClickThatTurnsInputOffLeavesTheButtonWhole) {
  // A click handler that switches input off (an ad taking the screen) runs inside the processing of its own
  // release, which still writes to that pointer's record afterwards: the record must survive it, or each such
  // click releases the button's handles twice and frees it while it is still on screen.
  int clicks = 0;
  Button* button = MakeButton("A", {0, 0, 100, 100}, &clicks);
  button->onClick().Add([this] { events->setEnabled(false); });
  Ref<GameObject> kept(button->gameObject());
  // Repeated because a handle released once too often per click may need several clicks before the
  // object is lost.
  for (int i = 0; i < 6; ++i) {
    events->Click({50, 50});
    events->setEnabled(true);
  }
  EXPECT_EQ(clicks, 6);
  ASSERT_TRUE(kept);
  EXPECT_EQ(events->ClickTargetAt({50, 50}), button->gameObject());
}

TEST_F(UiFixture, ReleaseOutsideThePressedButtonIsNoClick) {
  int a = 0, b = 0;
  MakeButton("A", {0, 0, 100, 100}, &a);
  MakeButton("B", {200, 0, 100, 100}, &b);
  events->PointerDown({50, 50});
  events->PointerUp({250, 50});
  EXPECT_EQ(a + b, 0);
}

// Hears press and release besides the drag calls, so one log shows how they interleave; the x of
// each drag is cut to a whole number.
struct DragProbe : Behaviour, IBeginDragHandler, IDragHandler, IEndDragHandler, IPointerDownHandler, IPointerUpHandler {
  std::vector<std::string> log;
  void OnBeginDrag(PointerEventData&) override { log.push_back("begin"); }
  void OnDrag(PointerEventData& d) override { log.push_back("drag " + std::to_string(static_cast<int>(d.position.x))); }
  void OnEndDrag(PointerEventData&) override { log.push_back("end"); }
  void OnPointerDown(PointerEventData&) override { log.push_back("down"); }
  void OnPointerUp(PointerEventData&) override { log.push_back("up"); }
};

TEST_F(UiFixture, DragStartsPastTheThresholdAndEndsOnRelease) {
  GameObject* go = Panel("Drag", {0, 0, 500, 500});
  auto* probe = go->AddComponent<DragProbe>();
  events->PointerDown({100, 100});
  events->PointerMove({105, 100});  // under the threshold
  events->PointerMove({130, 100});
  events->PointerMove({600, 100});  // drags go on outside the rectangle
  events->PointerUp({600, 100});
  // The move of 5 stays under the threshold and leaves no entry; the move to 130 gives both the
  // begin and the first drag. On release, up comes before end.
  EXPECT_EQ(probe->log, (std::vector<std::string>{"down", "begin", "drag 130", "drag 600", "up", "end"}));
}

TEST_F(UiFixture, ToggleAndSliderReactToPointer) {
  GameObject* t = Panel("Toggle", {0, 0, 100, 100});
  auto* toggle = t->AddComponent<Toggle>();
  std::vector<bool> changes;
  toggle->onValueChanged().Add([&](bool v) { changes.push_back(v); });
  events->Click({50, 50});
  events->Click({50, 50});
  EXPECT_EQ(changes, (std::vector<bool>{true, false}));

  GameObject* s = Panel("Slider", {200, 0, 400, 50});
  auto* slider = s->AddComponent<Slider>();
  slider->setMaxValue(10);
  std::vector<float> values;
  slider->onValueChanged().Add([&](float v) { values.push_back(v); });
  // The slider covers x 200 to 600 with a maximum of 10: 300 is a quarter, so 2.5, and 500 is
  // three quarters, so 7.5.
  events->PointerDown({300, 25});  // a quarter along
  events->PointerMove({500, 25});  // drag to three quarters
  events->PointerUp({500, 25});
  EXPECT_NEAR(slider->value(), 7.5f, 1e-4);
  // The press and the move each change the value; the release at the same place adds no third
  // report.
  ASSERT_EQ(values.size(), 2u);
  EXPECT_NEAR(values[0], 2.5f, 1e-4);
  // Switching to whole numbers rounds the present 7.5 to 8 at once, and setValue clamps 42 to the
  // maximum.
  slider->setWholeNumbers(true);
  EXPECT_FLOAT_EQ(slider->value(), 8.f);
  slider->setValue(42);
  EXPECT_FLOAT_EQ(slider->value(), 10.f);
}

TEST_F(UiFixture, ViewBuiltFromTemplateIsClickable) {
  auto tpl = ObjectTemplate::Parse(R"({
    "name": "Popup",
    "components": [{"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
                   {"type": "CanvasGroup", "fields": {"alpha": 1}}],
    "children": [{
      "name": "Ok",
      "components": [
        {"type": "RectTransform", "fields": {"anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5],
                                             "sizeDelta": [200, 100], "anchoredPosition": [0, -100]}},
        {"type": "Image", "fields": {"color": [1, 0, 0, 1], "fillAmount": 2}},
        {"type": "Button", "fields": {"interactable": true}}]
    }]
  })");
  GameObject* view = Object::Instantiate(*tpl, canvasObject->transform());
  ASSERT_NE(view, nullptr);
  auto* button = view->transform()->Find("Ok")->gameObject()->GetComponent<Button>();
  ASSERT_NE(button, nullptr);
  // The template asks for 2 and the image ends with 1, so the limit also holds for fields loaded
  // from JSON.
  EXPECT_FLOAT_EQ(button->GetComponent<Image>()->fillAmount(), 1.f);
  int clicks = 0;
  button->onClick().Add([&] { ++clicks; });
  // The button's centre lies 100 below the popup's middle and it is 100 high, so it covers -150 to
  // -50 from there, and the middle itself is outside.
  EXPECT_EQ(events->ClickTargetAt({500, 400}), button->gameObject());
  events->Click({500, 400});
  events->Click({500, 500});  // above the button: the popup's panel has no graphic
  EXPECT_EQ(clicks, 1);
  // The group sits on the popup's root and takes the button below it out of the hit test.
  view->GetComponent<CanvasGroup>()->blocksRaycasts = false;
  events->Click({500, 400});
  EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

/// Writes "enter X" / "exit X" for the object it sits on.
class HoverLog : public Behaviour, public IPointerEnterHandler, public IPointerExitHandler {
 public:
  // Borrowed from the test, which must set it before the first pointer event reaches the object.
  std::vector<std::string>* log = nullptr;
  void OnPointerEnter(PointerEventData&) override { log->push_back("enter " + gameObject()->name()); }
  void OnPointerExit(PointerEventData&) override { log->push_back("exit " + gameObject()->name()); }
};

TEST_F(UiFixture, EnterAndExitReachTheObjectsBetweenTheHitAndTheSharedParent) {
  std::vector<std::string> log;
  GameObject* panel = Panel("Panel", {0, 0, 600, 600});
  GameObject* a = Panel("A", {0, 0, 200, 200}, panel->transform());
  GameObject* b = Panel("B", {300, 0, 200, 200}, panel->transform());
  for (GameObject* g : {panel, a, b}) g->AddComponent<HoverLog>()->log = &log;

  events->PointerMove({50, 50});
  // The innermost object hears first, then its parent; exits follow the same order.
  EXPECT_EQ(log, (std::vector<std::string>{"enter A", "enter Panel"}));
  log.clear();
  events->PointerMove({60, 60});  // still over A: nothing
  EXPECT_TRUE(log.empty());
  events->PointerMove({350, 50});  // A to B under the same panel: the panel hears nothing
  EXPECT_EQ(log, (std::vector<std::string>{"exit A", "enter B"}));
  log.clear();
  events->PointerMove({900, 900});  // off the UI
  EXPECT_EQ(log, (std::vector<std::string>{"exit B", "exit Panel"}));
  log.clear();

  // A touch lifted leaves; the mouse stays over what it is on.
  events->PointerDown({50, 50}, 3);
  // Pointer 3 is tracked on its own: its press enters the objects without a move before it, and
  // its release leaves them.
  events->PointerUp({50, 50}, 3);
  EXPECT_EQ(log, (std::vector<std::string>{"enter A", "enter Panel", "exit A", "exit Panel"}));
  log.clear();
  // The default pointer was last off the UI, so it enters again, and no exits follow its release.
  events->Click({50, 50});
  EXPECT_EQ(log, (std::vector<std::string>{"enter A", "enter Panel"}));
}

/// Counts the presses and clicks it hears beside a button.
class PressCounter : public Behaviour, public IPointerDownHandler, public IPointerClickHandler {
 public:
  int downs = 0, clicks = 0;
  void OnPointerDown(PointerEventData&) override { ++downs; }
  void OnPointerClick(PointerEventData&) override { ++clicks; }
};

TEST_F(UiFixture, EveryHandlerOnTheTargetObjectHearsTheEventNotOnlyTheFirst) {
  int clicks = 0;
  Button* button = MakeButton("A", {0, 0, 100, 100}, &clicks);
  auto* counter = button->gameObject()->AddComponent<PressCounter>();
  events->Click({50, 50});
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(counter->downs, 1);
  EXPECT_EQ(counter->clicks, 1);
  // A disabled component hears nothing, while the button on the same object still gets its click.
  counter->setEnabled(false);
  events->Click({50, 50});
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(counter->clicks, 1);
}

}  // namespace
}  // namespace platform
