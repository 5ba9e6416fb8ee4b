#pragma once
/// Layout self-controllers for editor-built views: one sizes its rectangle to a text, the other to a layout
/// group's preferred size (less the current size of a second rectangle). Each axis can be driven or not,
/// bounded below by `minValue` and above by `maxValue` (0 or less: no upper bound).

#include "platform/core/Math.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Layout.h"

namespace platform {
class ComponentRegistry;
class Text;
}  // namespace platform

namespace screenflow {

/// What both controllers share: validity, the driven-size record and the dirty rule.
class LayoutSelfControllerBase : public platform::Behaviour,
                                 public platform::ILayoutSelfController,
                                 public platform::IRectTransformDimensionsListener {
 public:
  bool isValid = false;
  bool fitWidth = false, fitHeight = false;
  platform::Vector2 maxValue{0, 0};
  platform::Vector2 minValue{0, 0};

  platform::RectTransform* rectTransform();
  /// Marks the own rectangle for a layout rebuild (at the end of the frame when a rebuild runs now).
  void SetDirty();
  void OnRectTransformDimensionsChange() override { SetDirty(); }

  /// `minValue` when below it, else the upper bound when above it, else `v`.
  [[nodiscard]] float Clamp(float v, int axis) const;
  [[nodiscard]] static bool Approximately(float a, float b);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  [[nodiscard]] virtual bool ComputeValid() = 0;
  /// Marks the size on `axis` as driven and sets it, keeping the anchors.
  void DriveSize(int axis, float size);

  platform::DrivenRectTransformTracker m_Tracker;

 private:
  platform::Ref<platform::RectTransform> m_Rect;
  bool waitingForEndOfFrame_ = false;
};

class TextLayoutElement : public LayoutSelfControllerBase {
 public:
  platform::Ref<platform::Text> text;

  void SetLayoutHorizontal() override;
  void SetLayoutVertical() override;
  static void Register(platform::ComponentRegistry& registry);

 protected:
  bool ComputeValid() override;
};

class FollowLayoutElementPreferredSize : public LayoutSelfControllerBase {
 public:
  platform::Ref<platform::LayoutGroup> target;
  platform::Ref<platform::RectTransform> targetRectTransform;

  void SetLayoutHorizontal() override;
  void SetLayoutVertical() override;
  static void Register(platform::ComponentRegistry& registry);

 protected:
  bool ComputeValid() override;
  /// The followed group's children are not this object's, so a change to them is seen here each frame.
  void LateUpdate() override;

 private:
  int lastChildCount_ = -1;
};

}  // namespace screenflow
