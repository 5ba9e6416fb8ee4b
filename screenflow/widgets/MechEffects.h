#pragma once
/// Sound and particle feedback that editor-built views put on their controls: a named sound played through
/// the audio service, and a button's particles for its idle, appear, hover and press states.

#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/ui/EventSystem.h"

namespace platform {
class Button;
class ComponentRegistry;
class GameObject;
}  // namespace platform

namespace screenflow {

class BaseMechSFX : public platform::Behaviour {
 public:
  /// The sound key.
  std::string sfxName;
  /// An editing aid only: a picked object whose name becomes the key.
  platform::Ref<platform::GameObject> obj;

  /// Plays `sfxName` once through the audio service; an empty key is logged with the object's name.
  void OnPlaySfx();
  /// Copies `obj`'s name into `sfxName` and clears `obj`.
  void ConvertClipToString();
  static void Register(platform::ComponentRegistry& registry);
};

class MechButton : public BaseMechSFX,
                   public platform::IPointerClickHandler,
                   public platform::IPointerEnterHandler,
                   public platform::IPointerExitHandler {
 public:
  static constexpr const char* kSoundKey = "btn_team_menu_select";

  std::vector<platform::Ref<platform::GameObject>> defaultParticles, appearParticles, hoverParticles, pressParticles;
  bool isActiveHover = false;

  [[nodiscard]] platform::Button* Btn() const { return btn_.get(); }

  void SetDefaultParticleActive(bool isActive);
  void EnableAppearParticle();
  void SetDisableAllFx();
  void SetActiveHover(bool active) { isActiveHover = active; }

  void OnPointerClick(platform::PointerEventData& data) override;
  void OnPointerEnter(platform::PointerEventData& data) override;
  void OnPointerExit(platform::PointerEventData& data) override;

  static void Register(platform::ComponentRegistry& registry);

 protected:
  void Awake() override;

 private:
  platform::Ref<platform::Button> btn_;
};

class MechPointerEvent : public BaseMechSFX, public platform::IPointerEnterHandler {
 public:
  void OnPointerEnter(platform::PointerEventData& data) override;
  static void Register(platform::ComponentRegistry& registry);
};

}  // namespace screenflow
