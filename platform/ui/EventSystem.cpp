#include "platform/ui/EventSystem.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectTemplate.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerInput.h"

namespace platform {

namespace detail {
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
}  // namespace

void GraphicRaycaster::Raycast(Vector2 screenPoint, std::vector<RaycastResult>& results) const {
  if (!isActiveAndEnabled()) return;
  if (auto* canvas = GetComponent<Canvas>()) canvas->FitToScreen();
  auto graphics = gameObject()->GetComponentsInChildren<Graphic>(false);
  for (std::size_t i = 0; i < graphics.size(); ++i) {
    Graphic* g = graphics[i];
    if (g->GetComponentInParent<GraphicRaycaster>(true) != this) continue;  // a nested raycaster owns it
    if (!g->IsRaycastHit(screenPoint)) continue;
    Canvas* c = g->canvas();
    results.push_back({Ref<GameObject>(g->gameObject()), Ref<Graphic>(g), c ? c->effectiveSortingOrder() : 0,
                       static_cast<int>(i), screenPoint});
  }
}

void GraphicRaycaster::Register(ComponentRegistry& registry) { registry.Register<GraphicRaycaster>(); }

EventSystem* EventSystem::current() { return CurrentRef().get(); }

void EventSystem::OnEnable() {
  CurrentRef() = Ref<EventSystem>(this);
  PointerInput::Install();
}

void EventSystem::OnDisable() {
  // A press in progress is dropped: nothing of it reaches the UI once input is off. The records stay where
  // they are: a click handler may turn input off while its own press is being processed, and that call
  // still writes to its record afterwards.
  for (auto& p : pointers_) {
    const int id = p.data.pointerId;
    p = Pointer{};
    p.data.pointerId = id;
  }
}

void EventSystem::OnDestroy() {
  if (CurrentRef().get() == this) CurrentRef().Reset();
}

std::vector<RaycastResult> EventSystem::RaycastAll(Vector2 screenPoint) const {
  std::vector<RaycastResult> results;
  for (GraphicRaycaster* r : Object::FindObjectsOfType<GraphicRaycaster>()) r->Raycast(screenPoint, results);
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
  d.delta = e.position - d.position;
  d.position = e.position;
  d.pointerCurrentRaycast = top;
  d.used = false;

  switch (e.phase) {
    case PointerPhase::Down: {
      d = PointerEventData{};
      d.pointerId = e.pointerId;
      d.position = d.pressPosition = e.position;
      d.pointerCurrentRaycast = d.pointerPressRaycast = top;
      p.down = true;
      p.taken = !hits.empty();
      GameObject* press = HandlerObjectOf<IPointerDownHandler>(hit);
      d.pointerClick = Ref<GameObject>(HandlerObjectOf<IPointerClickHandler>(hit));
      d.pointerPress = Ref<GameObject>(press ? press : d.pointerClick.get());
      d.pointerDrag = Ref<GameObject>(HandlerObjectOf<IDragHandler>(hit));
      d.eligibleForClick = true;
      if (press)
        if (auto* h = FindHandler<IPointerDownHandler>(press)) h->OnPointerDown(d);
      break;
    }
    case PointerPhase::Move: {
      if (!p.down) break;
      GameObject* drag = d.pointerDrag.get();
      if (!drag) break;
      if (!d.dragging && Vector2::Distance(d.pressPosition, e.position) >= pixelDragThreshold) {
        d.dragging = true;
        if (auto* h = FindHandler<IBeginDragHandler>(drag)) h->OnBeginDrag(d);
      }
      if (d.dragging)
        if (auto* h = FindHandler<IDragHandler>(d.pointerDrag.get())) h->OnDrag(d);
      break;
    }
    case PointerPhase::Up:
    case PointerPhase::Cancel: {
      if (!p.down) break;
      p.down = false;
      if (GameObject* press = d.pointerPress.get())
        if (auto* h = FindHandler<IPointerUpHandler>(press)) h->OnPointerUp(d);
      GameObject* clickNow = HandlerObjectOf<IPointerClickHandler>(hit);
      if (e.phase == PointerPhase::Up && d.eligibleForClick && clickNow && d.pointerClick.get() == clickNow) {
        ++d.clickCount;
        if (auto* h = FindHandler<IPointerClickHandler>(clickNow)) h->OnPointerClick(d);
      }
      if (d.dragging)
        if (GameObject* drag = d.pointerDrag.get())
          if (auto* h = FindHandler<IEndDragHandler>(drag)) h->OnEndDrag(d);
      d.dragging = false;
      d.pointerPress.Reset();
      d.pointerDrag.Reset();
      d.pointerClick.Reset();
      break;
    }
  }
  bool taken = p.taken;
  if (e.phase == PointerPhase::Up || e.phase == PointerPhase::Cancel) p.taken = false;
  return taken;
}

void EventSystem::Click(Vector2 position, int pointerId) {
  PointerDown(position, pointerId);
  PointerUp(position, pointerId);
}

GameObject* EventSystem::ClickTargetAt(Vector2 position) const {
  auto hits = RaycastAll(position);
  if (hits.empty()) return nullptr;
  return HandlerObjectOf<IPointerClickHandler>(hits.front().gameObject.get());
}

bool EventSystem::IsPointerOverGameObject() const {
  for (auto& p : pointers_)
    if (p.data.pointerCurrentRaycast.gameObject) return true;
  return false;
}

void EventSystem::Register(ComponentRegistry& registry) {
  registry.Register<EventSystem>().Field("pixelDragThreshold", &EventSystem::pixelDragThreshold);
}

}  // namespace platform
