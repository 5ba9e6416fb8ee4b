#pragma once
/// Controls: the Selectable base (interactable) and buttons, toggles and sliders.

#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "platform/ui/EventSystem.h"

namespace platform {

class Graphic;
class RectTransform;

class Selectable : public Behaviour, public IPointerDownHandler, public IPointerUpHandler {
 public:
  bool interactable() const { return interactable_; }
  void setInteractable(bool v) { interactable_ = v; }
  /// Interactable, active and enabled, and no canvas group above forbids interaction.
  bool IsInteractable() const;
  bool isPressed() const { return pressed_; }
  Ref<Graphic> targetGraphic;

  void OnPointerDown(PointerEventData& data) override;
  void OnPointerUp(PointerEventData& data) override;

 protected:
  void OnDisable() override { pressed_ = false; }
  bool interactable_ = true;
  bool pressed_ = false;
};

class Button : public Selectable, public IPointerClickHandler {
 public:
  /// Fired by a click while the button is interactable (and by Press()).
  Event<>& onClick() { return onClick_; }
  void OnPointerClick(PointerEventData& data) override;
  /// As a click would, for code that presses buttons.
  void Press();

  static void Register(ComponentRegistry& registry);

 private:
  Event<> onClick_;
};

class Toggle : public Selectable, public IPointerClickHandler {
 public:
  bool isOn() const { return isOn_; }
  /// Fires onValueChanged when the value changes.
  void setIsOn(bool v);
  void SetIsOnWithoutNotify(bool v) { isOn_ = v; }
  Event<bool>& onValueChanged() { return onValueChanged_; }
  void OnPointerClick(PointerEventData& data) override;

  static void Register(ComponentRegistry& registry);

 private:
  bool isOn_ = false;
  Event<bool> onValueChanged_;
};

class Slider : public Selectable, public IDragHandler, public IBeginDragHandler {
 public:
  float minValue() const { return min_; }
  float maxValue() const { return max_; }
  void setMinValue(float v);
  void setMaxValue(float v);
  bool wholeNumbers() const { return whole_; }
  void setWholeNumbers(bool v);
  float value() const { return value_; }
  /// Clamped (and rounded for whole numbers); fires onValueChanged when it changes.
  void setValue(float v);
  void SetValueWithoutNotify(float v);
  /// 0..1 between min and max.
  float normalizedValue() const;
  void setNormalizedValue(float v);
  Event<float>& onValueChanged() { return onValueChanged_; }
  /// Stretched from the left edge to the value (anchorMax.x follows the value).
  Ref<RectTransform> fillRect;

  void OnPointerDown(PointerEventData& data) override;
  void OnBeginDrag(PointerEventData& data) override;
  void OnDrag(PointerEventData& data) override;

  static void Register(ComponentRegistry& registry);

 private:
  float Clean(float v) const;
  void Set(float v, bool notify);
  void UpdateVisuals();
  void SetFromPointer(Vector2 screenPosition);
  float min_ = 0, max_ = 1, value_ = 0;
  bool whole_ = false;
  Event<float> onValueChanged_;
};

/// Registers every UI component type with the template registry.
void RegisterUiComponents(ComponentRegistry& registry);

}  // namespace platform
