/*
 * Exercises the highlight overlay on a canvas built in code: finding objects by path, lifting them
 * above the overlay, scrolling them into view and pointing hands at them. The fixture makes a root
 * canvas with a show and an overlay layer, a signal bus and a controller that the scene-loaded
 * signal puts under the overlay layer. A test then calls SetHighlight, runs frames until its task
 * ends, may place hands with ConfigHand, and ends with TurnOffHighlight or a click. That order
 * matters, because hands are placed on the objects the last search found. Later tests join the
 * overlay to the step system and destroy it while still held.
 */
#include "featureservices/tutorial/TutorialHighlight.h"

#include <gtest/gtest.h>

#include "foundation/di/ContainerWrapper.h"
#include "foundation/di/SceneScope.h"
#include "platform/assets/AssetPaths.h"
#include "platform/di/ComponentRegistration.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectTemplate.h"
#include "platform/engine/Screen.h"
#include "platform/graphics/SortingLayer.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RecyclingScrollView.h"
#include "platform/ui/Selectable.h"
#include "screenflow/screens/RootUICanvas.h"
#include "tests/featureservices/support/ServicesWorld.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/FakeScreenManager.h"
#include "tests/support/FakeScreenPresenter.h"
#include "tests/support/UiKit.h"

namespace featureservices::testkit {
namespace {

using namespace featureservices::tutorial;
using platform::GameObject;
using platform::Ref;
using platform::Transform;
using platform::Vector2;

/// A presenter whose view is any transform the test names.
class TutorialHomePresenter : public testsupport::FakeScreenPresenter {
 public:
  TutorialHomePresenter() : FakeScreenPresenter("home") {}
};
// TutorialScope does not register this type, so a path naming it cannot be resolved there even
// though the type itself is known.
class TutorialShopPresenter : public TutorialHomePresenter {};

// Hands the presenter to TutorialScope, which is created through AddComponent and so takes no
// arguments. It has to be set before the scope is created, and TearDown clears it so that it does
// not reach the next test.
std::shared_ptr<TutorialHomePresenter> g_home;

// A quaternion and its negative are the same rotation, so the absolute value of the dot product is
// compared with 1. For (0, 0, 0, 1) and (0, 0, 0, -1) the product is -1 and they count as equal.
// Both arguments must have unit length.
bool SameRotation(platform::Quaternion a, platform::Quaternion b) {
  return std::abs(std::abs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w) - 1.f) < 1e-5f;
}

class TutorialScope : public foundation::SceneScope {
 protected:
  void Configure(platform::ContainerBuilder& b) override {
    b.Register<foundation::ContainerWrapper>(platform::Lifetime::Scoped).AsImplementedInterfaces();
    // A test that sets no presenter gets a container without one.
    if (g_home) b.RegisterInstance<TutorialHomePresenter>(g_home);
  }
};

/// A list of 20 cells of 100 in a 200 x 600 window, with cells 150 past its edge made too; cell i is "Item<i>".
class CellList : public platform::RecyclingScrollView {
 protected:
  std::unique_ptr<platform::ItemViewsHolder> CreateViewsHolder(int itemIndex) override {
    auto h = std::make_unique<platform::ItemViewsHolder>();
    h->Init(*Prefab(), *Content(), itemIndex);
    return h;
  }
  // Holders are reused as the list scrolls, so the name is written again at each update. The
  // search goes by object name and would otherwise find a cell under the number of an item it no
  // longer shows.
  void UpdateViewsHolder(platform::ItemViewsHolder& holder) override {
    holder.Root()->gameObject()->setName("Item" + std::to_string(holder.ItemIndex()));
  }
};

class TutorialHighlightTest : public ServicesFixture {
 protected:
  // The highlight paths name presenters by type, so the two test presenters are registered with
  // the interface they implement. CellList needs its own registration as a component.
  static void SetUpTestSuite() {
    ServicesFixture::SetUpTestSuite();
    platform::TypeRegistry::Instance().RegisterModule("tests.featureservices.highlight", [](platform::TypeRegistry& r) {
      r.Register<TutorialHomePresenter>().Namespace("tests").Interface<screenflow::IScreenPresenter>();
      r.Register<TutorialShopPresenter>()
          .Namespace("tests")
          .Base<TutorialHomePresenter>()
          .Interface<screenflow::IScreenPresenter>();
      r.Register<TutorialScope>().Namespace("tests");
    });
    platform::ComponentRegistry::Instance().Register<CellList>();
  }
  void SetUp() override {
    ServicesFixture::SetUp();
    // Hands may be moved by tweens; none from an earlier test may run on into this one.
    platform::TweenManager::Instance().Reset();
    platform::Screen::SetResolution(540, 960);
    GameObject::Create("EventSystem")->AddComponent<platform::EventSystem>();
    // The project's "UI" layer, which the highlighted canvases need.
    platform::SortingLayer::NameToID(HighlightElement::CanvasSortingLayerName);

    canvas = GameObject::Create("Canvas");
    canvas->AddComponent<platform::Canvas>();
    canvas->AddComponent<platform::GraphicRaycaster>();
    show = Stretch("Show", canvas->transform());
    overlay = Stretch("Overlay", canvas->transform());
    // Switched off while the root component is added, so that both transforms are filled in before
    // it first becomes active.
    canvas->SetActive(false);
    auto* root = canvas->AddComponent<screenflow::RootUICanvas>();
    root->rootUIShowTransform = Ref<Transform>(show);
    root->rootUIOverlayTransform = Ref<Transform>(overlay);
    canvas->SetActive(true);
    screens->root = Ref<screenflow::RootUICanvas>(root);

    world = std::make_unique<ServicesWorld>([](platform::ContainerBuilder& b) {
      foundation::SignalBusInstaller::DeclareSignal<screenflow::StartLoadingNewSceneSignal>(b);
      foundation::SignalBusInstaller::DeclareSignal<screenflow::FinishLoadingNewSceneSignal>(b);
    });
    // Loads the shipped hand and not a copy built here, so the hand tests also cover its iconHand
    // and rotateHand references.
    handTemplate =
        platform::ObjectTemplate::LoadFile(platform::AssetsRoot() / "FeatureServices/Tutorial/HighlightHand.json");
    // Comes last because MakeController uses the screens, the world's bus and the hand template
    // prepared above.
    controller = MakeController();
  }
  void TearDown() override {
    world.reset();
    g_home.reset();
    platform::TweenManager::Instance().Reset();
    ServicesFixture::TearDown();
  }

