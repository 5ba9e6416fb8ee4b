#pragma once
/// Small setters the quest and racing views share: each leaves an unset field of the view template alone.

#include <string>
#include <utility>

#include "platform/engine/Ref.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"

namespace quests {

inline void SetText(const platform::Ref<platform::Text>& text, std::string value) {
  if (auto* t = text.get()) t->text = std::move(value);
}

inline void SetSlider(const platform::Ref<platform::Slider>& slider, float value) {
  if (auto* s = slider.get()) s->setValue(value);
}

}  // namespace quests
