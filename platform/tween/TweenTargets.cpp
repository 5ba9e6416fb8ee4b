/*
 * Builds tweens that read and write one property of an engine object, such as a position, a scale,
 * an alpha or a slider value. Each public function supplies an end value or punch and a pair of
 * small accessors to one of two helpers. The helper wraps the accessors in a Ref handle, ties the
 * tween to its target and adds it to the TweenManager. The tween is therefore already registered
 * when the caller receives it.
 */
#include "platform/tween/TweenTargets.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

namespace platform::Tweens {
namespace {

/// Getter and setter that go through a handle, so a write after the target's death cannot happen.
template <class V, class T, class Get, class Set>
std::shared_ptr<Tweener<V>> Bound(T* target, V end, float duration, Get get, Set set) {
  // The lambdas below capture this handle by value instead of the raw pointer, so each call can
  // ask again whether the object still exists.
  Ref<T> ref(target);
  auto t = std::make_shared<Tweener<V>>(
      [ref, get]() -> V {
        T* p = ref.get();
        // A dead target reads as a value-initialised V, 0 for a float, so the accessor is not run
        // on a null pointer.
        return p ? get(*p) : V{};
      },
      [ref, set](const V& v) {
        if (T* p = ref.get()) set(*p, v);
      },
      end, duration);
  // The raw pointer serves as the key for kills by target, while the predicate tests the handle,
  // so checking for death does not dereference the pointer.
  t->SetTarget(target, [ref] { return static_cast<bool>(ref); });
  TweenManager::Instance().Add(t);
  return t;
}

// Same wiring as Bound for a PunchTweener, which takes an offset, a vibrato and an elasticity in
// place of an end value. The value type is fixed to Vector3, so callers name no template argument.
template <class T, class Get, class Set>
std::shared_ptr<PunchTweener<Vector3>> Punch(T* target, Vector3 punch, float duration, int vibrato, float elasticity,
                                             Get get, Set set) {
  Ref<T> ref(target);
  auto t = std::make_shared<PunchTweener<Vector3>>(
      [ref, get]() -> Vector3 {
        T* p = ref.get();
        return p ? get(*p) : Vector3{};
      },
      [ref, set](const Vector3& v) {
        if (T* p = ref.get()) set(*p, v);
      },
      punch, duration, vibrato, elasticity);
  t->SetTarget(target, [ref] { return static_cast<bool>(ref); });
  TweenManager::Instance().Add(t);
  return t;
}

}  // namespace

std::shared_ptr<Tweener<Vector3>> Move(Transform* target, Vector3 endWorld, float duration) {
  return Bound<Vector3>(
      target, endWorld, duration, [](Transform& t) { return t.position(); },
      [](Transform& t, const Vector3& v) { t.setPosition(v); });
}
// Works in the parent's space, so the object keeps following a parent that moves during the tween.
std::shared_ptr<Tweener<Vector3>> LocalMove(Transform* target, Vector3 endLocal, float duration) {
  return Bound<Vector3>(
      target, endLocal, duration, [](Transform& t) { return t.localPosition(); },
      [](Transform& t, const Vector3& v) { t.setLocalPosition(v); });
}
std::shared_ptr<Tweener<Vector2>> AnchorPos(RectTransform* target, Vector2 endAnchored, float duration) {
  return Bound<Vector2>(
      target, endAnchored, duration, [](RectTransform& t) { return t.anchoredPosition(); },
      [](RectTransform& t, const Vector2& v) { t.setAnchoredPosition(v); });
}
std::shared_ptr<Tweener<Vector3>> Scale(Transform* target, Vector3 endScale, float duration) {
  return Bound<Vector3>(
      target, endScale, duration, [](Transform& t) { return t.localScale(); },
      [](Transform& t, const Vector3& v) { t.setLocalScale(v); });
}
std::shared_ptr<Tweener<Vector3>> Scale(Transform* target, float endScale, float duration) {
  // One factor drives all three axes: 1.5 becomes the end (1.5, 1.5, 1.5), z included, so a
  // non-uniform start ends up uniform.
  return Scale(target, Vector3{endScale, endScale, endScale}, duration);
}
// From 350 to 10 the angle runs down through 180 instead of 20 degrees forward; pass 370 for the
// short turn. A start set as -10 is read as 350.
std::shared_ptr<Tweener<Vector3>> LocalRotate(Transform* target, Vector3 endEuler, float duration) {
  // The start is read as Euler angles in [0, 360); the tween writes what it interpolates.
  return Bound<Vector3>(
      target, endEuler, duration, [](Transform& t) { return t.localEulerAngles(); },
      [](Transform& t, const Vector3& v) { t.setLocalEulerAngles(v); });
}
// Alpha alone changes: a group faded to 0 still blocks raycasts and stays interactable until those
// flags are changed too.
std::shared_ptr<Tweener<float>> Fade(CanvasGroup* target, float endAlpha, float duration) {
  return Bound<float>(
      target, endAlpha, duration, [](CanvasGroup& g) { return g.alpha; },
      [](CanvasGroup& g, const float& v) { g.alpha = v; });
}
std::shared_ptr<Tweener<float>> Fade(Graphic* target, float endAlpha, float duration) {
  return Bound<float>(
      target, endAlpha, duration, [](Graphic& g) { return g.color.a; },
      [](Graphic& g, const float& v) { g.color.a = v; });
}
// Writes all four channels, so together with a Fade on the same graphic both tweens set the alpha
// and the later write wins.
std::shared_ptr<Tweener<Color>> ColorTo(Graphic* target, Color endColor, float duration) {
  return Bound<Color>(
      target, endColor, duration, [](Graphic& g) { return g.color; }, [](Graphic& g, const Color& v) { g.color = v; });
}
// The setter clamps to 0..1, so a tween from 0 to 1.5 looks full once its value passes 1.
std::shared_ptr<Tweener<float>> FillAmount(Image* target, float endFill, float duration) {
  return Bound<float>(
      target, endFill, duration, [](Image& g) { return g.fillAmount(); },
      [](Image& g, const float& v) { g.setFillAmount(v); });
}
std::shared_ptr<Tweener<float>> SliderValue(Slider* target, float endValue, float duration) {
  return Bound<float>(
      target, endValue, duration, [](Slider& s) { return s.value(); },
      [](Slider& s, const float& v) { s.setValue(v); });
}
// The setter replaces the whole position instead of adding to it, so other movement of the target
// is overwritten at each write.
std::shared_ptr<PunchTweener<Vector3>> PunchPosition(Transform* target, Vector3 punch, float duration, int vibrato,
                                                     float elasticity) {
  return Punch(
      target, punch, duration, vibrato, elasticity, [](Transform& t) { return t.position(); },
      [](Transform& t, const Vector3& v) { t.setPosition(v); });
}
std::shared_ptr<PunchTweener<Vector3>> PunchScale(Transform* target, Vector3 punch, float duration, int vibrato,
                                                  float elasticity) {
  return Punch(
      target, punch, duration, vibrato, elasticity, [](Transform& t) { return t.localScale(); },
      [](Transform& t, const Vector3& v) { t.setLocalScale(v); });
}
std::shared_ptr<PunchTweener<Vector3>> PunchRotation(Transform* target, Vector3 punch, float duration, int vibrato,
                                                     float elasticity) {
  return Punch(
      target, punch, duration, vibrato, elasticity, [](Transform& t) { return t.localEulerAngles(); },
      [](Transform& t, const Vector3& v) { t.setLocalEulerAngles(v); });
}

}  // namespace platform::Tweens
