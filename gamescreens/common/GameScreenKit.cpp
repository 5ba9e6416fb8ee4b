#include "gamescreens/common/GameScreenKit.h"

#include "analytics/core/Event.h"
#include "analytics/handler/ScaffaAnalyticHandler.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "foundation/assets/IGameAssets.h"
#include "foundation/di/DIExtensions.h"
#include "platform/core/Console.h"
#include "platform/graphics/Sprite.h"
#include "platform/ui/Graphic.h"

namespace gamescreens {

void TrackCustom(analytics::ScaffaAnalyticHandler& handler, std::string name, analytics::ParamMap properties) {
  handler.Track(std::make_shared<analytics::CustomEvent>(std::move(name), std::move(properties)));
}

analytics::ParamMap LevelParams(int level) {
  analytics::ParamMap p;
  p.Add("level", level);
  return p;
}

void ResolveImageSprites(platform::GameObject* root) {
  if (!root) return;
  std::shared_ptr<foundation::IGameAssets> assets;
  for (platform::Image* image : root->GetComponentsInChildren<platform::Image>(true)) {
    if (image->sprite || image->spriteAddress.empty()) continue;
    try {
      if (!assets) assets = foundation::DIExtensions::GetCurrentContainer()->Resolve<foundation::IGameAssets>();
      image->sprite = assets->ForceLoadAsset<platform::Sprite>(image->spriteAddress);
    } catch (const std::exception& e) {
      platform::Console::LogError("Sprite '" + image->spriteAddress + "' for " + image->gameObject()->name() +
                                  " is missing: " + e.what());
      image->spriteAddress.clear();  // one line per image
    }
  }
}

void SetShown(platform::Component* component, bool shown) {
  if (component && component->gameObject()) component->gameObject()->SetActive(shown);
}

void SetShown(platform::GameObject* object, bool shown) {
  if (object) object->SetActive(shown);
}

}  // namespace gamescreens