  static Transform* Stretch(const std::string& name, Transform* parent) {
    return testsupport::StretchedChild(name, parent);
  }
  /// A 120 x 60 highlightable object with a button, at `at` inside its parent.
  static GameObject* Element(const std::string& name, Transform* parent, Vector2 at = {}, bool button = true) {
    GameObject* go = GameObject::Create(name, parent);
    auto* rt = go->AddComponent<platform::RectTransform>();
    rt->setSizeDelta({120, 60});
    rt->setAnchoredPosition(at);
    go->AddComponent<platform::Image>();
    if (button) go->AddComponent<platform::Button>();
    go->AddComponent<HighlightElement>();
    return go;
  }
  // Builds the overlay by hand with the parts the tests use. The object stays inactive until its
  // button and hand template are set, and Construct must run before the signal is fired, since the
  // signal is what puts the overlay under its parent.
  HighlightController* MakeController() {
    GameObject* go = GameObject::Create("TutorialHighlight");
    go->SetActive(false);
    go->AddComponent<platform::RectTransform>();
    auto* c = go->AddComponent<HighlightController>();
    GameObject* complete = GameObject::Create("Complete", go->transform());
    complete->AddComponent<platform::RectTransform>();
    complete->AddComponent<platform::Image>();
    c->btnCompleteStep = Ref<platform::Button>(complete->AddComponent<platform::Button>());
    c->highlightHand = handTemplate;
    go->SetActive(true);
    c->Construct(screens, world->bus);
    world->bus->Fire(screenflow::FinishLoadingNewSceneSignal{});
    return c;
  }
  // The default of 200 frames is above the 100 attempts after which a search gives up, so a search
  // that finds nothing still ends within it.
  template <class T>
  bool Run(platform::Task<T>& task, int maxFrames = 200) {
    return RunUntilDone(task, maxFrames);
  }
  // The sorting canvas is added when an element is lifted above the overlay and removed
  // afterwards, so its presence tells whether the element is lifted now.
  static bool HasCanvas(GameObject* go) { return go->GetComponent<platform::Canvas>() != nullptr; }

