/*
 * Turns a builder's registrations into a lifetime scope, and makes, caches, runs and disposes the
 * objects behind them. Building indexes the registrations by key, runs the build callbacks and
 * collects the entry points; starting then calls the start ones and hooks the tick lists to the
 * frame loop. A resolve searches from the asking scope towards the root, gets or makes the
 * instance, and casts it to the key. What `Create` makes is recorded in `made_`, and disposal
 * walks that list backwards. After disposal a scope refuses to resolve.
 */
#include "platform/di/Container.h"

#include <algorithm>

#include "platform/core/Console.h"

namespace platform {

namespace {

// Registrations being made on this thread, to report a cycle instead of overflowing the stack.
thread_local std::vector<const detail::Registration*> tMaking;

// Pops in its destructor, so `tMaking` is also right after a constructor or factory throws; a
// leftover entry would make the next attempt look like a cycle.
struct MakingGuard {
  explicit MakingGuard(const detail::Registration* r) { tMaking.push_back(r); }
  ~MakingGuard() { tMaking.pop_back(); }
  MakingGuard(const MakingGuard&) = delete;
  MakingGuard& operator=(const MakingGuard&) = delete;
};

// Every interface `type` implements, through its base classes and through other interfaces.
void CollectInterfaces(const TypeRegistry& registry, TypeId type, std::vector<TypeId>& out) {
  const TypeInfo* info = registry.Find(type);
  if (!info) return;
  for (const BaseLink& link : info->bases) {
    // Only interface links are listed, but the walk goes through plain base classes too. An
    // interface reached by two routes is listed once, at its first place.
    if (link.isInterface && std::find(out.begin(), out.end(), link.type) == out.end()) out.push_back(link.type);
    CollectInterfaces(registry, link.type, out);
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// ContainerBuilder

detail::Registration& ContainerBuilder::Add(TypeId implementation, Lifetime lifetime) {
  // Held by pointer so that its address stays the same while the vector grows:
  // `RegistrationBuilder` and later the key index keep raw pointers to it.
  auto r = std::make_unique<detail::Registration>();
  r->implementation = implementation;
  r->lifetime = lifetime;
  r->order = registrations_.size();
  registrations_.push_back(std::move(r));
  return *registrations_.back();
}

RegistrationBuilder ContainerBuilder::Register(TypeId implementation, Lifetime lifetime, void (*dispose)(void*)) {
  auto& r = Add(implementation, lifetime);
  r.dispose = dispose;
  return RegistrationBuilder(r);
}

RegistrationBuilder ContainerBuilder::RegisterFactory(TypeId implementation, detail::MakeFn factory, Lifetime lifetime,
                                                      void (*dispose)(void*)) {
  auto& r = Add(implementation, lifetime);
  r.make = std::move(factory);
  r.dispose = dispose;
  return RegistrationBuilder(r);
}

bool ContainerBuilder::Exists(TypeId key) const {
  for (const auto& r : registrations_) {
    // Same rule as in `Build`: the implementation is its own key only when asked for or when no
    // other key was given. After `As<I>()` alone, `Exists` is true for `I` and false for the
    // implementation.
    if ((r->asSelf || (r->keys.empty() && !r->asImplementedInterfaces)) && r->implementation == key) return true;
    for (const auto& k : r->keys)
      if (k.type == key) return true;
    if (r->asImplementedInterfaces) {
      std::vector<TypeId> interfaces;
      CollectInterfaces(*registry_, r->implementation, interfaces);
      if (std::find(interfaces.begin(), interfaces.end(), key) != interfaces.end()) return true;
    }
  }
  return false;
}

// ---------------------------------------------------------------------------------------------------------
// Container: building

Container::Container(Passkey, std::shared_ptr<Container> parent, const TypeRegistry& registry, std::string name)
    : parent_(std::move(parent)), registry_(&registry), name_(std::move(name)) {
  // Recursive because making an object resolves its arguments on the same thread while the lock is
  // held. One mutex serves the whole tree, since a child's resolve can create and cache objects in
  // its ancestors.
  mutex_ = parent_ ? parent_->mutex_ : std::make_shared<std::recursive_mutex>();
}

// A scope dropped without an explicit `Dispose` is still disposed here. Children hold their parent
// strongly, so this cannot run for a parent while a child is alive.
Container::~Container() { Dispose(); }

std::shared_ptr<Container> Container::CreateRoot(const Configure& configure, const TypeRegistry& registry,
                                                 std::string name) {
  auto scope = std::make_shared<Container>(Passkey{}, nullptr, registry, std::move(name));
  ContainerBuilder builder(registry);
  if (configure) configure(builder);
  scope->BuildAndStart(builder);
  return scope;
}

std::shared_ptr<Container> Container::CreateChild(const Configure& configure, std::string name) {
  if (disposed_) throw ContainerError("Container: cannot create scope " + name + " under disposed scope " + name_);
  auto scope = std::make_shared<Container>(Passkey{}, shared_from_this(), *registry_, std::move(name));
  ContainerBuilder builder(*registry_);
  if (configure) configure(builder);
  {
    std::lock_guard lock(*mutex_);
    // The parent keeps only a weak reference, as the child already owns the parent and two strong
    // ones would keep both alive forever. The caller must hold the returned scope, or it is
    // disposed at once.
    children_.push_back(scope);
  }
  scope->BuildAndStart(builder);
  return scope;
}

void Container::BuildAndStart(ContainerBuilder& builder) {
  try {
    Build(builder);
  } catch (...) {
    Dispose();
    throw;
  }
  // Outside the `try`: an exception from a start entry point is logged in `RunEntryPoints` and
  // does not undo the scope, unlike a failed build.
  Start();
}

void Container::Build(ContainerBuilder& builder) {
  std::lock_guard lock(*mutex_);
  registrations_ = std::move(builder.registrations_);
  disposeCallbacks_ = std::move(builder.disposeCallbacks_);
  for (auto& owned : registrations_) {
    detail::Registration& r = *owned;
    // Only constructor injection needs registry data; factories and given instances may have an
    // unregistered type. Checking here makes a bad registration fail while the scope is built, not
    // at its first resolve.
    if (!r.make && !r.instance) {
      const TypeInfo* info = registry_->Find(r.implementation);
      if (!info) throw ContainerError("Container: " + NameOf(r.implementation) + " is not in the type registry");
      if (info->isAbstract)
        throw ContainerError("Container: " + info->name + " is abstract and cannot be registered as an implementation");
      if (!info->constructor) throw ContainerError("Container: " + info->name + " has no injectable constructor");
    }
    std::vector<detail::RegistrationKey> keys = r.keys;
    if (r.asSelf || (keys.empty() && !r.asImplementedInterfaces))
      keys.insert(keys.begin(), {r.implementation, nullptr});
    if (r.asImplementedInterfaces) {
      std::vector<TypeId> interfaces;
      CollectInterfaces(*registry_, r.implementation, interfaces);
      for (TypeId i : interfaces) keys.push_back({i, nullptr});
    }
    // One registration goes under a key once, even when the key is both given and implied. With
    // `As<I>()` and `AsImplementedInterfaces()`, `I` appears twice in `keys`; without this check
    // `ResolveAll` would return the same singleton twice. The first occurrence decides the cast.
    std::vector<TypeId> seen;
    for (const auto& key : keys) {
      if (std::find(seen.begin(), seen.end(), key.type) != seen.end()) continue;
      seen.push_back(key.type);
      if (!(key.type == r.implementation) && !key.cast && !registry_->IsAssignable(r.implementation, key.type))
        throw ContainerError("Container: " + NameOf(r.implementation) + " is registered as " + NameOf(key.type) +
                             ", which it does not derive from or implement");
      byKey_[key.type].push_back(Entry{&r, key.cast});
    }
  }
  // Runs after the indexing loop, so a callback can resolve any key of this scope, whatever the
  // order of registration. An exception here fails the build.
  for (auto& callback : builder.buildCallbacks_) callback(*this);

  // Resolving these lists makes the entry points now, even when nothing else asks for them.
  // Singleton and scoped ones are the same object in every list they appear in, while a transient
  // one that both starts and ticks gets a separate object for each list. An ancestor's scoped
  // entry point is made anew for this scope and so starts again here.
  starts_ = ResolveScopeLocal<IStartEntryPoint>();
  ticks_ = ResolveScopeLocal<ITickEntryPoint>();
  lateTicks_ = ResolveScopeLocal<ILateTickEntryPoint>();
  fixedTicks_ = ResolveScopeLocal<IFixedTickEntryPoint>();
  disposes_ = ResolveScopeLocal<IDisposeEntryPoint>();
}

template <class EntryPoint>
void Container::RunEntryPoints(std::vector<std::shared_ptr<EntryPoint>>& list, void (EntryPoint::*call)(),
                               const char* what) {
  for (auto& entryPoint : list) {
    // An exception ends this entry point's pass; the frame loop reports it and goes on with the others.
    try {
      ((*entryPoint).*call)();
    } catch (const std::exception& e) {
      Console::LogException(std::string("Container: ") + what + " of scope " + name_ + " failed: " + e.what());
    } catch (...) {
      Console::LogException(std::string("Container: ") + what + " of scope " + name_ + " failed");
    }
  }
}

void Container::Start() {
  RunEntryPoints(starts_, &IStartEntryPoint::OnStart, "start");
  // Hooks added to a disposed scope would stay in the frame loop, because a second `Dispose`
  // returns before removing them.
  if (disposed_) return;
  // The hooks hold the scope weakly, so the frame loop does not keep it alive. Locking inside the
  // hook then keeps it alive for the length of one pass.
  std::weak_ptr<Container> weak = weak_from_this();
  auto& hooks = FrameHooks::Instance();
  if (!ticks_.empty())
    hooks_.push_back(hooks.Add(FramePoint::Update, [weak] {
      if (auto self = weak.lock(); self && !self->disposed_)
        self->RunEntryPoints(self->ticks_, &ITickEntryPoint::OnTick, "tick");
    }));
  if (!lateTicks_.empty())
    hooks_.push_back(hooks.Add(FramePoint::PostLateUpdate, [weak] {
      if (auto self = weak.lock(); self && !self->disposed_)
        self->RunEntryPoints(self->lateTicks_, &ILateTickEntryPoint::OnLateTick, "late tick");
    }));
  if (!fixedTicks_.empty())
    hooks_.push_back(hooks.Add(FramePoint::FixedUpdate, [weak] {
      if (auto self = weak.lock(); self && !self->disposed_)
        self->RunEntryPoints(self->fixedTicks_, &IFixedTickEntryPoint::OnFixedTick, "fixed tick");
    }));
}

// ---------------------------------------------------------------------------------------------------------
// Container: resolving

const Container::Entry* Container::FindOwn(TypeId key) const {
  auto it = byKey_.find(key);
  if (it == byKey_.end() || it->second.empty()) return nullptr;
  // The list is in registration order, so the last one wins: with A and then B under one key,
  // `Resolve` gives B and `ResolveAll` gives A, B.
  return &it->second.back();
}

const Container::Entry* Container::FindEntry(TypeId key, Container*& owner) {
  // The nearest scope wins, so a child's registration hides its parent's for resolves made from
  // the child. `owner` is reported because a singleton must be cached where it was registered.
  for (Container* scope = this; scope; scope = scope->parent_.get()) {
    if (const Entry* e = scope->FindOwn(key)) {
      owner = scope;
      return e;
    }
  }
  return nullptr;
}

bool Container::IsRegistered(TypeId key) const {
  std::lock_guard lock(*mutex_);
  for (const Container* scope = this; scope; scope = scope->parent_.get())
    if (scope->FindOwn(key)) return true;
  return key == TypeId::Of<Container>();
}

std::shared_ptr<void> Container::TryResolve(TypeId key) {
  std::lock_guard lock(*mutex_);
  if (disposed_) throw ContainerError("Container: scope " + name_ + " is disposed; cannot resolve " + NameOf(key));
  Container* owner = nullptr;
  if (const Entry* e = FindEntry(key, owner)) return Get(*e, *owner, key);
  // Checked after the registrations, so an explicit registration of `Container` takes precedence.
  // Otherwise the result is the asking scope itself, not the root.
  if (key == TypeId::Of<Container>()) return shared_from_this();
  return nullptr;
}

std::shared_ptr<void> Container::Resolve(TypeId key) {
  auto object = TryResolve(key);
  if (!object)
    throw ContainerError("Container: no registration for " + NameOf(key) + " in scope " + name_ + " or its parents");
  return object;
}

std::vector<std::shared_ptr<void>> Container::ResolveAll(TypeId key) {
  std::lock_guard lock(*mutex_);
  if (disposed_) throw ContainerError("Container: scope " + name_ + " is disposed; cannot resolve " + NameOf(key));
  std::vector<Container*> chain;
  for (Container* scope = this; scope; scope = scope->parent_.get()) chain.push_back(scope);
  std::vector<std::shared_ptr<void>> out;
  // The chain was gathered from this scope upwards, so it is read backwards: with A in the root
  // and B, C in a child, the child gets A, B, C.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    auto found = (*it)->byKey_.find(key);
    if (found == (*it)->byKey_.end()) continue;
    for (const Entry& e : found->second) out.push_back(Get(e, **it, key));
  }
  return out;
}

std::vector<std::shared_ptr<void>> Container::ResolveScopeLocal(TypeId key) {
  std::lock_guard lock(*mutex_);
  if (disposed_) throw ContainerError("Container: scope " + name_ + " is disposed; cannot resolve " + NameOf(key));
  std::vector<Container*> ancestors;
  for (Container* scope = parent_.get(); scope; scope = scope->parent_.get()) ancestors.push_back(scope);
  std::vector<std::shared_ptr<void>> out;
  for (auto it = ancestors.rbegin(); it != ancestors.rend(); ++it) {
    auto found = (*it)->byKey_.find(key);
    if (found == (*it)->byKey_.end()) continue;
    // `Get` runs on this scope, so an ancestor's scoped registration gives this scope's own
    // object, not the ancestor's. Taking ancestors' singletons as well would make each child start
    // and tick them again.
    for (const Entry& e : found->second)
      if (e.registration->lifetime == Lifetime::Scoped) out.push_back(Get(e, **it, key));
  }
  if (auto found = byKey_.find(key); found != byKey_.end())
    for (const Entry& e : found->second) out.push_back(Get(e, *this, key));
  return out;
}

std::shared_ptr<void> Container::Get(const Entry& entry, Container& owner, TypeId key) {
  return CastTo(entry, InstanceOf(*entry.registration, owner), key);
}

std::shared_ptr<void> Container::CastTo(const Entry& entry, std::shared_ptr<void> object, TypeId key) const {
  if (!object) return nullptr;
  const TypeId implementation = entry.registration->implementation;
  // The untyped pointer already addresses the implementation. Any other key needs a real cast,
  // because a base can lie at a different address within the object and callers cast the result
  // statically to the key type.
  if (key == implementation) return object;
  auto cast = entry.cast ? entry.cast(object) : registry_->Cast(object, implementation, key);
  if (!cast) throw ContainerError("Container: cannot cast " + NameOf(implementation) + " to " + NameOf(key));
  return cast;
}

std::shared_ptr<void> Container::InstanceOf(detail::Registration& r, Container& owner) {
  if (r.instance) return r.instance;
  switch (r.lifetime) {
    case Lifetime::Singleton: {
      auto it = owner.singletons_.find(&r);
      if (it != owner.singletons_.end()) return it->second;
      // Made by the owning scope, so its dependencies come from there, too. If the root registers
      // a singleton that needs a logger and a child registers another logger, the singleton gets
      // the root's logger even when first resolved from the child.
      auto object = owner.Create(r);
      // Cached only after `Create` succeeds; after an exception the next resolve tries again.
      owner.singletons_.emplace(&r, object);
      return object;
    }
    case Lifetime::Scoped: {
      // Looks in the asking scope's map, not the owner's. The key is the registration's address,
      // so one registration in the root can have a separate object in each child.
      auto it = singletons_.find(&r);
      if (it != singletons_.end()) return it->second;
      auto object = Create(r);
      singletons_.emplace(&r, object);
      return object;
    }
    case Lifetime::Transient:
      break;
  }
  return Create(r);
}

std::shared_ptr<void> Container::Create(detail::Registration& r) {
  // Compares registrations, not types. If A needs B and B needs A, the second request for A finds
  // it in the list and the message reads "A -> B -> A".
  if (std::find(tMaking.begin(), tMaking.end(), &r) != tMaking.end()) {
    std::string cycle;
    for (const auto* m : tMaking) cycle += NameOf(m->implementation) + " -> ";
    throw ContainerError("Container: circular dependency while making " + NameOf(r.implementation) + " (" + cycle +
                         NameOf(r.implementation) + ")");
  }
  MakingGuard guard(&r);
  std::shared_ptr<void> object;
  if (r.make) {
    object = r.make(*this);
    if (!object) throw ContainerError("Container: the factory of " + NameOf(r.implementation) + " returned nothing");
  } else {
    const TypeInfo& info = registry_->Get(r.implementation);
    object = info.constructor->invoke(ResolveArguments(info.constructor->parameters, r.parameters));
    Inject(object.get(), r.implementation, r.parameters);
  }
  // Recorded after its constructor arguments were resolved, so objects made for it in this scope
  // stand earlier in the list and are disposed later. Transients are recorded too, and so live at
  // least until the scope is disposed. If making or injecting throws, nothing is recorded and the
  // object's `Dispose` is not called.
  made_.push_back(Made{object, r.dispose});
  return object;
}

std::vector<std::shared_ptr<void>> Container::ResolveArguments(const std::vector<TypeId>& parameters,
                                                               const InjectParameterList& extra) {
  std::vector<std::shared_ptr<void>> args;
  args.reserve(parameters.size());
  for (TypeId p : parameters) {
    std::shared_ptr<void> value;
    // Kept apart from `value` so that a matching argument whose value is null is passed on as null
    // instead of being resolved.
    bool matched = false;
    for (const auto& candidate : extra) {
      // The name is passed empty, so matching goes by type here. A candidate is not used up: two
      // parameters of the same type both take the first one that matches.
      if (candidate && candidate->Match(p, {})) {
        value = candidate->GetValue(*this, p);
        matched = true;
        break;
      }
    }
    args.push_back(matched ? std::move(value) : Resolve(p));
  }
  return args;
}

std::shared_ptr<void> Container::Instantiate(TypeId type, const InjectParameterList& parameters) {
  std::lock_guard lock(*mutex_);
  if (disposed_) throw ContainerError("Container: scope " + name_ + " is disposed; cannot make " + NameOf(type));
  const TypeInfo* info = registry_->Find(type);
  if (!info) throw ContainerError("Container: cannot make " + NameOf(type) + ", it is not in the type registry");
  if (info->isAbstract) throw ContainerError("Container: cannot make " + info->name + ", it is abstract");
  if (!info->constructor) throw ContainerError("Container: " + info->name + " has no injectable constructor");
  auto object = info->constructor->invoke(ResolveArguments(info->constructor->parameters, parameters));
  Inject(object.get(), type, parameters);
  // Neither cached nor added to `made_`: the caller owns the object, and disposing the scope does
  // not dispose it.
  return object;
}

void Container::Inject(void* instance, TypeId type, const InjectParameterList& parameters) {
  if (!instance) return;
  std::lock_guard lock(*mutex_);
  auto chain = registry_->BaseChain(type);
  if (chain.empty())
    throw ContainerError("Container: cannot inject " + NameOf(type) + ", it is not in the type registry");
  // Each level's setters expect a pointer to that level's class, so the address is cast step by
  // step along the first base of each class.
  std::vector<void*> addresses;
  void* address = instance;
  for (std::size_t i = 0; i < chain.size(); ++i) {
    addresses.push_back(address);
    if (i + 1 < chain.size()) address = chain[i]->bases.front().cast(address);
  }
  // Goes from the last base to the type itself: for a chain C, B, A the index runs 2, 1, 0. At
  // each level fields come before methods, so an injection method can use its own fields and
  // everything its bases were given.
  for (std::size_t i = chain.size(); i-- > 0;) {
    const TypeInfo& level = *chain[i];
    for (const auto& field : level.injectFields)
      field.set(addresses[i], ResolveArguments({field.type}, parameters).front());
    for (const auto& method : level.injectMethods)
      method.invoke(addresses[i], ResolveArguments(method.parameters, parameters));
  }
}

// ---------------------------------------------------------------------------------------------------------
// Container: disposal

void Container::Dispose() {
  std::unique_lock lock(*mutex_);
  if (disposed_) return;
  // Set before any other step, so a `Dispose` called again from an entry point or callback returns
  // at once. From here on, resolving from this scope throws; dispose code must work with what it
  // already holds.
  disposed_ = true;
  // Moved out first, because each child removes itself from the parent's `children_` when disposed
  // and would change the list during the loop.
  auto children = std::move(children_);
  for (auto it = children.rbegin(); it != children.rend(); ++it)
    if (auto child = it->lock()) child->Dispose();
  // Comes before the dispose calls, so no later frame ticks services that are already disposed.
  for (auto id : hooks_) FrameHooks::Instance().Remove(id);
  hooks_.clear();

  RunEntryPoints(disposes_, &IDisposeEntryPoint::OnDispose, "dispose");
  for (auto& callback : disposeCallbacks_) {
    try {
      callback();
    } catch (const std::exception& e) {
      Console::LogException("Container: a dispose callback of scope " + name_ + " failed: " + e.what());
    }
  }
  disposeCallbacks_.clear();
  // Calls the disposers while every recorded object still exists, so one object's `Dispose` can
  // still reach another. Memory is released in the later pass.
  for (auto it = made_.rbegin(); it != made_.rend(); ++it) {
    if (!it->dispose) continue;
    try {
      it->dispose(it->object.get());
    } catch (const std::exception& e) {
      Console::LogException("Container: disposing an object of scope " + name_ + " failed: " + e.what());
    }
  }
  starts_.clear();
  ticks_.clear();
  lateTicks_.clear();
  fixedTicks_.clear();
  disposes_.clear();
  // The entry point lists and this map hold extra references. They go first, so that popping
  // `made_` drops the container's last reference and sets the order of destruction.
  singletons_.clear();
  // Release in reverse order of creation, so an object goes before what it was made from.
  while (!made_.empty()) made_.pop_back();
  for (auto& r : registrations_) r->instance.reset();
  byKey_.clear();
  if (parent_) {
    std::lock_guard parentLock(*parent_->mutex_);
    std::erase_if(parent_->children_, [this](const std::weak_ptr<Container>& w) {
      // When called from the destructor, this scope's own weak reference has already expired, so
      // the null test is what removes it; the pointer test serves an explicit `Dispose`.
      auto p = w.lock();
      return !p || p.get() == this;
    });
  }
}

}  // namespace platform
