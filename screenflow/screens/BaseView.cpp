/*
 * Shows and hides a view through one alpha value on its canvas group, and wraps that in awaitable
 * open and close sequences. Awake fills in references the template left unset and marks the view
 * ready last. Opening raises the alpha before the intro, while closing drops it only after the
 * outro, so neither animation starts on a view already switched off.
 */
#include "screenflow/screens/BaseView.h"

#include <stdexcept>

#include "platform/core/Console.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectTemplate.h"

namespace screenflow {

void BaseView::Awake() {
  if (!viewRoot) viewRoot = platform::Ref<platform::CanvasGroup>(GetComponent<platform::CanvasGroup>());
  if (!screenTransition) {
    screenTransition = platform::Ref<UIScreenTransition>(GetComponent<UIScreenTransition>());
    // Only logged here; the view can still become ready, and Open and Close throw later if the
    // transition is still unset.
    if (!screenTransition)
      platform::Console::LogError("Can not find UIScreenTransition component in " + name() + " screen");
  }
  rectTransform_ = platform::Ref<platform::RectTransform>(GetComponent<platform::RectTransform>());
  if (!viewRoot) {
    // Without a canvas group the view can neither be shown nor hidden: it never reports ready.
    platform::Console::LogError("Can not find CanvasGroup component in " + name() + " screen");
    return;
  }
  UpdateAlpha(0);
  AwakeViewEvent();
  isReadyToUse_ = true;
}

void BaseView::OnDestroy() {
  OnDestroyViewEvent();
  viewDidDestroy_.Invoke();
}

void BaseView::UpdateAlpha(float value) {
  platform::CanvasGroup* group = viewRoot.get();
  if (!group) return;
  group->alpha = value;
  // A fade that writes the group's alpha directly leaves this flag alone, so input stays on during
  // a fading intro.
  group->blocksRaycasts = value >= 1.0f;
}

platform::Task<void> BaseView::Open() {
  // The coroutine can outlive the view; this handle tests false once the view is destroyed.
  platform::Ref<BaseView> self(this);
  UpdateAlpha(1);
  UIScreenTransition* transition = screenTransition.get();
  if (!transition) throw std::logic_error("Can not find UIScreenTransition component in " + name() + " screen");
  // Named: g++ 12 may destroy temporaries of a co_await expression twice.
  platform::Task<void> intro = transition->PlayIntroAnim();
  co_await intro;
  if (!self) co_return;  // destroyed during the intro
  platform::Console::Log("open screen view " + name());
  viewDidOpen_.Invoke();
}

platform::Task<void> BaseView::Close() {
  platform::Ref<BaseView> self(this);
  UIScreenTransition* transition = screenTransition.get();
  if (!transition) throw std::logic_error("Can not find UIScreenTransition component in " + name() + " screen");
  platform::Task<void> outro = transition->PlayOutroAnim();
  co_await outro;
  // name() and the events belong to the view, so they must not be touched past this point.
  if (!self) co_return;
  platform::Console::Log("Close screen view " + name());
  UpdateAlpha(0);
  viewDidClose_.Invoke();
}

void BaseView::DestroySelf() { platform::Object::Destroy(gameObject()); }

void BaseView::Register(platform::ComponentRegistry& registry) { RegisterViewType<BaseView>(registry); }

}  // namespace screenflow
