/*
 * Runs a PlayableDirector at a chosen speed and reports its time to subscribers each frame. Awake
 * picks up the director through GetComponent, SetTimeScale puts it into manual stepping when the
 * speed differs from 1, and Update then advances it by hand before calling the `onUpdate` chain,
 * so subscribers see the new time.
 */
#include "foundation/sequencer/PlayableDirectorHelper.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Time.h"
#include "platform/engine/ObjectTemplate.h"

namespace foundation {

PlayableDirectorHelper::UpdateEvent& PlayableDirectorHelper::UpdateEvent::operator+=(const Callback& callback) {
  if (!callback) return *this;
  owner_->onUpdate.push_back(callback);
  owner_->RegisteredActions().push_back(callback);
  return *this;
}

PlayableDirectorHelper::UpdateEvent& PlayableDirectorHelper::UpdateEvent::operator-=(const Callback& callback) {
  if (!callback) return *this;
  // A chain drops its last matching link; the list drops its first match.
  auto& chain = owner_->onUpdate;
  // For [A, B, A], removing A leaves the chain as [A, B] and the list as [B, A]. next(last).base()
  // turns the reverse iterator into a forward one at the same element.
  auto last = std::find(chain.rbegin(), chain.rend(), callback);
  if (last != chain.rend()) chain.erase(std::next(last).base());
  auto& list = owner_->RegisteredActions();
  auto first = std::find(list.begin(), list.end(), callback);
  if (first != list.end()) list.erase(first);
  return *this;
}

std::vector<PlayableDirectorHelper::Callback>& PlayableDirectorHelper::RegisteredActions() {
  if (!registeredActions) registeredActions = std::make_unique<std::vector<Callback>>();
  return *registeredActions;
}

void PlayableDirectorHelper::SetTimeScale(float value) {
  timeScale = value;
  // Setting 1 again does not leave Manual mode; Update then goes on stepping the director at
  // normal speed.
  if (std::fabs(value - 1.f) > 0.001f)
    if (auto* director = playableDirector.get()) director->timeUpdateMode = platform::DirectorUpdateMode::Manual;
}

void PlayableDirectorHelper::Awake() {
  playableDirector = GetComponent<platform::PlayableDirector>();
  registeredActions = std::make_unique<std::vector<Callback>>();
  SetTimeScale(1);
}

void PlayableDirectorHelper::Update() {
  platform::PlayableDirector* director = playableDirector.get();
  if (!director) return;
  if (director->timeUpdateMode == platform::DirectorUpdateMode::Manual) {
    // A frame of 0.02 s at scale 0.5 moves the director by 0.01 s. The scale is applied here
    // alone, so it has no effect in other update modes.
    director->setTime(director->time() + static_cast<double>(platform::Time::deltaTime() * TimeScale()));
    director->Evaluate();
  }
  if (onUpdate.empty()) return;
  // Subscribers may change the chain while it runs; this frame calls the chain as it was.
  const auto chain = onUpdate;
  for (auto& cb : chain) {
    // Fetched again for each callback, since an earlier one may have destroyed the director; the
    // remaining ones are then skipped.
    director = playableDirector.get();
    if (!director) return;
    if (cb && *cb) (*cb)(director->time());
  }
}

void PlayableDirectorHelper::Register(platform::ComponentRegistry& registry) {
  registry.Register<PlayableDirectorHelper>()
      .Field("startTime", &PlayableDirectorHelper::startTime)
      .Field("endTime", &PlayableDirectorHelper::endTime);
}

}  // namespace foundation
