#pragma once
/// The scene component that owns a container scope: it builds the scope when it wakes (or when first asked)
/// with its `Configure`, as a child of its parent scope, and disposes it when it is destroyed.

#include <memory>

#include "platform/di/Container.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace platform {

class LifetimeScope : public Behaviour {
 public:
  ~LifetimeScope() override;

  /// The built scope; builds it first when needed. Throws `ContainerError` when building fails.
  std::shared_ptr<Container> GetContainer();
  /// The scope when built, else null (never builds).
  [[nodiscard]] std::shared_ptr<Container> BuiltContainer() const { return container_; }
  [[nodiscard]] bool IsBuilt() const { return container_ != nullptr; }
  /// Builds the scope now; does nothing when already built.
  void Build();
  /// The scope this one's container is a child of. When not set, a non-root scope takes the first built
  /// root scope found in the loaded scenes, and builds as a root when there is none.
  void SetParent(Ref<LifetimeScope> parent) { parent_ = parent; }
  /// Whether Awake builds the scope (default true). Set before the object wakes.
  void SetAutoBuild(bool autoBuild) { autoBuild_ = autoBuild; }

  /// A root scope (the application's) never looks for a parent.
  [[nodiscard]] virtual bool IsRoot() const { return false; }

 protected:
  /// The scope's registrations.
  virtual void Configure(ContainerBuilder& /*builder*/) {}
  const TypeRegistry& Registry() const { return TypeRegistry::Instance(); }

  void Awake() override;
  void OnDestroy() override;

 private:
  void DisposeScope();
  Ref<LifetimeScope> parent_;
  std::shared_ptr<Container> container_;
  bool autoBuild_ = true;
  bool building_ = false;
  /// The container while its build callbacks run, for code they start that asks this scope for it.
  std::weak_ptr<Container> inBuild_;
};

}  // namespace platform
