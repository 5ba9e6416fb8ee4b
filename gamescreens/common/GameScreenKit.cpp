#include "gamescreens/common/GameScreenKit.h"

#include "analytics/core/Event.h"
#include "analytics/handler/ScaffaAnalyticHandler.h"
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

}  // namespace gamescreens
