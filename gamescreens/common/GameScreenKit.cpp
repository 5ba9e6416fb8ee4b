/*
 * Small helpers for screens: building and sending custom events, showing objects null-safely, and
 * waiting on a confirm button. The wait links a click, an ad callback and a suspended coroutine
 * through one shared flag, which the callback sets and the coroutine polls.
 */
#include "gamescreens/common/GameScreenKit.h"

#include "ads/wrapper/ScaffaAdServiceWrapper.h"
#include "analytics/core/Event.h"
#include "analytics/handler/ScaffaAnalyticHandler.h"
#include "platform/async/Awaiters.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

namespace gamescreens {

void TrackCustom(analytics::ScaffaAnalyticHandler& handler, std::string name, analytics::ParamMap properties) {
  handler.Track(std::make_shared<analytics::CustomEvent>(std::move(name), std::move(properties)));
}

analytics::ParamMap LevelParams(int level) {
  analytics::ParamMap p;
  p.Add("level", level);
  return p;
}

void SetShown(platform::Component* component, bool shown) {
  if (component && component->gameObject()) component->gameObject()->SetActive(shown);
}

void SetShown(platform::GameObject* object, bool shown) {
  if (object) object->SetActive(shown);
}

platform::Task<bool> AskForCompleteAsync(platform::Ref<platform::Button> button,
                                         std::shared_ptr<ads::ScaffaAdServiceWrapper> adServiceWrapper,
                                         std::string placement, std::function<void()> onConfirmed,
                                         platform::CancellationToken cancellationToken) {
  if (!button) co_return false;
  // Shared because the ad callback may run after this coroutine has finished and its locals are
  // gone.
  auto result = std::make_shared<bool>(false);
  SetShown(button.get(), true);
  // One callback for every click: the first ad that calls back ends the wait.
  auto confirm = [result, onConfirmed = std::move(onConfirmed)](bool) {
    // Several clicks can each start an ad, so later callbacks stop here. The flag is set before
    // onConfirmed runs, so a nested callback cannot confirm twice.
    if (*result) return;
    *result = true;
    if (onConfirmed) onConfirmed();
  };
  button->onClick().Add([ads = std::move(adServiceWrapper), placement = std::move(placement), confirm] {
    ads->ShowInterstitialAd(placement, confirm, false);
  });
  try {
    std::function<bool()> confirmed = [result] { return *result; };
    auto waiting = platform::WaitUntil(confirmed, cancellationToken);
    co_await waiting;
  } catch (const platform::OperationCanceledException&) {
  }
  // The button may have been destroyed during the wait, so the reference is tested again. Clear
  // drops every listener on it, including any added elsewhere.
  if (button) {
    SetShown(button.get(), false);
    button->onClick().Clear();
  }
  co_return *result;
}

}  // namespace gamescreens
