/*
 * Keeps a smoothed frame time and shows it as a text label through ImmediateGui. Enabling
 * registers a drawer and keeps its id; disabling or destroying removes the drawer by that id.
 */
#include "foundation/utils/Fps.h"

#include <vector>

#include "platform/core/Format.h"
#include "platform/core/Time.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Screen.h"

namespace foundation {

void Fps::Start() { gameObject()->SetActive(false); }

// Moves a tenth of the way to the newest frame time: 0.020 followed by a 0.030 frame gives 0.021.
void Fps::Update() { deltaTime += (platform::Time::deltaTime() - deltaTime) * 0.1f; }

GuiLabel Fps::Label() const {
  const int h = platform::Screen::height() * 2 / 100;
  GuiLabel label;
  label.rect = platform::Rect{0, 0, static_cast<float>(platform::Screen::width()), static_cast<float>(h)};
  label.fontSize = h;
  label.color = c;
  label.alignment = platform::TextAnchor::UpperLeft;
  const float ms = deltaTime * 1000.0f;
  const float fps = 1.0f / deltaTime;
  label.text = platform::Format("{0:0.0} ms ({1:0.} fps)", ms, fps);
  return label;
}

void Fps::OnEnable() {
  platform::Ref<Fps> self(this);
  drawer_ = ImmediateGui::AddDrawer([self](std::vector<GuiLabel>& labels) {
    if (Fps* fps = self.get(); fps && fps->isActiveAndEnabled()) labels.push_back(fps->Label());
  });
}

void Fps::OnDisable() {
  if (drawer_) ImmediateGui::RemoveDrawer(drawer_);
  // Zero means no drawer, so a second call, as from OnDestroy, removes nothing.
  drawer_ = 0;
}

void Fps::OnDestroy() { OnDisable(); }

}  // namespace foundation
