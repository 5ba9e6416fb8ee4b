/*
 * Hands out instance ids, carries out destruction and answers structural questions such as which
 * list owns an object or which component of a copy matches an original. Destroy only queues a weak
 * reference with a due time, whereas DestroyImmediate goes straight to EngineAccess::DestroyNow.
 * That method runs the callbacks first, then takes the object out of its owner's list, flags it as
 * destroyed and parks its shared pointer in State().graveyard, so raw pointers still in use up the
 * call stack stay valid meanwhile. The accessors at the end let a component borrow its object's
 * name and tag.
 */
#include "platform/engine/Object.h"

#include <atomic>

#include "platform/core/Console.h"
#include "platform/engine/EngineInternal.h"

namespace platform {

using detail::EngineAccess;
using detail::State;

namespace {
// Atomic, so objects made on different threads still get distinct ids. The increment comes before
// the read, so the first id is 1.
std::atomic<std::int64_t> nextInstanceId{0};
}

Object::Object() : id_(++nextInstanceId) {}
Object::~Object() = default;

void Object::Destroy(Object* obj, float delaySeconds) {
  if (!obj || obj->destroyed_) return;
  // The queue holds a weak reference, so a waiting entry does not prolong the object's life. An
  // expired one here means no shared pointer owns the object, and the request is ignored.
  auto weak = obj->weak_from_this();
  if (weak.expired()) return;
  // A negative delay counts as zero: at time 12.0, a delay of 0.5 falls due at 12.5 and a delay of
  // -1 at 12.0.
  State().pendingDestroys.push_back({weak, Time::timeAsDouble() + std::max(0.f, delaySeconds)});
}

void Object::DestroyImmediate(Object* obj) {
  if (!obj || obj->destroyed_) return;
  EngineAccess::DestroyNow(obj);
}

void Object::DontDestroyOnLoad(Object* obj) {
  if (!obj || obj->destroyed_) return;
  GameObject* g = EngineAccess::AsGameObject(obj);
  if (!g)
    if (auto* c = EngineAccess::AsComponent(obj)) g = c->gameObject();
  if (!g) return;
  if (g->transform()->parent()) {
    Console::LogWarning("DontDestroyOnLoad only works for root GameObjects or components on root GameObjects ('" +
                        g->name() + "')");
    return;
  }
  auto& keep = EngineAccess::KeepScene();
  if (EngineAccess::RootSceneHandle(g) == keep.handle) return;
  // The order matters: Detach finds a root's list through its scene handle, so the handle may
  // change only afterwards. In between, self is what keeps the object alive.
  auto self = EngineAccess::Detach(g);
  EngineAccess::SetSceneHandle(g, keep.handle);
  keep.roots.push_back(std::move(self));
}

namespace detail {

std::vector<Component*> AllComponents(bool includeInactive) {
  std::vector<Component*> out;
  std::function<void(GameObject*)> walk = [&](GameObject* g) {
    // Returning here leaves out the children too, as does the inactive check below.
    if (g->isDestroyed()) return;
    if (!includeInactive && !g->activeInHierarchy()) return;
    for (Component* c : g->GetAllComponents())
      if (!c->isDestroyed()) out.push_back(c);
    for (Transform* child : g->transform()->children()) walk(child->gameObject());
  };
  for (auto& scene : State().scenes)
    for (auto& r : scene->roots) walk(r.get());
  return out;
}

// Matches by exact dynamic type and by position among components of that type. If original is the
// second of its type, rank is 1: the first match in the copy lowers it to 0 and the second is
// returned. The result is null when the copy has too few of them.
Component* MatchingComponent(const Component* original, const GameObject* copy) {
  const GameObject* src = original->gameObject();
  if (!src || !copy) return nullptr;
  const std::type_info& type = typeid(*original);
  int rank = 0;
  for (Component* c : src->GetAllComponents()) {
    if (c == original) break;
    if (typeid(*c) == type) ++rank;
  }
  for (Component* c : copy->GetAllComponents())
    if (typeid(*c) == type && rank-- == 0) return c;
  return nullptr;
}

// Returns the live owning list, not a copy. The parent is checked first because sceneHandle_ means
// something only on roots.
std::vector<std::shared_ptr<GameObject>>& EngineAccess::Siblings(GameObject* g) {
  if (Transform* p = g->transform()->parent()) return p->children_;
  SceneData* s = FindScene(g->sceneHandle_);
  assert(s && "a root object always belongs to a scene");
  return s->roots;
}

// Removes the object from its owner and passes that ownership to the caller, who must store it or
// the object may be freed. The result is empty if the object was not in the list.
std::shared_ptr<GameObject> EngineAccess::Detach(GameObject* g) {
  auto& list = Siblings(g);
  std::shared_ptr<GameObject> self;
  for (auto it = list.begin(); it != list.end(); ++it)
    if (it->get() == g) {
      self = std::move(*it);
      list.erase(it);
      break;
    }
  if (g->transform()->parent()) {
    // The handle is copied from the root before the parent link is cut, because RootSceneHandle
    // climbs those links. Afterwards the object is a root and needs a handle of its own.
    g->sceneHandle_ = RootSceneHandle(g);
    g->transform()->parent_ = nullptr;
  }
  return self;
}

int EngineAccess::RootSceneHandle(const GameObject* g) {
  const Transform* t = g->transform();
  while (t->parent()) t = t->parent();
  return t->gameObject()->sceneHandle_;
}

namespace {

// Only sets flags, children before their parent; no callbacks run and no list changes.
void MarkDestroyed(GameObject* root) {
  std::function<void(GameObject*)> mark = [&](GameObject* g) {
    for (auto& child : g->transform()->children()) mark(child->gameObject());
    for (Component* c : g->GetAllComponents()) EngineAccess::MarkDestroyedRaw(c);
    EngineAccess::MarkDestroyedRaw(g);
  };
  mark(root);
}

}  // namespace

void EngineAccess::DestroyNow(Object* obj) {
  if (!obj || obj->destroyed_ || obj->dying_) return;
  Busy busy;
  auto& s = State();
  if (auto* g = AsGameObject(obj)) {
    auto tree = Subtree(g, true);
    // The whole tree is marked before the first callback, so a callback that tries to destroy any
    // object in it returns at the guard above.
    for (auto& o : tree) o->dying_ = true;
    for (auto& o : tree) {
      // The copy keeps the components alive and the loop valid when a callback removes one from
      // the object.
      auto comps = o->components_;
      for (auto& c : comps)
        if (auto* b = AsBehaviour(c.get()); b && b->live_) {
          // Cleared before the callback, so a nested call does not run OnDisable a second time.
          b->live_ = false;
          Guard("OnDisable", b, [b] { OnDisable(b); });
        }
    }
    // A separate pass, so every OnDisable in the tree has run before the first OnDestroy.
    // Behaviours that never woke get no OnDestroy, nor do those already destroyed by an earlier
    // callback.
    for (auto& o : tree) {
      auto comps = o->components_;
      for (auto& c : comps)
        if (auto* b = AsBehaviour(c.get()); b && b->awake_ && !b->destroyed_) {
          Guard("OnDestroy", b, [b] { OnDestroy(b); });
        }
    }
    // A callback above may have destroyed or moved it already.
    if (g->destroyed_) return;
    auto self = Detach(g);
    MarkDestroyed(g);
    if (self) s.graveyard.push_back(std::move(self));
    return;
  }
  auto* c = AsComponent(obj);
  if (!c) return;
  // Refused because the rest of the engine code follows transform() on an object without checking
  // for null.
  if (IsTransform(c)) {
    Console::LogError("Destroying the Transform component is not allowed; destroy the GameObject '" + c->name() +
                      "' instead");
    return;
  }
  c->dying_ = true;
  if (auto* b = AsBehaviour(c)) {
    if (b->live_) {
      b->live_ = false;
      Guard("OnDisable", b, [b] { OnDisable(b); });
    }
    if (b->awake_) Guard("OnDestroy", b, [b] { OnDestroy(b); });
  }
  // A callback may have destroyed the owning object, which flags its components as well, and
  // dying_ on the component does not block that route.
  if (c->destroyed_) return;
  c->destroyed_ = true;
  if (GameObject* g = c->gameObject()) {
    auto& list = g->components_;
    for (auto it = list.begin(); it != list.end(); ++it)
      if (it->get() == c) {
        // Ownership moves to the graveyard before the slot is erased, so c does not dangle while
        // callers are still using it.
        s.graveyard.push_back(std::move(*it));
        list.erase(it);
        break;
      }
  }
}

// Flags the tree without running OnDisable or OnDestroy. The root must already be owned by a
// shared pointer, since shared_from_this throws otherwise, and it is not removed from any sibling
// list here.
void EngineAccess::DestroySilently(GameObject* root) {
  Busy busy;
  MarkDestroyed(root);
  State().graveyard.push_back(std::static_pointer_cast<GameObject>(root->shared_from_this()));
}

}  // namespace detail

// Component

Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }

const std::string& Component::name() const {
  // The function returns a reference, so the fallback for a component without an object must be
  // static to outlive the call.
  static const std::string empty;
  return gameObject_ ? gameObject_->name() : empty;
}

void Component::setName(std::string name) {
  if (gameObject_) gameObject_->setName(std::move(name));
}

const std::string& Component::tag() const {
  static const std::string untagged = "Untagged";
  return gameObject_ ? gameObject_->tag() : untagged;
}

bool Component::CompareTag(std::string_view tag) const { return this->tag() == tag; }

void Behaviour::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // The flag is stored even on a destroyed behaviour, but only a living one is refreshed.
  if (isDestroyed()) return;
  detail::Busy busy;
  EngineAccess::Refresh(this);
}

}  // namespace platform
