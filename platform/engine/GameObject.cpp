/*
 * Creates scene objects, switches them on and off, attaches components and searches the scenes by
 * name, path or tag. Ownership runs downwards through shared pointers: a scene holds its roots, a
 * Transform its child objects and an object its components, while the links back up are raw
 * pointers. Lifecycle work is handed to EngineAccess by SetActive, AttachComponent and the end of
 * an AwakeBatch. The searches go through State().scenes in order and skip the whole subtree of an
 * inactive object, since nothing below it can be active.
 */
#include "platform/engine/GameObject.h"

#include "platform/core/Console.h"
#include "platform/engine/EngineInternal.h"

namespace platform {

using detail::EngineAccess;
using detail::State;

namespace detail {

// Builds the object together with its Transform and gives it exactly one owner, either the
// parent's child list or a scene's root list. A destroyed parent counts as none, so the object
// becomes a root. The returned pointer does not own the object.
GameObject* EngineAccess::NewObject(std::string name, Transform* parent, int sceneHandle) {
  auto g = std::make_shared<GameObject>(GameObject::Passkey{}, std::move(name));
  auto t = std::make_shared<Transform>();
  t->gameObject_ = g.get();
  g->transform_ = t.get();
  // The Transform goes in first because GetAllComponents promises it at the front. The raw
  // transform_ link has to be taken before this move empties t.
  g->components_.push_back(std::move(t));
  GameObject* raw = g.get();
  if (parent && !parent->isDestroyed()) {
    g->transform_->parent_ = parent;
    parent->children_.push_back(std::move(g));
  } else {
    // Handle 0 means that no particular scene was asked for; an unknown handle falls back to the
    // default scene in the same way.
    SceneData* scene = sceneHandle ? FindScene(sceneHandle) : nullptr;
    if (!scene) scene = &SceneForNewObjects();
    g->sceneHandle_ = scene->handle;
    scene->roots.push_back(std::move(g));
  }
  return raw;
}

}  // namespace detail

// The constructor is public so that std::make_shared can call it, while the private Passkey limits
// construction to GameObject and its friends.
GameObject::GameObject(Passkey, std::string name) {
  markKind(kKindGameObject);
  Object::setName(std::move(name));
}
GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name) { return EngineAccess::NewObject(std::move(name), nullptr); }

GameObject* GameObject::Create(std::string name, Transform* parent) {
  return EngineAccess::NewObject(std::move(name), parent);
}

Scene GameObject::scene() const { return Scene(EngineAccess::RootSceneHandle(this)); }

// Nothing is cached: each call climbs the parent links, so its cost grows with the object's depth.
bool GameObject::activeInHierarchy() const {
  for (const Transform* t = transform_; t; t = t->parent())
    if (!t->gameObject()->activeSelf_) return false;
  return true;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active || isDestroyed()) return;
  // The effective state is sampled on both sides of the write. Activating a child under an
  // inactive parent gives false before and after, so only the flag changes and no refresh runs.
  bool before = activeInHierarchy();
  activeSelf_ = active;
  bool after = activeInHierarchy();
  if (before != after) EngineAccess::RefreshSubtree(this, after);
}

bool GameObject::AttachComponent(std::shared_ptr<Component> component) {
  if (!component) return false;
  if (isDestroyed()) {
    Console::LogError("AddComponent on the destroyed object '" + name() + "'");
    return false;
  }
  if (component->gameObject_) {
    Console::LogError("AddComponent: the component is already on '" + component->gameObject_->name() + "'");
    return false;
  }
  if (EngineAccess::IsTransform(component.get())) {
    Console::LogError("AddComponent: '" + name() + "' already has a Transform");
    return false;
  }
  component->gameObject_ = this;
  // This stores a copy of the pointer, so the local one keeps the component alive through
  // OnAttached and the check below, even if its Awake destroys it.
  components_.push_back(component);
  EngineAccess::OnAttached(component.get());
  return !component->isDestroyed();
}

std::vector<Component*> GameObject::GetAllComponents() const {
  std::vector<Component*> out;
  out.reserve(components_.size());
  for (auto& c : components_) out.push_back(c.get());
  return out;
}

// In the recursive lambda, true means stop everything, while false on an inactive object only
// skips that subtree. The loops run over the live lists, so visit must not add or remove
// components or children.
void GameObject::WalkComponents(const std::function<bool(Component*)>& visit, bool includeInactive) const {
  std::function<bool(const GameObject*)> walk = [&](const GameObject* g) {
    if (!includeInactive && !g->activeInHierarchy()) return false;
    for (auto& c : g->components_)
      if (visit(c.get())) return true;
    for (auto& child : g->transform_->children_)
      if (walk(child.get())) return true;
    return false;
  };
  walk(this);
}

namespace {

// Tests for a slash at any position, so "Root/Child" counts as a path and "Root" as a plain name.
bool StartsWithSlashOrHasPath(std::string_view s) { return s.find('/') != std::string_view::npos; }

// Visits active objects depth-first, parents before children, until fn returns true; the result
// tells whether it was stopped.
template <class Fn>
bool ForEachActive(Fn&& fn) {
  std::function<bool(GameObject*)> walk = [&](GameObject* g) {
    if (g->isDestroyed() || !g->activeInHierarchy()) return false;
    if (fn(g)) return true;
    for (Transform* c : g->transform()->children())
      if (walk(c->gameObject())) return true;
    return false;
  };
  for (auto& scene : State().scenes) {
    // Iterating over a copy keeps the roots alive and the loop valid if fn changes the scene's
    // root list.
    auto roots = scene->roots;
    for (auto& r : roots)
      if (walk(r.get())) return true;
  }
  return false;
}

}  // namespace

GameObject* GameObject::Find(std::string_view nameOrPath) {
  if (StartsWithSlashOrHasPath(nameOrPath)) {
    std::string_view path = nameOrPath;
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    // "/Root/A/B" has lost its leading slash by now, so first becomes "Root" and rest "A/B".
    auto slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    for (auto& scene : State().scenes)
      for (auto& r : scene->roots) {
        // Root names need not be unique: when the rest of the path is not found under one match,
        // the search moves on to the next root.
        if (r->isDestroyed() || r->name() != first || !r->activeInHierarchy()) continue;
        Transform* t = r->transform()->Find(rest);
        // An active root may still have inactive descendants, so the target is checked as well.
        if (t && t->gameObject()->activeInHierarchy()) return t->gameObject();
      }
    return nullptr;
  }
  GameObject* found = nullptr;
  ForEachActive([&](GameObject* g) {
    if (g->name() != nameOrPath) return false;
    found = g;
    return true;
  });
  return found;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
  GameObject* found = nullptr;
  ForEachActive([&](GameObject* g) {
    if (g->tag() != tag) return false;
    found = g;
    return true;
  });
  return found;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
  std::vector<GameObject*> out;
  ForEachActive([&](GameObject* g) {
    if (g->tag() == tag) out.push_back(g);
    // Returning false keeps the walk going, so every match is collected.
    return false;
  });
  return out;
}

// A counter rather than a flag, so that batches can nest.
AwakeBatch::AwakeBatch() { ++State().awakeBatch; }
AwakeBatch::~AwakeBatch() { EngineAccess::EndAwakeBatch(); }

}  // namespace platform
