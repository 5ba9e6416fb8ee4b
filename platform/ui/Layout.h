#pragma once
/// Automatic layout: elements that report a preferred size (texts, layout groups), controllers that size or
/// place rectangles in a rebuild pass, the record of which rectangle properties a controller drives, and
/// the rebuilder (`LayoutRebuilder`, in RectTransform.h) runs marked layouts once per frame.

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace platform {

class ComponentRegistry;
class RectTransform;
class Text;

/// A component that knows the size it would like.
class ILayoutElement {
 public:
  virtual ~ILayoutElement() = default;
  virtual float preferredWidth() const = 0;
  virtual float preferredHeight() const = 0;
};

/// Sizes or places rectangles during a rebuild: every controller's horizontal pass, then every vertical one.
class ILayoutController {
 public:
  virtual ~ILayoutController() = default;
  virtual void SetLayoutHorizontal() = 0;
  virtual void SetLayoutVertical() = 0;
};

/// A controller of its own rectangle (run before the other controllers of the same object).
class ILayoutSelfController : public ILayoutController {};

/// Told when the rectangle of its object changes size.
class IRectTransformDimensionsListener {
 public:
  virtual ~IRectTransformDimensionsListener() = default;
  virtual void OnRectTransformDimensionsChange() = 0;
};

enum class DrivenTransformProperties : std::uint32_t {
  None = 0,
  AnchoredPositionX = 1 << 0,
  AnchoredPositionY = 1 << 1,
  SizeDeltaX = 1 << 2,
  SizeDeltaY = 1 << 3,
  AnchorMinX = 1 << 4,
  AnchorMinY = 1 << 5,
  AnchorMaxX = 1 << 6,
  AnchorMaxY = 1 << 7,
};
constexpr DrivenTransformProperties operator|(DrivenTransformProperties a, DrivenTransformProperties b) {
  return static_cast<DrivenTransformProperties>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
constexpr bool HasAny(DrivenTransformProperties a, DrivenTransformProperties b) {
  return (static_cast<std::uint32_t>(a) & static_cast<std::uint32_t>(b)) != 0;
}

/// The rectangle properties one controller drives; `Clear` lets go of them all.
class DrivenRectTransformTracker {
 public:
  DrivenRectTransformTracker();
  ~DrivenRectTransformTracker();
  DrivenRectTransformTracker(const DrivenRectTransformTracker&) = delete;
  DrivenRectTransformTracker& operator=(const DrivenRectTransformTracker&) = delete;

  void Add(const Object* driver, RectTransform* rect, DrivenTransformProperties properties);
  void Clear();
  /// What every live tracker drives of `rect`.
  static DrivenTransformProperties DrivenProperties(const RectTransform* rect);

 private:
  struct Entry {
    const Object* driver;
    Ref<RectTransform> rect;
    DrivenTransformProperties properties;
  };
  std::vector<Entry> entries_;
};

/// Per-child layout settings: `ignoreLayout` keeps the child out of its group (left where it is, not counted);
/// a preferred size below zero means "the rectangle's own".
class LayoutElement : public Behaviour, public ILayoutElement {
 public:
  bool ignoreLayout = false;
  float minPreferredWidth = -1;   // set through the "preferredWidth" field
  float minPreferredHeight = -1;  // set through the "preferredHeight" field

  float preferredWidth() const override;
  float preferredHeight() const override;

  static void Register(ComponentRegistry& registry);
};

/// Padding inside a layout group, in canvas units.
struct RectOffset {
  int left = 0, right = 0, top = 0, bottom = 0;
  int horizontal() const { return left + right; }
  int vertical() const { return top + bottom; }
};

/// Children in one row (horizontal) or column (vertical), in hierarchy order, the block of them placed in
/// the group's rectangle by `childAlignment` (inside the padding). Active children with a rect transform
/// count. The preferred size sums (along) or takes the largest (across) of the children's preferred sizes:
/// what a layout element or a text on the child asks for, else its current size. With `childControlWidth` /
/// `childControlHeight` the group also sets each child's size on that axis to it.
class LayoutGroup : public Behaviour, public ILayoutElement, public ILayoutController {
 public:
  RectOffset padding;
  float spacing = 0;
  TextAnchor childAlignment = TextAnchor::UpperLeft;
  bool childControlWidth = false;
  bool childControlHeight = false;

  float preferredWidth() const override;
  float preferredHeight() const override;
  void SetLayoutHorizontal() override;
  void SetLayoutVertical() override;

  RectTransform* rectTransform() const;
  /// The children that take part, in hierarchy order: active ones with a rect transform and no ignoring
  /// layout element.
  std::vector<RectTransform*> LaidOutChildren() const;

 protected:
  explicit LayoutGroup(bool vertical) : vertical_(vertical) {}
  void OnEnable() override;
  void OnDisable() override;

 private:
  float Preferred(bool horizontalAxis) const;
  void Place(bool horizontalAxis);
  DrivenRectTransformTracker tracker_;
  bool vertical_;
};

class HorizontalLayoutGroup : public LayoutGroup {
 public:
  HorizontalLayoutGroup() : LayoutGroup(false) {}
  static void Register(ComponentRegistry& registry);
};

class VerticalLayoutGroup : public LayoutGroup {
 public:
  VerticalLayoutGroup() : LayoutGroup(true) {}
  static void Register(ComponentRegistry& registry);
};

/// The size of a text as drawn: the renderer installs the font's measure; without one (no renderer) an
/// estimate from the font size is used.
struct TextMetrics {
  /// Width of the widest line and height of all lines, words wrapped at `wrapWidth` (0: no wrapping).
  using Measurer = std::function<Vector2(std::string_view text, float fontSize, float wrapWidth)>;
  static void SetMeasurer(Measurer measurer);
  static Vector2 Measure(std::string_view text, float fontSize, float wrapWidth);
  /// The estimate: 0.55 of the font size per code point, 1.2 of it per line.
  static Vector2 Estimate(std::string_view text, float fontSize, float wrapWidth);
};

/// Preferred sizes of a text: its unwrapped width, and its height wrapped at its rectangle's width.
float PreferredWidth(const Text& text);
float PreferredHeight(const Text& text);

void RegisterLayoutComponents(ComponentRegistry& registry);

}  // namespace platform