  GameObject* canvas = nullptr;
  Transform *show = nullptr, *overlay = nullptr;
  std::shared_ptr<testsupport::FakeScreenManager> screens = std::make_shared<testsupport::FakeScreenManager>();
  std::unique_ptr<ServicesWorld> world;
  platform::ObjectTemplatePtr handTemplate;
  HighlightController* controller = nullptr;
};

// Before any fixture of this file makes the "UI" layer; ctest runs each test in a process of its own.
TEST(TutorialHighlightLayerTest, WithoutAUISortingLayerSetupThrowsTheProjectSettingsMessage) {
  // The layer stays for the rest of the process once made, and the missing-layer case can no
  // longer be reached then.
  if (HighlightElement::DoesSortingLayerExist("UI")) GTEST_SKIP() << "another test of this process made the layer";
  ::testsupport::ResetEngine();
  GameObject* go = GameObject::Create("Play");
  go->AddComponent<platform::RectTransform>();
  auto* element = go->AddComponent<HighlightElement>();
  try {
    element->Setup();
    ADD_FAILURE() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(),
                 "You need to create new sorting layer with name: UI in Edit -> Project Settings -> Tags and Layers");
  }
  // The check for the layer comes before any change to the object: after the exception the element
  // is not active and has no raycaster left on it.
  EXPECT_FALSE(element->isActive);
  EXPECT_EQ(go->GetComponent<platform::GraphicRaycaster>(), nullptr);
  ::testsupport::ResetEngine();
}

TEST_F(TutorialHighlightTest, AtCreationTheOverlayIsOffAndKeptAcrossSceneLoads) {
  EXPECT_FALSE(controller->gameObject()->activeSelf());
  world->bus->Fire(screenflow::StartLoadingNewSceneSignal{});
  // Without a parent the overlay does not depend on the canvas while scenes change.
  EXPECT_EQ(controller->transform()->parent(), nullptr);
  // Adds a sibling while the overlay is away, so that coming back must put it after objects made
  // in the meantime.
  GameObject::Create("Later", overlay);
  world->bus->Fire(screenflow::FinishLoadingNewSceneSignal{});
  EXPECT_EQ(controller->transform()->parent(), overlay);
  EXPECT_EQ(controller->transform()->GetSiblingIndex(), overlay->childCount() - 1) << "drawn above the screens";
  EXPECT_FALSE(controller->gameObject()->activeSelf());
}

TEST_F(TutorialHighlightTest, ObjectsThatAppearLaterAreFoundOnALaterFrame) {
  GameObject* play = Element("Play", show);
  play->SetActive(false);
  int clicks = 0;
  auto task = controller->SetHighlight("RootUICanvas|Play", true, [&] { ++clicks; });
  // An inactive object does not count as found, so the task keeps searching through these frames.
  Frames(5);
  EXPECT_FALSE(task.IsCompleted());
  play->SetActive(true);
  ASSERT_TRUE(Run(task));
  // The five frames without a result and the one that finds the object make at least 6 attempts;
  // the upper bound allows for a few frames of slack but not for several attempts in one frame.
  EXPECT_GE(controller->LastSearchAttempts(), 6);
  EXPECT_LT(controller->LastSearchAttempts(), 10);
  EXPECT_TRUE(controller->gameObject()->activeSelf());
  EXPECT_TRUE(HasCanvas(play));
  EXPECT_TRUE(play->GetComponent<HighlightElement>()->isActive);
}

TEST_F(TutorialHighlightTest, ANameNoObjectBearsLogsOnceAfterAHundredAttemptsAndLeavesTheOverlayOff) {
  Element("Play", show);
  ConsoleLines console;
  auto task = controller->SetHighlight("RootUICanvas|Missing", true, {});
  // 150 frames leave room for the 100 attempts. The 20 that follow would show a second log line if
  // the search went on after giving up.
  ASSERT_TRUE(Run(task, 150));
  Frames(20);
  EXPECT_EQ(console.Count("Highlight object not found"), 1);
  EXPECT_EQ(controller->LastSearchAttempts(), 100);
  EXPECT_FALSE(controller->gameObject()->activeSelf());
  EXPECT_TRUE(controller->HighlightObjects().empty());
}

