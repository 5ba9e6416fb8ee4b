#pragma once
/// Drawable UI elements: the Graphic base (colour, raycast target), Image (sprite, fill) and Text.

#include <memory>
#include <string>

#include "platform/core/Math.h"
#include "platform/engine/Component.h"

namespace platform {

class ComponentRegistry;
class RectTransform;
class Canvas;
class Sprite;

class Graphic : public Behaviour {
 public:
  static void AddRequiredComponents(GameObject& obj);
  Color color = Color::white();
  /// Takes pointer hits over its rectangle.
  bool raycastTarget = true;

  RectTransform* rectTransform() const;
  /// The nearest canvas up the hierarchy, or null.
  Canvas* canvas() const;
  /// True when a pointer at `screenPoint` would hit this graphic (active, enabled, raycast target, inside,
  /// not clipped away by a RectMask2D above, and no canvas group above blocks raycasts).
  bool IsRaycastHit(Vector2 screenPoint) const;
  /// Alpha of the colour times the canvas groups' alpha.
  float visibleAlpha() const;
};

/// Simple draws the sprite over the rectangle; Sliced keeps the sprite's border (corners at their size,
/// edges stretched along, the centre stretched); Tiled repeats the sprite at its size (inside its border
/// when it has one); Filled draws a fraction. Border and tile sizes are sprite pixels at 100 pixels per unit
/// (a sprite of 200 pixels per unit shows its borders at half size), divided by `pixelsPerUnitMultiplier`.
class Image : public Graphic {
 public:
  enum class Type { Simple, Sliced, Tiled, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

  std::shared_ptr<Sprite> sprite;
  /// The sprite's asset address as written in a template; the asset library resolves it.
  std::string spriteAddress;
  Type type = Type::Simple;
  FillMethod fillMethod = FillMethod::Radial360;
  bool preserveAspect = false;
  /// Sliced and tiled: whether the centre part is drawn.
  bool fillCenter = true;
  float pixelsPerUnitMultiplier = 1;

  /// Clamped to [0, 1]; only drawn partly when `type` is Filled.
  float fillAmount() const { return fillAmount_; }
  void setFillAmount(float v);
  /// Sizes the rect transform to the sprite's pixels.
  void SetNativeSize();

  static void Register(ComponentRegistry& registry);

 private:
  float fillAmount_ = 1;
};

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

class Text : public Graphic {
 public:
  std::string text;
  float fontSize = 36;
  TextAnchor alignment = TextAnchor::MiddleCenter;
  /// Rich-text tags (<color=...>, <size=...>, <b>, <i> and their closing tags) are markup, not shown.
  bool supportRichText = true;

  /// The characters drawn: `text` without its rich-text tags when `supportRichText` is set.
  [[nodiscard]] std::string VisibleText() const;

  static void Register(ComponentRegistry& registry);
};

}  // namespace platform
