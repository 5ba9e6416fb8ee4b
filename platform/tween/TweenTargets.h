#pragma once
/// Tweens bound to engine objects: transforms, canvas groups, images and texts. Each is keyed by its
/// target (TweenManager::Kill(target)) and dies with it: once the object is destroyed it is killed
/// without another write.

#include "platform/engine/GameObject.h"
#include "platform/tween/Tween.h"

namespace platform {

class CanvasGroup;
class Image;
class Graphic;
class RectTransform;
class Slider;

namespace Tweens {
std::shared_ptr<Tweener<Vector3>> Move(Transform* target, Vector3 endWorld, float duration);
std::shared_ptr<Tweener<Vector3>> LocalMove(Transform* target, Vector3 endLocal, float duration);
std::shared_ptr<Tweener<Vector2>> AnchorPos(RectTransform* target, Vector2 endAnchored, float duration);
std::shared_ptr<Tweener<Vector3>> Scale(Transform* target, Vector3 endScale, float duration);
std::shared_ptr<Tweener<Vector3>> Scale(Transform* target, float endScale, float duration);
/// Local Euler angles in degrees, taken the straight way (no shortest-path wrap).
std::shared_ptr<Tweener<Vector3>> LocalRotate(Transform* target, Vector3 endEuler, float duration);
std::shared_ptr<Tweener<float>> Fade(CanvasGroup* target, float endAlpha, float duration);
std::shared_ptr<Tweener<float>> Fade(Graphic* target, float endAlpha, float duration);
std::shared_ptr<Tweener<Color>> ColorTo(Graphic* target, Color endColor, float duration);
std::shared_ptr<Tweener<float>> FillAmount(Image* target, float endFill, float duration);
/// The slider's value (clamped by the slider; listeners hear every change).
std::shared_ptr<Tweener<float>> SliderValue(Slider* target, float endValue, float duration);
/// World-position shake by `punch`, back to the start.
std::shared_ptr<PunchTweener<Vector3>> PunchPosition(Transform* target, Vector3 punch, float duration, int vibrato = 10,
                                                     float elasticity = 1);
std::shared_ptr<PunchTweener<Vector3>> PunchScale(Transform* target, Vector3 punch, float duration, int vibrato = 10,
                                                  float elasticity = 1);
std::shared_ptr<PunchTweener<Vector3>> PunchRotation(Transform* target, Vector3 punch, float duration, int vibrato = 10,
                                                     float elasticity = 1);
}  // namespace Tweens

}  // namespace platform
