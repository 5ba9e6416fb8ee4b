/*
 * Turns pointer events into hover, press, drag and click calls on UI objects. ProcessPointer
 * raycasts through the GraphicRaycasters, takes the top hit, updates hover first and then acts on
 * the phase, keeping a record per pointer id between events. Handlers are looked up from the hit
 * object towards the root, so a child graphic can trigger its parent's button. Because handlers
 * may destroy or disable objects, targets are kept as Ref handles and checked again before use.
 */
#include "platform/ui/EventSystem.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectTemplate.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerInput.h"

namespace platform {

namespace detail {
// A Behaviour must be active and enabled; another kind of component only needs its object active
// in the hierarchy. A null pointer, as from a failed cast, counts as not live.
bool IsHandlerLive(Component* c) {
  if (!c || c->isDestroyed()) return false;
  if (auto* b = dynamic_cast<Behaviour*>(c)) return b->isActiveAndEnabled();
  return c->gameObject()->activeInHierarchy();
}
}  // namespace detail

namespace {
Ref<EventSystem>& CurrentRef() {
  static Ref<EventSystem> current;
  return current;
}
GameObject* HandlerObject(void* handler, Component* asComponent) {
  return handler && asComponent ? asComponent->gameObject() : nullptr;
}
template <class H>
GameObject* HandlerObjectOf(GameObject* start) {
  H* h = EventSystem::FindHandler<H>(start);
  return HandlerObject(h, dynamic_cast<Component*>(h));
}
/// Every live handler of H on the first object up from `start` that has one (a button and the effects
/// beside it all hear the click), in component order.
template <class H, class F>
void ExecuteAll(GameObject* start, F&& call) {
  // `start` need not have the handler itself: an up call that starts at a pressed object without
  // one goes to the nearest ancestor that has it.
  GameObject* target = HandlerObjectOf<H>(start);
  if (!target) return;
  // Kept as references and checked again before each call, since one handler may destroy or
  // disable the next.
  std::vector<Ref<Component>> handlers;
  for (H* h : target->GetComponents<H>()) handlers.emplace_back(dynamic_cast<Component*>(h));
  for (auto& ref : handlers)
    if (Component* c = ref.get(); c && detail::IsHandlerLive(c)) call(dynamic_cast<H*>(c));
}
}  // namespace

void GraphicRaycaster::Raycast(Vector2 screenPoint, std::vector<RaycastResult>& results) const {
  if (!isActiveAndEnabled()) return;
  // Fitting first makes the hit test use the current screen size even if it changed since the last
  // LateUpdate.
  if (auto* canvas = GetComponent<Canvas>()) canvas->FitToScreen();
  auto graphics = gameObject()->GetComponentsInChildren<Graphic>(false);
  for (std::size_t i = 0; i < graphics.size(); ++i) {
    Graphic* g = graphics[i];
    if (g->GetComponentInParent<GraphicRaycaster>(true) != this) continue;  // a nested raycaster owns it
    if (!g->IsRaycastHit(screenPoint)) continue;
    Canvas* c = g->canvas();
    // The depth is the index in the gathered list, so later graphics lie on top. Skipped graphics
    // leave gaps, which do not matter as only the order is compared.
    results.push_back({Ref<GameObject>(g->gameObject()), Ref<Graphic>(g), c ? c->effectiveSortingOrder() : 0,
                       static_cast<int>(i), screenPoint});
  }
}

void GraphicRaycaster::Register(ComponentRegistry& registry) { registry.Register<GraphicRaycaster>(); }

EventSystem* EventSystem::current() { return CurrentRef().get(); }

void EventSystem::OnEnable() {
  // The system enabled last becomes the current one.
  CurrentRef() = Ref<EventSystem>(this);
  PointerInput::Install();
}

void EventSystem::OnDisable() {
  // A press in progress is dropped: nothing of it reaches the UI once input is off. The records stay where
  // they are: a click handler may turn input off while its own press is being processed, and that call
  // still writes to its record afterwards.
  for (auto& p : pointers_) {
    const int id = p.data.pointerId;
    // Clearing `down` makes a later release of this press end without up, click or end-drag calls.
    // The id is put back so that PointerFor finds the same record.
    p = Pointer{};
    p.data.pointerId = id;
  }
}

void EventSystem::OnDestroy() {
  // Another system may have become current since, and its reference must stay.
  if (CurrentRef().get() == this) CurrentRef().Reset();
}

std::vector<RaycastResult> EventSystem::RaycastAll(Vector2 screenPoint) const {
  std::vector<RaycastResult> results;
  for (GraphicRaycaster* r : Object::FindObjectsOfType<GraphicRaycaster>()) r->Raycast(screenPoint, results);
  // Canvas order outranks depth: order 1 with depth 0 comes before order 0 with depth 7. Full ties
  // keep the order in which they were collected.
  std::stable_sort(results.begin(), results.end(), [](const RaycastResult& a, const RaycastResult& b) {
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
    return a.depth > b.depth;
  });
  return results;
}

EventSystem::Pointer& EventSystem::PointerFor(int id) {
  for (auto& p : pointers_)
    if (p.data.pointerId == id) return p;
  pointers_.push_back({});
  pointers_.back().data.pointerId = id;
  return pointers_.back();
}

bool EventSystem::ProcessPointer(const PointerEvent& e) {
  if (!isActiveAndEnabled()) return false;
  Pointer& p = PointerFor(e.pointerId);
  PointerEventData& d = p.data;
  auto hits = RaycastAll(e.position);
  RaycastResult top = hits.empty() ? RaycastResult{} : hits.front();
  GameObject* hit = top.gameObject.get();
  // Must be computed before the position below is overwritten.
  d.delta = e.position - d.position;
  d.position = e.position;
  d.pointerCurrentRaycast = top;
  d.used = false;
  // A touch lifted or cancelled is over nothing; the mouse (pointer 0) stays where it is.
  const bool leaves = e.phase == PointerPhase::Cancel || (e.phase == PointerPhase::Up && e.pointerId != 0);
  UpdateHover(p, leaves ? nullptr : hit);

  switch (e.phase) {
    case PointerPhase::Down: {
      // Drops everything left from the previous press, so clickCount restarts at 0 and press
      // handlers see a zeroed record apart from the fields set next.
      d = PointerEventData{};
      d.pointerId = e.pointerId;
      d.position = d.pressPosition = e.position;
      d.pointerCurrentRaycast = d.pointerPressRaycast = top;
      p.down = true;
      // Any hit counts, even a graphic with no handler, so a plain panel also takes the press.
      p.taken = !hits.empty();
      GameObject* press = HandlerObjectOf<IPointerDownHandler>(hit);
      d.pointerClick = Ref<GameObject>(HandlerObjectOf<IPointerClickHandler>(hit));
      // Without a down handler the click object stands in, so the release still has an object to
      // start its search for an up handler from.
      d.pointerPress = Ref<GameObject>(press ? press : d.pointerClick.get());
      d.pointerDrag = Ref<GameObject>(HandlerObjectOf<IDragHandler>(hit));
      d.eligibleForClick = true;
      d.pointerEnter = p.hovered;
      if (press) ExecuteAll<IPointerDownHandler>(press, [&](IPointerDownHandler* h) { h->OnPointerDown(d); });
      break;
    }
    case PointerPhase::Move: {
      if (!p.down) break;
      GameObject* drag = d.pointerDrag.get();
      if (!drag) break;
      // The distance is measured from the press point, not per event: with a threshold of 10,
      // straight moves of 4 pixels start the drag on the third one, at 12.
      if (!d.dragging && Vector2::Distance(d.pressPosition, e.position) >= pixelDragThreshold) {
        d.dragging = true;
        ExecuteAll<IBeginDragHandler>(drag, [&](IBeginDragHandler* h) { h->OnBeginDrag(d); });
      }
      // The event that starts a drag also delivers its first OnDrag. The target is read again
      // because the begin handler may have destroyed it.
      if (d.dragging) ExecuteAll<IDragHandler>(d.pointerDrag.get(), [&](IDragHandler* h) { h->OnDrag(d); });
      break;
    }
    case PointerPhase::Up:
    case PointerPhase::Cancel: {
      if (!p.down) break;
      // Cleared before the handlers run, so a handler that sends another release for this pointer
      // does nothing more.
      p.down = false;
      if (GameObject* press = d.pointerPress.get())
        ExecuteAll<IPointerUpHandler>(press, [&](IPointerUpHandler* h) { h->OnPointerUp(d); });
      GameObject* clickNow = HandlerObjectOf<IPointerClickHandler>(hit);
      // The click object found at the press must be found again at the release. Sliding from a
      // button's icon to its label still clicks, while sliding off gives only the up call.
      // Starting a drag does not clear eligibleForClick here; a handler can do so through the
      // data. A cancel never clicks.
      if (e.phase == PointerPhase::Up && d.eligibleForClick && clickNow && d.pointerClick.get() == clickNow) {
        ++d.clickCount;
        ExecuteAll<IPointerClickHandler>(clickNow, [&](IPointerClickHandler* h) { h->OnPointerClick(d); });
      }
      if (d.dragging)
        if (GameObject* drag = d.pointerDrag.get())
          ExecuteAll<IEndDragHandler>(drag, [&](IEndDragHandler* h) { h->OnEndDrag(d); });
      d.dragging = false;
      d.pointerPress.Reset();
      d.pointerDrag.Reset();
      d.pointerClick.Reset();
      break;
    }
  }
  // Read before it is cleared, so the release itself is still reported as taken.
  bool taken = p.taken;
  if (e.phase == PointerPhase::Up || e.phase == PointerPhase::Cancel) p.taken = false;
  return taken;
}

void EventSystem::UpdateHover(Pointer& pointer, GameObject* hit) {
  GameObject* old = pointer.hovered.get();
  if (old == hit) return;
  auto parentOf = [](GameObject* g) -> GameObject* {
    Transform* up = g->transform()->parent();
    return up ? up->gameObject() : nullptr;
  };
  auto isAncestorOf = [&](GameObject* a, GameObject* of) {
    for (GameObject* g = of; g; g = parentOf(g))
      if (g == a) return true;
    return false;
  };
  // The first object shared by both chains gets neither call.
  GameObject* common = nullptr;
  // If either end is null, no common object is found and the whole remaining chain gets its calls.
  // Moving between two buttons in one panel exits the first and enters the second, and the panel
  // hears nothing.
  for (GameObject* g = old; g && hit; g = parentOf(g))
    if (isAncestorOf(g, hit)) {
      common = g;
      break;
    }
  PointerEventData& d = pointer.data;
  // Stored before the handlers run, so they already see the new hover state.
  pointer.hovered = Ref<GameObject>(hit);
  d.pointerEnter = pointer.hovered;
  // Handlers may destroy objects: the chains are gathered as references first.
  std::vector<Ref<GameObject>> exits, enters;
  for (GameObject* g = old; g && g != common; g = parentOf(g)) exits.emplace_back(g);
  for (GameObject* g = hit; g && g != common; g = parentOf(g)) enters.emplace_back(g);
  for (auto& ref : exits)
    if (GameObject* g = ref.get())
      for (auto* h : g->GetComponents<IPointerExitHandler>())
        if (detail::IsHandlerLive(dynamic_cast<Component*>(h))) h->OnPointerExit(d);
  for (auto& ref : enters)
    if (GameObject* g = ref.get())
      for (auto* h : g->GetComponents<IPointerEnterHandler>())
        if (detail::IsHandlerLive(dynamic_cast<Component*>(h))) h->OnPointerEnter(d);
}

void EventSystem::Click(Vector2 position, int pointerId) {
  PointerDown(position, pointerId);
  PointerUp(position, pointerId);
}

GameObject* EventSystem::ClickTargetAt(Vector2 position) const {
  auto hits = RaycastAll(position);
  if (hits.empty()) return nullptr;
  // Only the top hit is considered: a graphic in front with no click handler on it or its parents
  // hides a button behind it, and the result is null.
  return HandlerObjectOf<IPointerClickHandler>(hits.front().gameObject.get());
}

bool EventSystem::IsPointerOverGameObject() const {
  // Uses the hit stored by each pointer's last event and does no new raycast.
  for (auto& p : pointers_)
    if (p.data.pointerCurrentRaycast.gameObject) return true;
  return false;
}

void EventSystem::Register(ComponentRegistry& registry) {
  registry.Register<EventSystem>().Field("pixelDragThreshold", &EventSystem::pixelDragThreshold);
}

}  // namespace platform
