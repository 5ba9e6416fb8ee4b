/*
 * Pointer events drive three controls that share one gate, IsInteractable, and one pressed flag. A
 * click fires the button's event or flips the toggle through setIsOn; a press or drag on a slider
 * becomes a normalized position, then a value, and ends in Slider::Set, which cleans it, stores
 * it, moves the fill and notifies. Template fields of toggles and sliders skip those setters and
 * write the members directly.
 */
#include "platform/ui/Selectable.h"

#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectTemplate.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"

namespace platform {

bool Selectable::IsInteractable() const {
  return interactable_ && isActiveAndEnabled() && CanvasGroup::AllowsInteraction(gameObject());
}

void Selectable::OnPointerDown(PointerEventData&) {
  if (IsInteractable()) pressed_ = true;
}
// No interactability check, so a control switched off in mid-press still drops its pressed state
// on release.
void Selectable::OnPointerUp(PointerEventData&) { pressed_ = false; }

namespace {
// A template over the control type because the field functions take the concrete T; each control
// registers the inherited fields as its own.
template <class T>
ComponentTypeBuilder<T> SelectableFields(ComponentTypeBuilder<T> b) {
  b.Field(
       "interactable",
       [](T& s, const nlohmann::json& v, const FieldContext&) {
         if (!v.is_boolean()) return false;
         s.setInteractable(v.get<bool>());
         return true;
       },
       [](const T& s, T& d) { d.setInteractable(s.interactable()); })
      .Field("targetGraphic", &Selectable::targetGraphic);
  return b;
}
}  // namespace

void Button::OnPointerClick(PointerEventData&) {
  if (!IsInteractable()) return;
  onClick_.Invoke();
}

void Button::Press() {
  if (IsInteractable()) onClick_.Invoke();
}

void Button::Register(ComponentRegistry& registry) { SelectableFields(registry.Register<Button>()); }

void Toggle::setIsOn(bool v) {
  // Prevents repeat events, and lets two toggles that set each other from their listeners settle
  // instead of recursing.
  if (isOn_ == v) return;
  isOn_ = v;
  onValueChanged_.Invoke(v);
}

void Toggle::OnPointerClick(PointerEventData&) {
  if (IsInteractable()) setIsOn(!isOn_);
}

void Toggle::Register(ComponentRegistry& registry) {
  SelectableFields(registry.Register<Toggle>())
      .Field(
          "isOn",
          [](Toggle& t, const nlohmann::json& v, const FieldContext&) {
            if (!v.is_boolean()) return false;
            // Written directly, so loading a template raises no onValueChanged.
            t.isOn_ = v.get<bool>();
            return true;
          },
          [](const Toggle& s, Toggle& d) { d.isOn_ = s.isOn_; });
}

float Slider::Clean(float v) const {
  // The bounds are ordered first because std::clamp is undefined when its low bound is above its
  // high one.
  float lo = std::min(min_, max_), hi = std::max(min_, max_);
  v = std::clamp(v, lo, hi);
  if (whole_) v = std::round(v);
  return v;
}

void Slider::Set(float v, bool notify) {
  v = Clean(v);
  if (v == value_) {
    // An unchanged value can still sit elsewhere in a changed range: raising max from 1 to 10
    // moves 0.5 from half of the fill to a twentieth.
    UpdateVisuals();
    return;
  }
  value_ = v;
  UpdateVisuals();
  if (notify) onValueChanged_.Invoke(v);
}

void Slider::setValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }
void Slider::setMinValue(float v) {
  min_ = v;
  // Cleans the current value against the new bound: in a range up to 10, a value of 1 with a new
  // minimum of 3 becomes 3 and fires the event.
  Set(value_, true);
}
void Slider::setMaxValue(float v) {
  max_ = v;
  Set(value_, true);
}
void Slider::setWholeNumbers(bool v) {
  whole_ = v;
  Set(value_, true);
}

float Slider::normalizedValue() const {
  // An empty range would divide by zero. A reversed one works: min 10, max 0 and value 7.5 give
  // 0.25.
  if (max_ == min_) return 0;
  return std::clamp((value_ - min_) / (max_ - min_), 0.f, 1.f);
}
void Slider::setNormalizedValue(float v) { setValue(min_ + (max_ - min_) * std::clamp(v, 0.f, 1.f)); }

void Slider::UpdateVisuals() {
  if (RectTransform* fill = fillRect.get()) {
    fill->setAnchorMin({0, fill->anchorMin().y});
    fill->setAnchorMax({normalizedValue(), fill->anchorMax().y});
  }
}

void Slider::SetFromPointer(Vector2 screenPosition) {
  RectTransform* rt = GetComponent<RectTransform>();
  if (!rt) return;
  Rect r = rt->worldRect();
  if (r.width <= 0) return;
  // With left edge 100 and width 200, a pointer at 150 gives 0.25; on a range of 0 to 10 that is
  // 2.5, or 3 with whole numbers.
  setNormalizedValue((screenPosition.x - r.x) / r.width);
}

void Slider::OnPointerDown(PointerEventData& data) {
  Selectable::OnPointerDown(data);
  if (IsInteractable()) SetFromPointer(data.position);
}
void Slider::OnBeginDrag(PointerEventData& data) {
  if (IsInteractable()) SetFromPointer(data.position);
}
void Slider::OnDrag(PointerEventData& data) {
  if (IsInteractable()) SetFromPointer(data.position);
}

void Slider::Register(ComponentRegistry& registry) {
  auto number = [](float Slider::*m) {
    return [m](Slider& s, const nlohmann::json& v, const FieldContext&) {
      if (!v.is_number()) return false;
      // Stored raw rather than through Set: with the default max of 1, a value of 50 read before a
      // maxValue of 100 would be cut to 1.
      s.*m = v.get<float>();
      return true;
    };
  };
  SelectableFields(registry.Register<Slider>())
      .Field("minValue", number(&Slider::min_), [](const Slider& s, Slider& d) { d.min_ = s.min_; })
      .Field("maxValue", number(&Slider::max_), [](const Slider& s, Slider& d) { d.max_ = s.max_; })
      .Field("value", number(&Slider::value_), [](const Slider& s, Slider& d) { d.value_ = s.value_; })
      .Field(
          "wholeNumbers",
          [](Slider& s, const nlohmann::json& v, const FieldContext&) {
            if (!v.is_boolean()) return false;
            s.whole_ = v.get<bool>();
            return true;
          },
          [](const Slider& s, Slider& d) { d.whole_ = s.whole_; })
      .Field("fillRect", &Slider::fillRect);
}

void RegisterUiComponents(ComponentRegistry& registry) {
  RectTransform::Register(registry);
  Canvas::Register(registry);
  CanvasGroup::Register(registry);
  Image::Register(registry);
  Text::Register(registry);
  Button::Register(registry);
  Toggle::Register(registry);
  Slider::Register(registry);
  GraphicRaycaster::Register(registry);
  EventSystem::Register(registry);
  CanvasScaler::Register(registry);
  RectMask2D::Register(registry);
  RegisterLayoutComponents(registry);
}

}  // namespace platform
