/*
 * Puts the version string into the text component on its own object, if there is one, then
 * deactivates the object.
 */
#include "foundation/utils/GameInfoMono.h"

#include "foundation/utils/GameVersion.h"
#include "platform/engine/GameObject.h"

namespace foundation {

void GameInfoMono::Start() {
  gameInfoText = platform::Ref<platform::Text>(GetComponent<platform::Text>());
  if (platform::Text* text = gameInfoText.get()) text->text = GameVersion::FullInfo();
  gameObject()->SetActive(false);
}

}  // namespace foundation
