/*
 * Plays a named sound and switches groups of particle objects in answer to pointer events. All
 * sound goes through OnPlaySfx, which reads `sfxName` at the time of the call. For the button,
 * `isActiveHover` gates the hover particles: Awake lowers it, and SetDefaultParticleActive moves
 * it together with the idle particles. The click and enter handlers only switch objects on;
 * switching them off is left to other methods.
 */
#include "screenflow/widgets/MechEffects.h"

#include "foundation/audio/AudioService.h"
#include "platform/core/Console.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectTemplate.h"
#include "platform/ui/Selectable.h"

namespace screenflow {

namespace {
void SetAllActive(const std::vector<platform::Ref<platform::GameObject>>& objects, bool active) {
  for (const auto& ref : objects)
    if (auto* o = ref.get()) o->SetActive(active);
}
}  // namespace

void BaseMechSFX::OnPlaySfx() {
  if (sfxName.empty()) {
    platform::Console::LogError(gameObject()->name() + " missing sfx");
    return;
  }
  // Without an audio service no sound is played and nothing is logged.
  if (auto* audio = foundation::AudioService::Instance()) audio->PlaySound(sfxName, false, 1.0f, 1.0f);
}

void BaseMechSFX::ConvertClipToString() {
  if (auto* o = obj.get()) {
    sfxName = o->name();
    // Cleared so that a second call cannot overwrite a key edited since.
    obj.Reset();
  }
}

void MechButton::Awake() {
  // The key is fixed for every mech button, whatever the view set.
  sfxName = kSoundKey;
  btn_ = platform::Ref<platform::Button>(gameObject()->GetComponent<platform::Button>());
  isActiveHover = false;
}

void MechButton::OnPointerClick(platform::PointerEventData&) {
  OnPlaySfx();
  SetAllActive(pressParticles, true);
}

void MechButton::OnPointerEnter(platform::PointerEventData&) {
  auto* button = gameObject()->GetComponent<platform::Button>();
  // The button must accept input at this moment, so a disabled one shows no hover effect.
  if (isActiveHover && button && button->interactable()) SetAllActive(hoverParticles, true);
}

// Unconditional, so particles lit before the button was disabled or the hover gate closed still go
// out.
void MechButton::OnPointerExit(platform::PointerEventData&) { SetAllActive(hoverParticles, false); }

void MechButton::SetDefaultParticleActive(bool isActive) {
  isActiveHover = isActive;
  SetAllActive(defaultParticles, isActive);
}

void MechButton::EnableAppearParticle() { SetAllActive(appearParticles, true); }

void MechButton::SetDisableAllFx() {
  SetAllActive(appearParticles, false);
  // Also closes the hover gate, so a later pointer entry lights nothing.
  SetDefaultParticleActive(false);
  SetAllActive(pressParticles, false);
}

void MechPointerEvent::OnPointerEnter(platform::PointerEventData&) { OnPlaySfx(); }

void BaseMechSFX::Register(platform::ComponentRegistry& r) {
  r.Register<BaseMechSFX>().Field("sfxName", &BaseMechSFX::sfxName).Field("obj", &BaseMechSFX::obj);
}

void MechButton::Register(platform::ComponentRegistry& r) {
  r.Register<MechButton>()
      .Field("sfxName", &MechButton::sfxName)
      .Field("obj", &MechButton::obj)
      .Field("defaultParticles", &MechButton::defaultParticles)
      .Field("appearParticles", &MechButton::appearParticles)
      .Field("hoverParticles", &MechButton::hoverParticles)
      .Field("pressParticles", &MechButton::pressParticles)
      .Field("isActiveHover", &MechButton::isActiveHover);
}

void MechPointerEvent::Register(platform::ComponentRegistry& r) {
  r.Register<MechPointerEvent>().Field("sfxName", &MechPointerEvent::sfxName).Field("obj", &MechPointerEvent::obj);
}

}  // namespace screenflow
