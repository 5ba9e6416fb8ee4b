/*
 * Ties one container's lifetime to a scene component. Waking, or the first request, leads to
 * Build, which finds a parent container, creates the new one through Configure and keeps it until
 * destruction. While the build callbacks run, a weak reference lets code they start reach the
 * container already.
 */
#include "platform/di/LifetimeScope.h"

#include "platform/engine/GameObject.h"

namespace platform {

LifetimeScope::~LifetimeScope() { DisposeScope(); }

void LifetimeScope::Awake() {
  if (autoBuild_) Build();
}

void LifetimeScope::OnDestroy() { DisposeScope(); }

void LifetimeScope::DisposeScope() {
  if (!container_) return;
  // The member is emptied before Dispose runs, so a second call, such as the destructor's after
  // OnDestroy, returns at once.
  auto scope = std::move(container_);
  container_.reset();
  scope->Dispose();
}

std::shared_ptr<Container> LifetimeScope::GetContainer() {
  Build();
  if (!container_) return inBuild_.lock();
  return container_;
}

void LifetimeScope::Build() {
  if (container_) return;
  if (building_ && !inBuild_.expired()) return;
  // Reached when no container exists yet, as when two scopes name each other as parent: A asks B,
  // and B asks A again.
  if (building_) throw ContainerError("Container: scope " + name() + " was asked for while it is being built");
  building_ = true;
  // Runs on a throw too, so a failed build can be tried again.
  struct Reset {
    bool& flag;
    std::weak_ptr<Container>& pending;
    ~Reset() {
      flag = false;
      pending.reset();
    }
  } reset{building_, inBuild_};

  std::shared_ptr<Container> parentContainer;
  if (LifetimeScope* explicitParent = parent_.get()) {
    parentContainer = explicitParent->GetContainer();
  } else if (!IsRoot()) {
    for (LifetimeScope* other : Object::FindObjectsOfType<LifetimeScope>(true))
      if (other != this && other->IsRoot() && other->IsBuilt()) {
        parentContainer = other->BuiltContainer();
        break;
      }
  }
  auto configure = [this](ContainerBuilder& builder) {
    // First of the build callbacks: the ones after it may make objects that look this scope up.
    builder.RegisterBuildCallback([this](Container& built) { inBuild_ = built.shared_from_this(); });
    Configure(builder);
  };
  container_ = parentContainer ? parentContainer->CreateChild(configure, name())
                               : Container::CreateRoot(configure, Registry(), name());
}

}  // namespace platform