TEST_F(TutorialHighlightTest, PathsLookUnderTheRootThePresenterOrTheActiveScreen) {
  // The home presenter's view and the active screen's view each hold a "Play"; the root canvas holds both.
  Transform* homeView = Stretch("HomeView", show);
  Transform* activeView = Stretch("ActiveView", show);
  GameObject* homePlay = Element("Play", homeView);
  GameObject* activePlay = Element("Play", activeView);
  GameObject* shop = Element("Shop", activeView);
  GameObject* settings = Element("Settings", homeView);
  // Looks like a presenter's name but is an ordinary object, to test a first part that names no
  // known type.
  GameObject* unknown = Element("TutorialNoSuchPresenter", activeView);
  g_home = std::make_shared<TutorialHomePresenter>();
  g_home->view = Ref<Transform>(homeView);
  auto active = std::make_shared<TutorialShopPresenter>();
  active->view = Ref<Transform>(activeView);
  screens->current.SetValue(active);
  // Created after g_home is set, because the scope reads it while configuring its container.
  GameObject::Create("SceneScope")->AddComponent<TutorialScope>();

  // The first part of a path chooses where to look. If it names no such place it is an object name
  // itself, looked up under the active screen, and its object comes last: "Shop|Play" gives Play
  // and then Shop. The other names keep their order in the path. A name with no match is left out
  // as long as another is found, so "Settings|Shop" under the active screen gives just Shop.
  const struct {
    const char* path;
    std::vector<GameObject*> found;
  } cases[] = {
      {"TutorialHomePresenter|Play", {homePlay}},
      {"TutorialHomePresenter|Settings|Play", {settings, homePlay}},
      {"Play", {activePlay}},
      {"Shop|Play", {activePlay, shop}},
      {"TutorialNoSuchPresenter|Shop", {shop, unknown}},
      // Not resolvable in the scene's container: the active screen instead.
      {"TutorialShopPresenter|Settings|Shop", {shop}},
      {"RootUICanvas|Settings|Shop", {settings, shop}},
  };
  for (const auto& c : cases) {
    auto task = controller->SetHighlight(c.path, true, {});
    ASSERT_TRUE(Run(task)) << c.path;
    std::vector<GameObject*> got;
    for (Transform* t : controller->HighlightObjects()) got.push_back(t->gameObject());
    EXPECT_EQ(got, c.found) << c.path;
    // Ends this case's highlight, so the next path starts with no object still lifted.
    controller->TurnOffHighlight();
  }
}

TEST_F(TutorialHighlightTest, OnlyTheOuterOfTwoNestedElementsGetsTheSortingCanvas) {
  GameObject* outer = Element("Panel", show);
  GameObject* inner = Element("Play", outer->transform());
  // The inner element is named first, so the outcome has to come from the hierarchy and not from
  // the order of the path. The inner one is drawn as part of the outer one's canvas and needs none
  // of its own.
  auto task = controller->SetHighlight("RootUICanvas|Play|Panel", true, {});
  ASSERT_TRUE(Run(task));
  ASSERT_TRUE(HasCanvas(outer));
  EXPECT_FALSE(HasCanvas(inner));
  auto* c = outer->GetComponent<platform::Canvas>();
  EXPECT_TRUE(c->overrideSorting);
  EXPECT_EQ(c->sortingOrder, 1);
  EXPECT_NE(outer->GetComponent<platform::GraphicRaycaster>(), nullptr);

  controller->TurnOffHighlight();
  EXPECT_FALSE(HasCanvas(outer)) << "the canvas and raycaster go with the highlight";
  EXPECT_EQ(outer->GetComponent<platform::GraphicRaycaster>(), nullptr);
  EXPECT_FALSE(outer->GetComponent<HighlightElement>()->isActive);
}

