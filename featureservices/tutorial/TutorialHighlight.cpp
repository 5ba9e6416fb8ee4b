/*
 * Finds the interface objects a tutorial step names, lifts them above an overlay, points hands at
 * them and reports the click that ends the highlight. SetHighlight clears the last highlight,
 * searches frame by frame, then wires the buttons and scrolls the target into view. ConfigHand
 * places hands on the objects that search found, so it has to come after the search has succeeded.
 * TurnOffHighlight undoes all of this and is also the first thing a finishing click does. Work
 * that spans frames holds a Ref to the controller and tests it again after each wait, because the
 * scene object can be destroyed in between.
 */
#include "featureservices/tutorial/TutorialHighlight.h"

#include <algorithm>
#include <stdexcept>

#include "foundation/di/DIExtensions.h"
#include "foundation/utils/Reflection.h"
#include "platform/async/Awaiters.h"
#include "platform/core/Console.h"
#include "platform/di/TypeRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectTemplate.h"
#include "platform/graphics/SortingLayer.h"
#include "platform/tween/TweenTargets.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RecyclingScrollView.h"
#include "platform/ui/Selectable.h"
#include "screenflow/screens/RootUICanvas.h"
#include "screenflow/screens/TemplateSprites.h"

namespace featureservices::tutorial {

namespace {

// Cuts a path at each bar: "RootUICanvas|Shop|Buy" gives three names. Empty parts are kept, so
// "a||b" gives "a", "" and "b", and an empty path gives one empty name. The result therefore has
// at least one entry, which Candidates relies on when it takes the front.
std::vector<std::string> SplitPath(const std::string& path) {
  std::vector<std::string> names;
  std::size_t start = 0;
  for (;;) {
    const std::size_t bar = path.find('|', start);
    names.push_back(path.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
    if (bar == std::string::npos) return names;
    start = bar + 1;
  }
}

// A null or destroyed root gives an empty list rather than an error; the search treats that as
// "not there yet" and tries again next frame.
std::vector<HighlightElement*> ActiveElementsUnder(const platform::Transform* root) {
  if (!root || root->isDestroyed()) return {};
  return root->gameObject()->GetComponentsInChildren<HighlightElement>(false);
}

/// Inside another object of the list (itself does not count).
bool IsInsideAnother(const platform::Transform* t, const std::vector<platform::Ref<platform::Transform>>& list) {
  for (const auto& other : list)
    if (other && other.get() != t && t->IsChildOf(other.get())) return true;
  return false;
}

// The search starts at the object itself, so a component on `from` wins over one on a parent.
// Returns null when the top is reached without a match.
template <class T>
T* NearestUp(platform::Transform* from) {
  for (platform::Transform* t = from; t; t = t->parent())
    if (auto* c = t->gameObject()->GetComponent<T>()) return c;
  return nullptr;
}

}  // namespace

// ---- elements ----

bool HighlightElement::DoesSortingLayerExist(const std::string& layerName) {
  // Layer ids run from 0 without gaps; an unknown id names nothing.
  for (int id = 0;; ++id) {
    // The layers are walked by id because asking NameToID for the name would bring a missing layer
    // into being, and the check would then always succeed.
    const std::string name = platform::SortingLayer::IDToName(id);
    if (name.empty()) return false;
    if (name == layerName) return true;
  }
}

// Despawn is the counterpart that removes what is added here. The canvas is stored before the
// layer check, so when the check throws, Despawn can still find and remove it; isActive is then
// still false.
void HighlightElement::Setup() {
  auto* c = gameObject()->AddComponent<platform::Canvas>();
  c->overrideSorting = true;
  c->sortingOrder = 1;
  canvas = platform::Ref<platform::Canvas>(c);
  if (!DoesSortingLayerExist(CanvasSortingLayerName))
    throw std::runtime_error(
        "You need to create new sorting layer with name: UI in Edit -> Project Settings -> Tags and Layers");
  // The kit's canvases sort by order alone, so the layer is a project requirement, not a canvas field.
  graphicRaycaster =
      platform::Ref<platform::GraphicRaycaster>(gameObject()->AddComponent<platform::GraphicRaycaster>());
  isActive = true;
}

void HighlightElement::Despawn() {
  isActive = false;
  // Dropping the follower matters as much as removing the canvas: it holds a hand that goes back
  // to the pool and may next point at another object.
  OnPositionChange = nullptr;
  // At once: the same element may be set up again in this frame.
  if (graphicRaycaster) platform::Object::DestroyImmediate(graphicRaycaster.get());
  if (canvas) platform::Object::DestroyImmediate(canvas.get());
  graphicRaycaster = {};
  canvas = {};
}

// The follower is set by ConfigHand in its AllAppear mode; an element without one does nothing
// here.
void HighlightElement::Update() {
  if (isActive && OnPositionChange) OnPositionChange();
}

// ---- controller ----

void HighlightController::Awake() {
  // The overlay survives scene loads and starts hidden; SetHighlight shows it once objects have
  // been found.
  platform::Object::DontDestroyOnLoad(gameObject());
  gameObject()->SetActive(false);
}

// Cancelling first stops the timed hand modes, and disposing the bag takes the click listeners off
// buttons that may outlive this object. The bus is null when Construct has not run, so there is
// then nothing to unsubscribe.
void HighlightController::OnDestroy() {
  if (hands_) hands_->Cancel();
  if (disposables) disposables->Dispose();
  if (signalBus) {
    signalBus->TryUnsubscribe<screenflow::StartLoadingNewSceneSignal>(startLoading_);
    signalBus->TryUnsubscribe<screenflow::FinishLoadingNewSceneSignal>(finishLoading_);
  }
}

void HighlightController::Construct(std::shared_ptr<screenflow::IScreenManager> manager,
                                    std::shared_ptr<foundation::SignalBus> bus) {
  screenManager = std::move(manager);
  signalBus = std::move(bus);
  // The handlers capture a Ref instead of `this`, so a signal that arrives after the scene object
  // is destroyed does nothing.
  const platform::Ref<HighlightController> self(this);
  startLoading_ = signalBus->Subscribe<screenflow::StartLoadingNewSceneSignal>([self] {
    if (self) self->OnStartLoadingNewScene();
  });
  finishLoading_ = signalBus->Subscribe<screenflow::FinishLoadingNewSceneSignal>([self] {
    if (self) self->OnFinishLoadingNewScene();
  });
}

void HighlightController::OnStartLoadingNewScene() { MoveToOriginParent(); }

void HighlightController::OnFinishLoadingNewScene() {
  if (screenManager) MoveToCurrentRootUI(screenManager->CurrentOverlayRoot());
}

// Leaves the current overlay root before the scene changes, since a child would be destroyed
// together with its parent. The overlay is hidden as well; MoveToCurrentRootUI later attaches it
// again but does not show it.
void HighlightController::MoveToOriginParent() {
  transform()->SetParent(nullptr, false);
  gameObject()->SetActive(false);
}

void HighlightController::MoveToCurrentRootUI(platform::Transform* root) {
  if (!root) return;
  transform()->SetParent(root, false);
  // Last among its siblings, so the overlay draws over the rest of that root.
  transform()->SetAsLastSibling();
}

std::vector<platform::Transform*> HighlightController::HighlightObjects() const {
  std::vector<platform::Transform*> out;
  for (const auto& t : highlightObjects)
    if (t) out.push_back(t.get());
  return out;
}

// Picks where to look from the first name: the root canvas, the screen presenter of that class, or
// else the active screen. The first two leave `names` as it was; the fallback appends to it. An
// empty result means nothing can be searched at this moment, for example because the screen has no
// transform yet.
std::vector<HighlightElement*> HighlightController::Candidates(std::vector<std::string>& names) const {
  const std::string& first = names.front();
  if (first == ROOT_UI_LOCATION) {
    auto* root = screenManager ? screenManager->RootUICanvas() : nullptr;
    return root ? ActiveElementsUnder(root->transform()) : std::vector<HighlightElement*>{};
  }
  const auto& registry = platform::TypeRegistry::Instance();
  for (const platform::TypeInfo* type :
       foundation::ReflectionUtils::GetAllDerivedTypes<screenflow::IScreenPresenter>()) {
    if (type->name != first) continue;
    // A missing container, a null presenter and a failed resolve all leave the loop for the
    // active-screen fallback. A presenter that resolves is final, even when it has no active
    // elements under it.
    try {
      auto container = foundation::DIExtensions::GetCurrentContainer();
      if (!container) break;
      auto presenter = registry.CastTo<screenflow::IScreenPresenter>(container->Resolve(type->id), type->id);
      if (!presenter) break;
      return ActiveElementsUnder(presenter->CurrentTransform());
    } catch (const std::exception&) {
      break;  // not resolvable here: look on the active screen instead
    }
  }
  // In the fallback the first name may itself be an object, but the caller starts matching at
  // index 1, so it is added again at the end. "Buy" becomes {"Buy", "Buy"} and is found;
  // "Shop|Buy" becomes {"Shop", "Buy", "Shop"}, so Buy is matched before Shop.
  names.push_back(first);
  auto active = screenManager ? screenManager->CurrentActiveScreen().Value() : nullptr;
  return active ? ActiveElementsUnder(active->CurrentTransform()) : std::vector<HighlightElement*>{};
}

// Fills highlightObjects, retrying because a screen may still be opening. It does nothing if the
// list already has entries, so SetHighlight clears it first. The path is copied because the
// caller's string may be gone after the first wait.
platform::Task<void> HighlightController::GetHighlightObject(const std::string& highlightPath) {
  const platform::Ref<HighlightController> self(this);
  const std::string path = highlightPath;
  int attempts = 0;
  while (self && self->highlightObjects.empty()) {
    ++attempts;
    self->lastAttempts_ = attempts;
    // Split again on each attempt, because Candidates may have appended a name the last time.
    std::vector<std::string> names = SplitPath(path);
    const std::vector<HighlightElement*> candidates = self->Candidates(names);
    // Index 0 is the place to look, so matching starts at 1. Each name takes its first match and
    // names without one are skipped: a single hit ends the search, even if other names are still
    // missing. A path of just "RootUICanvas" has nothing to match and runs into the attempt limit.
    for (std::size_t i = 1; i < names.size(); ++i) {
      auto match = std::find_if(candidates.begin(), candidates.end(),
                                [&](HighlightElement* e) { return e->gameObject()->name() == names[i]; });
      if (match != candidates.end()) self->highlightObjects.emplace_back((*match)->transform());
    }
    if (!self->highlightObjects.empty()) break;
    // Tested before the wait, so a search that fails makes 100 attempts with 99 frame waits
    // between them.
    if (attempts >= kMaxAttempts) {
      platform::Console::LogError("Highlight object not found");
      co_return;
    }
    co_await platform::NextFrame(platform::FramePoint::LastPostLateUpdate);
  }
}

// Despawn is called on nested elements that were never set up too; it tests its canvas and
// raycaster, so this does no harm.
void HighlightController::ClearHighlightObject() {
  for (const auto& t : highlightObjects) {
    if (!t) continue;  // destroyed meanwhile
    if (auto* element = t->gameObject()->GetComponent<HighlightElement>()) element->Despawn();
  }
  highlightObjects.clear();
}

// The steps depend on each other: old elements are despawned before the list is refilled, and the
// buttons are wired once the objects are known. If nothing is found, the overlay is turned off and
// the callback is not called.
platform::Task<void> HighlightController::SetHighlight(const std::string& highlightPath, bool clickable,
                                                       std::function<void()> onButtonDown) {
  if (IsGone()) co_return;
  const platform::Ref<HighlightController> self(this);
  const std::string path = highlightPath;
  std::function<void()> callback = std::move(onButtonDown);
  ClearHighlightObject();
  platform::Task<void> search = GetHighlightObject(path);
  co_await search;
  // The search can last many frames, so the controller may have been destroyed by now; no member
  // may be touched before this test.
  if (!self) co_return;
  if (self->highlightObjects.empty()) {
    self->TurnOffHighlight();
    co_return;
  }
  self->gameObject()->SetActive(true);
  // Listeners of the previous highlight go before new ones are added; otherwise one click would
  // also run the old callback.
  if (self->btnCompleteStep) self->btnCompleteStep->onClick().Clear();
  if (self->disposables) self->disposables->Dispose();
  self->disposables = std::make_unique<platform::CompositeDisposable>();
  self->HandleButtonClick(clickable, std::move(callback));
  self->BringIntoView();
}

// Lifts the objects, then decides which button ends the step: the buttons of the highlighted
// objects when clickable, the complete button otherwise.
void HighlightController::HandleButtonClick(bool clickable, std::function<void()> onButtonDown) {
  // Just the outermost objects get a canvas, as nested ones are lifted along with their parent.
  // With Panel and a Buy button inside it both highlighted, Panel alone is set up.
  for (const auto& t : highlightObjects)
    if (t && !IsInsideAnother(t.get(), highlightObjects))
      if (auto* element = t->gameObject()->GetComponent<HighlightElement>()) element->Setup();

  const platform::Ref<HighlightController> self(this);
  // The highlight is turned off before the callback runs, because the callback may start the next
  // step; the other way round, that new highlight would be switched off at once.
  auto finish = [self, onButtonDown] {
    if (!self) return;
    self->TurnOffHighlight();
    if (onButtonDown) onButtonDown();
  };
  if (!disposables) disposables = std::make_unique<platform::CompositeDisposable>();
  auto listen = [this, &finish](platform::Button* button) {
    const platform::Ref<platform::Button> ref(button);
    const auto id = button->onClick().Add(finish);
    // Kept in the bag, so a click after the highlight ended calls nothing.
    disposables->Add(platform::Disposable::Create([ref, id] {
      if (ref) ref->onClick().Remove(id);
    }));
  };
  // Each object contributes the first active button found on or below it; an object without one
  // gets no listener.
  if (clickable)
    for (const auto& t : highlightObjects)
      if (t)
        if (auto* button = t->gameObject()->GetComponentInChildren<platform::Button>(false)) listen(button);
  if (btnCompleteStep) {
    // The complete button is shown exactly when the highlighted objects themselves are not to be
    // clicked.
    btnCompleteStep->gameObject()->SetActive(!clickable);
    if (!clickable) listen(btnCompleteStep.get());
  }
}

// Scrolls for one target: the first live object, widened to a highlighted object that contains it.
// With Icon listed before its Cell, the Cell is brought into view. Objects outside a scroll list,
// or without a RectTransform, are left where they are.
void HighlightController::BringIntoView() {
  platform::Transform* target = nullptr;
  for (const auto& t : highlightObjects)
    if (t) {
      target = t.get();
      break;
    }
  if (!target) return;
  for (const auto& t : highlightObjects)
    if (t && t.get() != target && target->IsChildOf(t.get())) target = t.get();
  auto* rect = target->gameObject()->GetComponent<platform::RectTransform>();
  auto* list = NearestUp<platform::RecyclingScrollView>(target);
  if (!rect || !list) return;
  // The kit has no separate mask component: a list's viewport is the window that clips its cells.
  platform::RectTransform* mask =
      list->viewport ? list->viewport.get() : list->gameObject()->GetComponent<platform::RectTransform>();
  if (mask) ConfigAdapter(*list, *mask, *rect);
}

int HighlightController::ConfigAdapter(platform::RecyclingScrollView& list, const platform::RectTransform& mask,
                                       const platform::RectTransform& target) {
  // The kit counts 0 at a list's start and 1 at its end; lowering the position of a list that counts 1 at
  // its start moves towards the end, so here the position grows.
  double position = list.GetNormalizedPosition();
  int steps = 0;
  // The step limit is what ends the loop for a target that can never fit, such as a cell taller
  // than the window. A target already inside returns 0 and the list is not moved; one that fits
  // after the position has grown by 0.25 returns about 25.
  while (steps < kMaxScrollSteps && !IsRectTransformFullyInside(mask, target)) {
    position += 0.01;
    list.SetNormalizedPosition(position);
    ++steps;
  }
  return steps;
}

// Corners (10, 20) and (110, 70) give x 10, y 20, width 100 and height 50. Two opposite corners
// describe the rectangle only while it is not rotated.
platform::Rect HighlightController::GetWorldRect(const platform::RectTransform& rectTransform) {
  const auto corners = rectTransform.GetWorldCorners();
  // Corner 0 is the bottom-left, corner 2 the top-right.
  return platform::Rect{corners[0].x, corners[0].y, corners[2].x - corners[0].x, corners[2].y - corners[0].y};
}

bool HighlightController::IsRectTransformFullyInside(const platform::RectTransform& container,
                                                     const platform::RectTransform& target) {
  const platform::Rect c = GetWorldRect(container), t = GetWorldRect(target);
  // The far edges may meet: with a strict test a cell as wide as its list would never count as inside,
  // and the list would always run to its end.
  auto near = [](float v, float lo, float hi) { return lo <= v && v < hi; };
  // With a container from 0 to 100, a target from 0 to 100 passes, while one from 1 to 101 fails
  // on its far edge.
  auto far = [](float v, float lo, float hi) { return lo <= v && v <= hi; };
  return near(t.xMin(), c.xMin(), c.xMax()) && far(t.xMax(), c.xMin(), c.xMax()) &&
         near(t.yMin(), c.yMin(), c.yMax()) && far(t.yMax(), c.yMin(), c.yMax());
}

// Holders of the shared pointer can keep this C++ object after the engine has destroyed its scene
// object, so public entry points ask here before they touch the scene.
bool HighlightController::IsGone() const { return isDestroyed() || !gameObject() || gameObject()->isDestroyed(); }

// Can be called again at any time, since every list and handle is left empty. The elements are
// cleared before the hands are pooled, so no follower moves a hand that has been given back.
void HighlightController::TurnOffHighlight() {
  if (IsGone()) return;  // the tutorial may outlive the overlay's scene object
  gameObject()->SetActive(false);
  if (disposables) disposables->Dispose();
  ClearHighlightObject();
  if (hands_) {
    // Cancelled before the hands return to the pool, so a running hand mode does not go on with
    // them. The reset makes HandToken create a fresh source for the next highlight.
    hands_->Cancel();
    hands_.reset();
  }
  // Destroyed hands are dropped here. The others are pooled last spawned first: A, B, C enter an
  // empty pool as C, B, A, and C is the next one taken.
  for (auto it = activeHand.rbegin(); it != activeHand.rend(); ++it) {
    HighlightHand* hand = it->get();
    if (!hand) continue;
    platform::TweenManager::Instance().Kill(hand->transform());
    hand->gameObject()->SetActive(false);
    handPools.push_back(*it);
  }
  activeHand.clear();
}

// ---- hands ----

HighlightHand* HighlightController::SpawnHand(platform::Vector2 handSize, float radius, const std::string& anchor,
                                              platform::Vector3 rotation) {
  // Takes a hand from the pool or makes one from the template, and returns null after logging when
  // no usable template is set. Callers must handle null.
  if (IsGone()) return nullptr;
  while (!handPools.empty() && !handPools.front()) handPools.pop_front();  // destroyed with their scene
  if (handPools.empty()) {
    if (!highlightHand) {
      platform::Console::LogError("HighlightController.SpawnHand: no hand template is set");
      return nullptr;
    }
    platform::GameObject* made = platform::Object::Instantiate(*highlightHand, transform());
    auto* component = made ? made->GetComponent<HighlightHand>() : nullptr;
    if (!component) {
      platform::Console::LogError("HighlightController.SpawnHand: the hand template has no HighlightHand");
      if (made) platform::Object::Destroy(made);
      return nullptr;
    }
    // A new hand stays inactive while its sprites are resolved, then passes through the pool, so
    // new and reused hands share the setup below.
    made->SetActive(false);
    screenflow::ResolveTemplateSprites(made);
    handPools.emplace_back(component);
  }
  HighlightHand* hand = handPools.front().get();
  handPools.pop_front();
  // A hand is in either the pool or the active list, never in both; DespawnHand and
  // TurnOffHighlight move it back.
  activeHand.emplace_back(hand);
  hand->gameObject()->SetActive(true);
  // A pooled hand still has the place and size of its last use, so these are reset before the new
  // values are applied.
  hand->transform()->setLocalPosition(platform::Vector3{});
  hand->transform()->setLocalScale(platform::Vector3::one());
  // Sorting layer "UI": the kit's canvases sort by order, so the hand's canvas sorts on its own.
  if (auto* handCanvas = hand->GetComponent<platform::Canvas>()) handCanvas->overrideSorting = true;
  if (auto* rect = hand->GetComponent<platform::RectTransform>()) {
    rect->setAnchoredPosition(platform::Vector2{0, 0});
    rect->setSizeDelta(handSize);
  }
  if (hand->iconHand) {
    // The picture sits `radius` above the pivot, plus 1: a radius of 30 gives (1, 31).
    hand->iconHand->setAnchoredPosition(platform::Vector2{1, 1 + radius});
    hand->iconHand->transform()->setEulerAngles(rotation);
  }
  // Turning the pivot swings the offset picture around the target, so one template serves every
  // side at the same distance.
  if (hand->rotateHand)
    hand->rotateHand->transform()->setLocalEulerAngles(platform::Vector3{0, 0, HandAnchorAngle(anchor)});
  if (hand->iconHand) hand->iconHand->transform()->setLocalRotation(platform::Quaternion::identity());
  return hand;
}

// Looking the hand up in the active list makes a second call harmless; otherwise the same hand
// could enter the pool twice and be handed out for two objects.
void HighlightController::DespawnHand(HighlightHand* hand) {
  if (!hand) return;
  auto it = std::find_if(activeHand.begin(), activeHand.end(), [hand](const auto& h) { return h.get() == hand; });
  if (it == activeHand.end()) return;  // already back in the pool
  activeHand.erase(it);
  platform::TweenManager::Instance().Kill(hand->transform());
  hand->gameObject()->SetActive(false);
  handPools.emplace_back(hand);
}

// The source is made on first use and shared by the timed modes until TurnOffHighlight cancels it.
platform::CancellationToken HighlightController::HandToken() {
  if (!hands_) hands_ = std::make_unique<platform::CancellationTokenSource>();
  return hands_->Token();
}

void HighlightController::ConfigHand(TypeConfigHand type, platform::Vector2 handSize, float radius,
                                     const std::string& anchor, platform::Vector3 rotation,
                                     const std::vector<float>& param) {
  if (IsGone()) return;
  // A copy of the live objects, as the timed modes go on after this call while highlightObjects
  // may be cleared.
  std::vector<platform::Ref<platform::Transform>> objects;
  for (const auto& t : highlightObjects)
    if (t) objects.push_back(t);
  // Seconds to whole milliseconds, cutting off the rest: 0.5 becomes 500.
  auto toMs = [](float seconds) { return static_cast<int>(seconds * 1000.f); };
  switch (type) {
    case TypeConfigHand::AllAppear:
      for (const auto& object : objects) {
        HighlightHand* hand = SpawnHand(handSize, radius, anchor, rotation);
        if (!hand) return;
        hand->transform()->setPosition(object->position());
        if (auto* element = object->gameObject()->GetComponent<HighlightElement>()) {
          const platform::Ref<HighlightHand> h(hand);
          const platform::Ref<platform::Transform> o = object;
          // The hand is placed once above, and this keeps it on an object that moves, such as a
          // cell in a scrolling list. It runs from the element's Update while isActive is set, and
          // Despawn removes it.
          element->OnPositionChange = [h, o] {
            if (h && o) h->transform()->setPosition(o->position());
          };
        }
      }
      return;
    case TypeConfigHand::AppearOneByOneWithDelay:
      if (param.empty()) {
        platform::Console::LogError("HighlightController.ConfigHand: AppearOneByOneWithDelay needs a delay");
        return;
      }
      AppearOneByOne(objects, handSize, radius, anchor, rotation, toMs(param[0]), HandToken()).Forget();
      return;
    case TypeConfigHand::MoveOneByOneWithDelay: {
      if (param.size() < 2) {
        platform::Console::LogError(
            "HighlightController.ConfigHand: MoveOneByOneWithDelay needs a delay and a move time");
        return;
      }
      if (objects.empty()) return;
      HighlightHand* hand = SpawnHand(handSize, radius, anchor, rotation);
      if (!hand) return;
      // The hand starts on the first object, which is why MoveOneByOne begins with the second.
      hand->transform()->setPosition(objects.front()->position());
      MoveOneByOne(objects, platform::Ref<HighlightHand>(hand), toMs(param[0]), param[1], HandToken()).Forget();
      return;
    }
  }
}

platform::Task<void> HighlightController::AppearOneByOne(std::vector<platform::Ref<platform::Transform>> objects,
                                                         platform::Vector2 handSize, float radius, std::string anchor,
                                                         platform::Vector3 rotation, int delayMs,
                                                         platform::CancellationToken token) {
  const platform::Ref<HighlightController> self(this);
  for (const auto& object : objects) {
    if (!self || token.IsCancellationRequested()) co_return;
    if (!object) continue;
    HighlightHand* hand = self->SpawnHand(handSize, radius, anchor, rotation);
    if (!hand) co_return;
    hand->transform()->setPosition(object->position());
    const platform::Ref<HighlightHand> shown(hand);
    co_await platform::Delay(static_cast<float>(delayMs) / 1000.f, platform::DelayType::Scaled, token);
    // TurnOffHighlight may have pooled this hand during the wait; DespawnHand then does not find
    // it in the active list and returns.
    if (self && shown) self->DespawnHand(shown.get());
  }
}

// Moves a single hand along the objects, waiting before each move. Three objects with a delay of
// 0.5 s and a move time of 1 s take about 3 s, and the hand then rests on the last one until the
// highlight is turned off.
platform::Task<void> HighlightController::MoveOneByOne(std::vector<platform::Ref<platform::Transform>> objects,
                                                       platform::Ref<HighlightHand> hand, int delayMs, float timeMove,
                                                       platform::CancellationToken token) {
  for (std::size_t i = 1; i < objects.size(); ++i) {
    co_await platform::Delay(static_cast<float>(delayMs) / 1000.f, platform::DelayType::Scaled, token);
    // A destroyed object ends the tour here, whereas AppearOneByOne skips it and goes on.
    if (!hand || !objects[i]) co_return;
    auto move = platform::Tweens::Move(hand->transform(), objects[i]->position(), timeMove);
    move->SetEase(platform::Ease::Linear);
    // Waits until the tween is no longer active, so the next delay starts after the move has
    // ended.
    auto done = [move] { return !move->IsActive(); };
    co_await platform::WaitUntil(done, token);
  }
}

// ---- registration ----

void HighlightElement::Register(platform::ComponentRegistry& registry) { registry.Register<HighlightElement>(); }

// The strings are the names under which a template supplies these fields, so renaming one means
// changing the templates as well.
void HighlightHand::Register(platform::ComponentRegistry& registry) {
  registry.Register<HighlightHand>()
      .Field("rotateHand", &HighlightHand::rotateHand)
      .Field("iconHand", &HighlightHand::iconHand);
}

void HighlightController::Register(platform::ComponentRegistry& registry) {
  registry.Register<HighlightController>()
      .Field("btnCompleteStep", &HighlightController::btnCompleteStep)
      .Field("highlightHand", &HighlightController::highlightHand);
}

// The interface entry lets the tutorial receive the controller as ITutorialHighlight. Construct is
// registered for injection; without that call there is no screen manager to search through and no
// scene-loading subscription.
void RegisterTutorialHighlightTypes(platform::TypeRegistry& r) {
  r.Register<HighlightElement>();
  r.Register<HighlightHand>();
  r.Register<HighlightController>().Interface<ITutorialHighlight>().InjectMethod("Construct",
                                                                                 &HighlightController::Construct);
}

void RegisterTutorialHighlightComponents(platform::ComponentRegistry& registry) {
  HighlightElement::Register(registry);
  HighlightHand::Register(registry);
  HighlightController::Register(registry);
}

}  // namespace featureservices::tutorial
