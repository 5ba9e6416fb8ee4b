#pragma once
/// The root of a UI tree (screen-space overlay: world units are screen pixels) and canvas groups.

#include "platform/core/Math.h"
#include "platform/engine/Component.h"

namespace platform {

class ComponentRegistry;
class RectTransform;

/// A root canvas covers the screen: its rect transform is sized to the screen with the origin at the
/// bottom-left corner. Higher `sortingOrder` draws, and takes pointer hits, above lower ones.
class Canvas : public Behaviour {
 public:
  static void AddRequiredComponents(GameObject& obj);
  int sortingOrder = 0;
  /// A nested canvas sorts on its own only when this is set.
  bool overrideSorting = false;

  bool isRootCanvas() const;
  /// The order that decides which canvas is on top: its own when root or overriding, else its parent's.
  int effectiveSortingOrder() const;
  RectTransform* rectTransform() const;
  /// Sizes a root canvas to the screen and re-places the whole tree.
  void FitToScreen();

  static void Register(ComponentRegistry& registry);

 protected:
  void Awake() override { FitToScreen(); }
  void LateUpdate() override { FitToScreen(); }
};

/// Scales a root canvas with the screen: the canvas keeps `referenceResolution` units on the axis chosen by
/// `matchWidthOrHeight` (0: width, 1: height, between: a logarithmic blend) and covers the whole screen.
class CanvasScaler : public Behaviour {
 public:
  Vector2 referenceResolution{540, 960};
  float matchWidthOrHeight = 0;
  /// Screen pixels per canvas unit for the current screen.
  float scaleFactor() const;
  static void Register(ComponentRegistry& registry);
};

/// Opacity and input of a subtree: alpha, whether its selectables can be used and whether it takes hits.
class CanvasGroup : public Behaviour {
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  /// Stops the walk up: parent groups do not apply to this subtree.
  bool ignoreParentGroups = false;

  /// The product of the alphas from here up to the first group that ignores its parents.
  static float EffectiveAlpha(const GameObject* obj);
  /// False when an enabled group on the object or a parent (up to an ignoring group) blocks raycasts.
  static bool AllowsRaycasts(const GameObject* obj);
  static bool AllowsInteraction(const GameObject* obj);

  static void Register(ComponentRegistry& registry);
};

}  // namespace platform