TEST_F(TutorialHighlightTest, NotClickableShowsTheCompleteButtonWhoseClickEndsTheHighlightOnce) {
  GameObject* play = Element("Play", show);
  int calls = 0;
  auto task = controller->SetHighlight("RootUICanvas|Play", false, [&] { ++calls; });
  ASSERT_TRUE(Run(task));
  ASSERT_TRUE(controller->btnCompleteStep->gameObject()->activeSelf());
  play->GetComponent<platform::Button>()->Press();
  EXPECT_EQ(calls, 0) << "the highlighted button does not finish a step that needs no click on it";
  controller->btnCompleteStep->Press();
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(controller->gameObject()->activeSelf());
  // Press calls the button directly, even though the overlay is off. The count stays at 1 because
  // the callback was given up when the highlight ended.
  controller->btnCompleteStep->Press();
  EXPECT_EQ(calls, 1);
}

TEST_F(TutorialHighlightTest, ClickableHidesTheCompleteButtonAndAClickOnTheObjectEndsTheHighlight) {
  GameObject* play = Element("Play", show);
  int own = 0, calls = 0;
  // Stands for the button's work in the game. The highlight must add its own listener beside this
  // one and later take away just that one.
  play->GetComponent<platform::Button>()->onClick().Add([&] { ++own; });
  auto task = controller->SetHighlight("RootUICanvas|Play", true, [&] { ++calls; });
  ASSERT_TRUE(Run(task));
  EXPECT_FALSE(controller->btnCompleteStep->gameObject()->activeSelf());
  // Through the event system: the element's own canvas takes the click above the overlay.
  const platform::Rect r = HighlightController::GetWorldRect(*play->GetComponent<platform::RectTransform>());
  platform::EventSystem::current()->Click(Vector2{r.x + r.width / 2, r.y + r.height / 2});
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(own, 1) << "the button still does its own work";
  EXPECT_FALSE(controller->gameObject()->activeSelf());
  EXPECT_FALSE(HasCanvas(play));
  play->GetComponent<platform::Button>()->Press();
  EXPECT_EQ(calls, 1) << "the subscription went with the highlight";
  // One call from the click through the event system and one from the direct press.
  EXPECT_EQ(own, 2);
}

TEST_F(TutorialHighlightTest, ACellOfAScrolledAwayListIsScrolledInByHundredths) {
  GameObject* listObj = GameObject::Create("List", show);
  // Kept off until the prefab and the buffer length are set, so that the list does not start
  // without them.
  listObj->SetActive(false);
  auto* rt = listObj->AddComponent<platform::RectTransform>();
  rt->setSizeDelta({200, 600});
  GameObject* cell = GameObject::Create("Cell", listObj->transform());
  cell->AddComponent<platform::RectTransform>()->setSizeDelta({200, 100});
  cell->AddComponent<HighlightElement>();
  // The prefab is a pattern for the cells and stays inactive, so it neither shows nor counts as an
  // object to highlight.
  cell->SetActive(false);
  auto* list = listObj->AddComponent<CellList>();
  list->itemPrefab = Ref<platform::RectTransform>(cell->GetComponent<platform::RectTransform>());
  // Item 6 starts at 600, right at the window's far edge. The buffer reaches to 750, so the cell
  // is created under its name and the search can find it before any scrolling.
  list->bufferLength = 150;
  listObj->SetActive(true);
  list->ResetItems(20);
  Frames();
  ASSERT_TRUE(list->IsInitialized());
  ASSERT_NE(list->GetItemViewsHolderIfVisible(6), nullptr) << "the cell exists, half past the window";

  auto task = controller->SetHighlight("RootUICanvas|Item6", true, {});
  ASSERT_TRUE(Run(task));
  // Asks for the holder again after scrolling, since the list may have given the item another one.
  ASSERT_NE(list->GetItemViewsHolderIfVisible(6), nullptr);
  auto* target = list->GetItemViewsHolderIfVisible(6)->Root();
  // The cell ends at 700 and has to come back by 100 to fit into the 600 window. Seven steps of 14
  // move it 98, which is not enough; the eighth makes it 112.
  EXPECT_TRUE(HighlightController::IsRectTransformFullyInside(*rt, *target));
  // 14 units a step (1400 of scrolling): the cell's start at 600 needs 8 steps to come inside the window.
  EXPECT_NEAR(list->GetNormalizedPosition(), 0.08, 1e-6);

  // A list that cannot bring the object in stops after 1000 steps, at its end.
  GameObject* away = GameObject::Create("Away", canvas->transform());
  // Placed under the canvas and not in the list, so scrolling never moves it closer. The step
  // limit is what ends the loop, and the position stops at 1.
  auto* awayRect = away->AddComponent<platform::RectTransform>();
  awayRect->setSizeDelta({10, 10});
  awayRect->setAnchoredPosition({5000, 5000});
  EXPECT_EQ(HighlightController::ConfigAdapter(*list, *rt, *awayRect), HighlightController::kMaxScrollSteps);
  EXPECT_NEAR(list->GetNormalizedPosition(), 1.0, 1e-6);
}

