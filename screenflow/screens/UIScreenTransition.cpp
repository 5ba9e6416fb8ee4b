#include "screenflow/screens/UIScreenTransition.h"

#include "platform/core/Console.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectTemplate.h"

namespace screenflow {

void UIScreenTransition::Awake() {
  eventSystem = platform::Ref<platform::EventSystem>(platform::EventSystem::current());
  Prepare(introAnimation.get(), introListener_, "Intro Animation for " + name() + " is not available");
  Prepare(outroAnimation.get(), outroListener_, "Outro animation for " + name() + " is not available");
}

void UIScreenTransition::Prepare(IScreenAnimation* director, std::uint64_t& listener,
                                 const std::string& missingWarning) {
  if (!director || !director->HasAsset()) {
    platform::Console::LogWarning(missingWarning);
    return;
  }
  director->SetTimeUpdateMode(DirectorUpdateModeValue);
  director->SetPlayOnAwake(false);
  // One that already started with its object plays only when the view opens or closes.
  if (director->IsPlaying()) director->Stop();
  platform::Ref<UIScreenTransition> self(this);
  listener = director->stopped().Add([self] {
    if (UIScreenTransition* t = self.get()) t->OnAnimComplete();
  });
}

platform::Task<void> UIScreenTransition::PlayAnim(IScreenAnimation* director) {
  if (!director || !director->HasAsset()) return platform::Task<void>::CompletedTask();
  if (IsPlaying()) return platform::Task<void>::CompletedTask();
  animationTask_.emplace();
  platform::Task<void> task = animationTask_->GetTask();
  SetInput(false);
  director->Play();
  return task;
}

void UIScreenTransition::OnAnimComplete() {
  // Input first: finishing the task resumes its awaiters at once, and one of them may start another
  // view's intro (the screen under a closed one), which must keep input off.
  SetInput(true);
  if (animationTask_) animationTask_->TrySetResult();
}

void UIScreenTransition::SetInput(bool on) {
  if (!lockInput) return;
  if (platform::EventSystem* es = eventSystem.get()) es->setEnabled(on);
}

void UIScreenTransition::OnDestroy() {
  // A view destroyed mid-animation must not leave the whole UI without input.
  if (IsPlaying()) SetInput(true);
  if (auto* intro = introAnimation.get()) intro->stopped().Remove(introListener_);
  if (auto* outro = outroAnimation.get()) outro->stopped().Remove(outroListener_);
}

void UIScreenTransition::Register(platform::ComponentRegistry& registry) {
  registry.Register<UIScreenTransition>()
      .Field("introAnimation", &UIScreenTransition::introAnimation)
      .Field("outroAnimation", &UIScreenTransition::outroAnimation)
      .Field("lockInput", &UIScreenTransition::lockInput)
      .Field("DirectorUpdateMode", &UIScreenTransition::DirectorUpdateModeValue);
}

}  // namespace screenflow
