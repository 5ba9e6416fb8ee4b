#include "screenflow/screens/UIScreenTransition.h"

#include <unordered_map>

#include "platform/core/Console.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectTemplate.h"

namespace screenflow {
namespace {

/// Input locks held per event system: overlapping transitions each hold one, and input comes back only when
/// the last is released. The frame loop's thread is the only one that plays transitions.
std::unordered_map<const platform::EventSystem*, int>& InputLocks() {
  static std::unordered_map<const platform::EventSystem*, int> locks;
  return locks;
}

}  // namespace

void UIScreenTransition::Awake() {
  eventSystem = platform::Ref<platform::EventSystem>(platform::EventSystem::current());
  Prepare(introAnimation.get(), introListener_, "Intro Animation for " + name() + " is not available");
  Prepare(outroAnimation.get(), outroListener_, "Outro animation for " + name() + " is not available");
}

void UIScreenTransition::Prepare(IScreenAnimation* director, std::uint64_t& listener,
                                 const std::string& missingWarning) {
  // Every director runs on the chosen clock, also one whose asset comes later.
  if (director) director->SetTimeUpdateMode(DirectorUpdateModeValue);
  if (!director || !director->HasAsset()) {
    platform::Console::LogWarning(missingWarning);
    return;
  }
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
  platform::EventSystem* es = eventSystem.get();
  if (!es || on != holdsInputLock_) return;  // nothing to release, or this one already holds a lock
  int& count = InputLocks()[es];
  if (!on) {
    holdsInputLock_ = true;
    ++count;
    es->setEnabled(false);
    return;
  }
  holdsInputLock_ = false;
  if (--count > 0) return;
  InputLocks().erase(es);
  es->setEnabled(true);
}

void UIScreenTransition::OnDisable() {
  // A view switched off mid-animation must not leave the whole UI without input either.
  SetInput(true);
}

void UIScreenTransition::OnDestroy() {
  // A view destroyed mid-animation must not leave the whole UI without input.
  SetInput(true);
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