TEST_F(TutorialHighlightTest, FullyInsideCountsBothEdgesOfTheContainerIn) {
  Transform* box = Stretch("Box", show);
  auto* container = box->gameObject()->GetComponent<platform::RectTransform>();
  // With anchors and pivot in the lower left corner, the position is that corner itself, so each
  // case below reads as a plain rectangle in a container from 0 to 100.
  container->setAnchorMin({0, 0});
  container->setAnchorMax({0, 0});
  container->setPivot({0, 0});
  container->setSizeDelta({100, 100});
  container->setAnchoredPosition({0, 0});
  GameObject* inner = GameObject::Create("Inner", box);
  auto* t = inner->AddComponent<platform::RectTransform>();
  t->setAnchorMin({0, 0});
  t->setAnchorMax({0, 0});
  t->setPivot({0, 0});
  // An object that ends exactly at 100 is inside: 50 + 50 passes, while 60 + 41 = 101 does not. A
  // start below 0 fails too. An object of zero width standing at 100 counts as outside, although
  // its end does not pass the edge.
  const struct {
    Vector2 at, size;
    bool inside;
  } cases[] = {{{0, 0}, {50, 50}, true},   {{50, 50}, {49, 49}, true}, {{50, 50}, {50, 50}, true},
               {{0, 0}, {100, 100}, true}, {{-1, 0}, {50, 50}, false}, {{0, 60}, {10, 41}, false},
               {{10, 10}, {80, 80}, true}, {{100, 0}, {0, 10}, false}, {{0, 0}, {101, 10}, false}};
  for (const auto& c : cases) {
    t->setAnchoredPosition(c.at);
    t->setSizeDelta(c.size);
    EXPECT_EQ(HighlightController::IsRectTransformFullyInside(*container, *t), c.inside)
        << c.at.x << "," << c.at.y << " " << c.size.x << "x" << c.size.y;
  }
}

TEST_F(TutorialHighlightTest, HandsTurnToTheirAnchorFollowTheirObjectsAndReturnToThePool) {
  GameObject* play = Element("Play", show, {-100, 0});
  GameObject* shop = Element("Shop", show, {100, 200});
  auto task = controller->SetHighlight("RootUICanvas|Play|Shop", true, {});
  ASSERT_TRUE(Run(task));
  controller->ConfigHand(TypeConfigHand::AllAppear, {80, 90}, 40, "Left", {0, 0, 30});
  ASSERT_EQ(controller->ActiveHands().size(), 2u);
  // A plain pointer is enough for the whole test, because turning the highlight off puts the hand
  // into the pool and does not destroy it.
  HighlightHand* hand = controller->ActiveHands()[0].get();
  EXPECT_TRUE(hand->gameObject()->activeSelf());
  EXPECT_EQ(hand->GetComponent<platform::RectTransform>()->sizeDelta(), (Vector2{80, 90}));
  // The distance from the object follows the radius: 40 gives a y of 41, one more, with a fixed x
  // of 1.
  EXPECT_EQ(hand->iconHand->anchoredPosition(), (Vector2{1, 41}));
  const platform::Quaternion want = platform::Quaternion::Euler({0, 0, -90});
  // The turn for "Left" is on rotateHand, the icon's parent in effect, while the icon stays
  // unturned within it. The 30 degrees passed to ConfigHand show up in neither of the two.
  EXPECT_TRUE(SameRotation(hand->rotateHand->transform()->localRotation(), want));
  EXPECT_TRUE(SameRotation(hand->iconHand->transform()->localRotation(), platform::Quaternion::identity()))
      << "the icon's local rotation is reset after the anchor turn";
  EXPECT_EQ(hand->transform()->position(), play->transform()->position());
  EXPECT_EQ(controller->ActiveHands()[1]->transform()->position(), shop->transform()->position());

  // Moves the object after the hand was placed; one frame must be enough for the hand to catch up.
  play->GetComponent<platform::RectTransform>()->setAnchoredPosition({-50, -300});
  Frames();
  EXPECT_EQ(hand->transform()->position(), play->transform()->position()) << "the hand follows its object";

  controller->TurnOffHighlight();
  EXPECT_TRUE(controller->ActiveHands().empty());
  EXPECT_EQ(controller->PooledHands(), 2u);
  EXPECT_FALSE(hand->gameObject()->activeSelf());

  // The next highlight reuses the pooled hands; an unknown or lower-case anchor points from below.
  auto again = controller->SetHighlight("RootUICanvas|Shop", true, {});
  ASSERT_TRUE(Run(again));
  controller->ConfigHand(TypeConfigHand::AllAppear, {80, 90}, 40, "left", {});
  ASSERT_EQ(controller->ActiveHands().size(), 1u);
  // Two hands were pooled and one was taken out again; a newly made hand would have left both in
  // the pool.
  EXPECT_EQ(controller->PooledHands(), 1u);
  EXPECT_TRUE(SameRotation(controller->ActiveHands()[0]->rotateHand->transform()->localRotation(),
                           platform::Quaternion::identity()));
}

