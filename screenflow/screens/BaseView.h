#pragma once
/// Views: the engine side of a screen or popup. `BaseView` shows and hides its view through a canvas
/// group, plays its intro and outro through the screen transition, and reports open, close and destruction.

#include <string>

#include "platform/async/Task.h"
#include "platform/engine/Component.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Template.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "screenflow/screens/UIScreenTransition.h"

namespace screenflow {

/// Marker of every view: screen views and list item views alike.
class IUIView {
 public:
  virtual ~IUIView() = default;
};

class IScreenView : public IUIView {
 public:
  virtual platform::RectTransform* RectTransform() const = 0;
  virtual bool IsReadyToUse() const = 0;
  virtual platform::Task<void> Open() = 0;
  virtual platform::Task<void> Close() = 0;
  virtual void Hide() = 0;
  virtual platform::Event<>& ViewDidDestroy() = 0;
};

class BaseView : public platform::Behaviour, public IScreenView {
 public:
  platform::RectTransform* RectTransform() const override { return rectTransform_.get(); }
  bool IsReadyToUse() const override { return isReadyToUse_; }
  platform::Event<>& ViewDidDestroy() final { return viewDidDestroy_; }
  virtual platform::Event<>& ViewDidClose() { return viewDidClose_; }
  virtual platform::Event<>& ViewDidOpen() { return viewDidOpen_; }

  virtual platform::CanvasGroup* ViewRoot() const { return viewRoot.get(); }
  virtual void SetViewRoot(platform::CanvasGroup* group) { viewRoot = platform::Ref<platform::CanvasGroup>(group); }
  UIScreenTransition* ScreenTransition() const { return screenTransition.get(); }

  /// Opaque and taking input, then the intro; "open screen view <name>" in the engine log; ViewDidOpen.
  platform::Task<void> Open() override;
  /// The outro; "Close screen view <name>"; transparent and input off; ViewDidClose.
  platform::Task<void> Close() override;
  /// Transparent and input off at once.
  void Hide() final { UpdateAlpha(0); }
  /// Opaque and input on at once.
  virtual void Show() { UpdateAlpha(1); }
  /// Destroys the view's object (its presenter hears of it).
  virtual void DestroySelf();

  /// Template values; found on the view's object when unset.
  platform::Ref<platform::CanvasGroup> viewRoot;
  platform::Ref<UIScreenTransition> screenTransition;

  static void Register(platform::ComponentRegistry& registry);

 protected:
  void Awake() final;
  void Start() final { StartViewEvent(); }
  void OnDestroy() final;

  /// Hooks for concrete views, empty here.
  virtual void AwakeViewEvent() {}
  virtual void StartViewEvent() {}
  virtual void OnDestroyViewEvent() {}

  /// The canvas group's alpha; input rays are taken exactly when it is at least 1.
  void UpdateAlpha(float value);

 private:
  platform::Ref<platform::RectTransform> rectTransform_;
  bool isReadyToUse_ = false;
  platform::Event<> viewDidClose_, viewDidOpen_, viewDidDestroy_;
};

/// Registers a concrete view type for templates, with the base's fields, under its simple name or `name`.
template <class TViewType>
platform::ComponentTypeBuilder<TViewType> RegisterViewType(platform::ComponentRegistry& registry,
                                                           std::string name = {}) {
  auto b = name.empty() ? registry.Register<TViewType>() : registry.Register<TViewType>(std::move(name));
  b.Field("viewRoot", &BaseView::viewRoot).Field("screenTransition", &BaseView::screenTransition);
  return b;
}

/// Bare base of list and grid item views.
class TViewMono : public platform::Behaviour, public IUIView {};

}  // namespace screenflow