TEST_F(TutorialHighlightTest, TimedHandModesWalkTheObjectsInOrder) {
  GameObject* a = Element("A", show, {-150, 0});
  GameObject* b = Element("B", show, {0, 100});
  GameObject* c = Element("C", show, {150, 200});
  auto task = controller->SetHighlight("RootUICanvas|A|B|C", true, {});
  ASSERT_TRUE(Run(task));

  // One hand at a time, half a second each, then none.
  controller->ConfigHand(TypeConfigHand::AppearOneByOneWithDelay, {80, 80}, 30, "Top", {}, {0.5f});
  ASSERT_EQ(controller->ActiveHands().size(), 1u);
  EXPECT_EQ(controller->ActiveHands()[0]->transform()->position(), a->transform()->position());
  // Frames are a sixtieth of a second, so 33 of them just pass the first half second and the hand
  // is on the second object.
  Frames(33);  // 0.55 s
  ASSERT_EQ(controller->ActiveHands().size(), 1u);
  EXPECT_EQ(controller->ActiveHands()[0]->transform()->position(), b->transform()->position());
  // 93 frames in all, or 1.55 s, are past the 1.5 s that three objects take. The single delay in
  // the list serves for all three.
  Frames(60);
  EXPECT_TRUE(controller->ActiveHands().empty());
  EXPECT_EQ(controller->PooledHands(), 1u) << "one hand did all three";

  // One hand moves from object to object and stays at the last.
  controller->ConfigHand(TypeConfigHand::MoveOneByOneWithDelay, {80, 80}, 30, "Top", {}, {0.2f, 0.3f});
  ASSERT_EQ(controller->ActiveHands().size(), 1u);
  HighlightHand* hand = controller->ActiveHands()[0].get();
  EXPECT_EQ(hand->transform()->position(), a->transform()->position());
  // Two seconds are more than the whole walk needs, so the hand has come to rest at the last
  // object. The small tolerance allows for rounding in the movement.
  Frames(120);
  EXPECT_EQ(controller->ActiveHands().size(), 1u);
  const platform::Vector3 end = c->transform()->position();
  EXPECT_NEAR(hand->transform()->position().x, end.x, 0.01f);
  EXPECT_NEAR(hand->transform()->position().y, end.y, 0.01f);

  // Turning off mid-walk hands the hand back once; the walk does not touch it again.
  controller->ConfigHand(TypeConfigHand::AppearOneByOneWithDelay, {80, 80}, 30, "Top", {}, {0.5f});
  Frames(3);
  controller->TurnOffHighlight();
  // Counted right after turning off. The 120 frames that follow outlast the 1.5 s walk, so a step
  // of it still running would change the pool or bring back a hand.
  const std::size_t pooled = controller->PooledHands();
  Frames(120);
  EXPECT_EQ(controller->PooledHands(), pooled);
  EXPECT_TRUE(controller->ActiveHands().empty());
}

TEST_F(TutorialHighlightTest, SortingLayersAreLookedUpByExactNameWithoutMakingThem) {
  // "ui" checks that case matters. The last name is asked for twice, because a lookup that created
  // the layer, as NameToID did for "UI" in SetUp, would find it the second time.
  const struct {
    const char* name;
    bool exists;
  } cases[] = {{"Default", true}, {"UI", true}, {"ui", false}, {"TutorialNeverMadeLayer", false}};
  for (const auto& c : cases) EXPECT_EQ(HighlightElement::DoesSortingLayerExist(c.name), c.exists) << c.name;
  EXPECT_FALSE(HighlightElement::DoesSortingLayerExist("TutorialNeverMadeLayer")) << "asking made no layer";
}

TEST_F(TutorialHighlightTest, TheTutorialStepDrivesTheHighlightToItsFinish) {
  Element("Play", show);
  auto table = std::make_shared<playerdata::ScaffaFTUEBlueprint>();
  table->DeserializeFromCsv(
      "Id,EnableTrigger,NextStepId,PreviousSteps,ScreenLocation,RequireTriggerComplete,RequireCondition,HighLightPath,"
      "ButtonCanClick,Radius,HandAnchor,HandRotation,HandSizeDelta\n"
      "Intro,false,,,,,,RootUICanvas|Play,true,50,Right,0|0|0,70|80\n");
  auto saved = std::make_shared<playerdata::ScaffaFTUEData>();
  auto data = std::make_shared<ScaffaFTUEDataController>(saved, table);
  // The step controller takes a shared pointer, while the component belongs to its game object.
  // ShareComponent bridges the two, so the overlay made by the fixture can be used as it is.
  auto shared = platform::detail::ShareComponent<HighlightController>(controller);
  auto step = std::make_shared<ScaffaFTUEController>(shared, table, world->bus);
  ScaffaFTUESystem system(world->bus, data, table, step, {});
  system.Initialize();
  world->bus->Fire(playerdata::FTUETriggerSignal{"Intro"});
  // The search needs frames to run, and the hand is placed after it has ended.
  Frames(2);
  ASSERT_EQ(controller->ActiveHands().size(), 1u);
  EXPECT_EQ(controller->ActiveHands()[0]->GetComponent<platform::RectTransform>()->sizeDelta(), (Vector2{70, 80}));
  // ButtonCanClick is true in the row, so pressing the highlighted button finishes the step: it is
  // saved, no step stays active and the overlay goes off.
  controller->HighlightObjects().front()->gameObject()->GetComponent<platform::Button>()->Press();
  EXPECT_EQ(saved->FinishedStep, (std::vector<std::string>{"Intro"}));
  EXPECT_FALSE(step->ThereIsFTUEActive());
  EXPECT_FALSE(controller->gameObject()->activeSelf());
}

TEST_F(TutorialHighlightTest, AnOverlayDestroyedWithItsSceneIgnoresTheTutorialsCalls) {
  Element("Play", show);
  // Keeps a handle to the overlay beyond the life of its game object, as a tutorial that outlives
  // a scene would.
  std::shared_ptr<ITutorialHighlight> held = platform::detail::ShareComponent<HighlightController>(controller);
  auto task = held->SetHighlight("RootUICanvas|Play", true, {});
  ASSERT_TRUE(Run(task));
  // Starts a walk that is still under way when the object is destroyed, so the frames below also
  // check that the walk copes with losing its overlay.
  held->ConfigHand(TypeConfigHand::MoveOneByOneWithDelay, {80, 80}, 30, "Top", {});
  platform::Object::Destroy(controller->gameObject());
  Frames(2);
  held->TurnOffHighlight();
  held->ConfigHand(TypeConfigHand::AllAppear, {80, 80}, 30, "Top", {});
  auto again = held->SetHighlight("RootUICanvas|Play", true, {});
  // The search on a destroyed overlay must still complete its task; a caller awaiting it would
  // otherwise hang.
  EXPECT_TRUE(Run(again));
}

}  // namespace
}  // namespace featureservices::testkit
