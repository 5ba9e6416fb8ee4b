/*
 * Shows one brush, swaps its sprites when a ChangeBrushSignal arrives, and turns pointer events
 * into the OnDown, OnDrag and OnUp handlers. Awake fetches the shared services, and the later
 * methods test for the ones they need, so a missing service disables a feature instead of stopping
 * the brush. A press passes through HandlePress and Press, which waits for the complete button
 * before calling OnDown, while drags and releases call their handlers directly. Placement works
 * from the tip that DrawPosition computes. IsIdle decides whether Update eases the brush back to
 * its rest point or leaves its position to others.
 */
#include "gameplay/brush/Brush.h"

#include <cmath>

#include "foundation/assets/IGameAssets.h"
#include "foundation/di/DIExtensions.h"
#include "foundation/signals/SignalBus.h"
#include "gameplay/common/Strings.h"
#include "platform/async/Awaiters.h"
#include "platform/core/Console.h"
#include "platform/core/Time.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectTemplate.h"
#include "platform/engine/Transform.h"
#include "platform/graphics/Sprite.h"
#include "playerdata/blueprints/ScaffaBlueprints.h"
#include "screenflow/screens/ScreenManager.h"

namespace gameplay {

using platform::Quaternion;
using platform::Vector2;
using platform::Vector3;

namespace {

// Spherical interpolation along the shorter arc, t clamped to [0, 1].
Quaternion Slerp(Quaternion a, Quaternion b, float t) {
  t = platform::Mathf::Clamp01(t);
  float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  // A quaternion and its negation describe the same rotation. A negative dot means the pair is
  // more than a quarter turn apart on the 4D sphere, so flipping b selects the shorter way round.
  if (dot < 0) {
    b = {-b.x, -b.y, -b.z, -b.w};
    dot = -dot;
  }
  float wa, wb;
  // Close to parallel, sin(theta) approaches zero and the division below would become unstable,
  // and rounding could even push dot above 1, where acos gives NaN. Plain linear weights are
  // accurate enough here.
  if (dot > 0.9995f) {
    wa = 1 - t;
    wb = t;
  } else {
    const float theta = std::acos(dot), s = std::sin(theta);
    wa = std::sin((1 - t) * theta) / s;
    wb = std::sin(t * theta) / s;
  }
  Quaternion q{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
  // Linear weights leave the result slightly shorter than unit length, so it is normalised. A
  // zero-length result becomes the identity instead of dividing by zero.
  const float n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
  return n > 0 ? Quaternion{q.x / n, q.y / n, q.z / n, q.w / n} : Quaternion::identity();
}

}  // namespace

// The subscription was made with a raw this pointer, so it has to end before the object does.
// subscribed_ is set only after Subscribe returned normally.
Brush::~Brush() {
  lifetime_.Cancel();
  if (subscribed_ && SignalBus) SignalBus->Unsubscribe<ChangeBrushSignal>(this, &Brush::OnChangeBrush);
}

void Brush::Awake() {
  std::shared_ptr<foundation::IDependencyContainer> container;
  try {
    container = foundation::DIExtensions::GetCurrentContainer();
  } catch (const std::exception& e) {
    platform::Console::LogError(std::string("Brush: no scene container: ") + e.what());
  }
  if (container) {
    container->TryResolve(SignalBus);
    container->TryResolve(IScreenManager);
    container->TryResolve(GameAssets);
    container->TryResolve(ItemBlueprint);
    container->TryResolve(Screens);
  }
  // The coloured picture lies over the tinted base (only the tip is left out of it). Equal sorting keys
  // would leave the order to the renderer's batching, so the coloured sprite sorts one above the base.
  if (baseRenderer && coloredRenderer && coloredRenderer->sortingLayerID() == baseRenderer->sortingLayerID() &&
      coloredRenderer->sortingOrder() <= baseRenderer->sortingOrder())
    coloredRenderer->setSortingOrder(baseRenderer->sortingOrder() + 1);
  // A failed subscription is logged and leaves subscribed_ false. The brush then still handles the
  // pointer but no longer changes its look on signals.
  if (SignalBus) {
    try {
      SignalBus->Subscribe<ChangeBrushSignal>(this, &Brush::OnChangeBrush);
      subscribed_ = true;
    } catch (const std::exception& e) {
      platform::Console::LogError(std::string("Brush: cannot follow ChangeBrushSignal: ") + e.what());
    }
  }
}

void Brush::OnChangeBrush(const ChangeBrushSignal& signal) { OnChangeBrushSignal(signal).Forget(); }

void Brush::SetBrushType(BrushType value) {
  if (value == type) return;
  type = value;
  gameObject()->SetActive(value != BrushType::None);
}

// Adds half the sprite's height to its centre: with a centre at y 1 and a height of 4, the local
// tip is at y 3. Without a base renderer or sprite, the object's own position stands for the tip.
Vector3 Brush::DrawPosition() {
  if (!baseRenderer || !baseRenderer->sprite()) return transform()->position();
  const platform::Bounds b = baseRenderer->sprite()->bounds();
  Vector3 tipLocal = b.center + Vector3::up() * (b.size().y / 2);
  // The base sprite may sit on a child: take its own transform to world.
  return baseRenderer->transform()->TransformPoint(tipLocal);
}

void Brush::SetDrawPosition(Vector3 value) {
  Vector3 delta = value - DrawPosition();
  transform()->setPosition(transform()->position() + delta);
}

// Keeps the distance between pivot and tip: with the pivot at y 2 and the tip at y 5, a target y
// of 10 puts the pivot at 10 + 2 - 5 = 7.
void Brush::SetTargetPosition(Vector3 position) {
  const Vector3 tip = DrawPosition(), at = transform()->position();
  transform()->setPosition({position.x + at.x - tip.x, position.y + at.y - tip.y, 0});
}

void Brush::SetBrushColor(platform::Color colour) {
  if (baseRenderer) baseRenderer->setColor(colour);
}

void Brush::SetBrushData(std::shared_ptr<platform::Sprite> coloredSprite,
                         std::shared_ptr<platform::Sprite> baseSprite) {
  if (coloredRenderer) coloredRenderer->setSprite(std::move(coloredSprite));
  if (baseRenderer) baseRenderer->setSprite(std::move(baseSprite));
}

// IsIdle has to be cleared, or Update would pull the brush back to its rest point. The shift is
// relative, so each call lowers the brush by another 10 units.
void Brush::WaitPickColor() {
  IsIdle = false;
  transform()->setPosition(transform()->position() + Vector3{0, -10, 0});
}

// Takes the signal by value because the coroutine can outlive the caller's reference. Both sprites
// are loaded before either is assigned, so a failed load leaves the old pair in place and is only
// logged.
platform::Task<void> Brush::OnChangeBrushSignal(ChangeBrushSignal signal) {
  platform::Ref<Brush> self(this);
  try {
    if (!ItemBlueprint || !GameAssets) throw std::runtime_error("the item table or the asset library is missing");
    const auto& record = ItemBlueprint->GetDataById(signal.BrushID);
    auto coloredHandle =
        GameAssets->LoadAssetAsync<platform::Sprite>(Strings::ToColoredBrushAddress(record.ImageAddress));
    std::shared_ptr<platform::Sprite> colored = co_await coloredHandle;
    // The brush may be destroyed while a load is pending, so self is tested after each await
    // before any member is used again.
    if (!self) co_return;
    auto baseHandle = GameAssets->LoadAssetAsync<platform::Sprite>(Strings::ToBaseBrushAddress(record.ImageAddress));
    std::shared_ptr<platform::Sprite> base = co_await baseHandle;
    if (!self) co_return;
    SetBrushData(std::move(colored), std::move(base));
  } catch (const std::exception& e) {
    platform::Console::LogError("Brush: cannot show brush \"" + signal.BrushID + "\": " + e.what());
  }
}

bool Brush::IsValidToUse() const {
  if (!IScreenManager || !Screens) return false;
  auto active = IScreenManager->CurrentActiveScreen().Value();
  return active && Screens->IsPaintingScreen(*active);
}

std::vector<platform::RaycastResult> Brush::GetMouseRaycastResults(Vector2 screenPosition) const {
  auto* events = platform::EventSystem::current();
  return events ? events->RaycastAll(screenPosition) : std::vector<platform::RaycastResult>{};
}

// Matches the button object itself, so a hit on one of its children does not count. After the
// await only the local button and the hit list are read, no members of the brush.
platform::Task<bool> Brush::IsCompleteButtonClicked(std::vector<platform::RaycastResult> results) {
  if (!Screens) co_return false;
  auto getting = Screens->CompleteButtonObject();
  platform::Ref<platform::GameObject> button = co_await getting;
  if (!button) co_return false;
  for (const auto& hit : results)
    if (hit.gameObject.get() == button.get()) co_return true;
  co_return false;
}

// OnDown may run later than the pointer event, because the button has to be awaited first. self is
// tested before OnDown is read, since the brush can disappear in the meantime.
platform::Task<void> Brush::Press(std::vector<platform::RaycastResult> hits) {
  platform::Ref<Brush> self(this);
  auto checking = IsCompleteButtonClicked(std::move(hits));
  const bool onButton = co_await checking;
  if (!self || onButton) co_return;
  if (OnDown) OnDown();
}

void Brush::OnWorldPointerDown(const platform::WorldPointerEventData& data) {
  PointerScreenPosition = data.screenPosition;
  PointerWorldPosition = data.worldPosition;
  auto hits = GetMouseRaycastResults(data.screenPosition);
  HandlePress(std::move(hits));
}

void Brush::HandlePress(std::vector<platform::RaycastResult> hits) {
  if (!IsValidToUse()) return;
  Press(std::move(hits)).Forget();
}

// The pointer fields are updated even when no painting screen is active; only the handler depends
// on that check. The complete button is not tested here, so OnDrag can come without an OnDown
// before it.
void Brush::OnWorldPointerDrag(const platform::WorldPointerEventData& data) {
  PointerScreenPosition = data.screenPosition;
  PointerWorldPosition = data.worldPosition;
  if (IsValidToUse() && OnDrag) OnDrag();
}

void Brush::OnWorldPointerUp(const platform::WorldPointerEventData& data) {
  PointerScreenPosition = data.screenPosition;
  PointerWorldPosition = data.worldPosition;
  if (IsValidToUse() && OnUp) OnUp();
}

void Brush::Update() {
  const float dt = platform::Time::deltaTime();
  if (targetCamera) {
    // Scales with the zoom so that the brush keeps its size on screen: an orthographic size of 5
    // gives scale 1, a size of 8 gives 1.6.
    const float s = targetCamera->orthographicSize / 5;
    transform()->setLocalScale({s, s, s});
  }
  // In use, only the rotation is eased here, four times as fast as when idle. The position is left
  // alone so that it does not work against whoever moves the brush.
  if (!IsIdle) {
    transform()->setRotation(Slerp(transform()->rotation(), onUseRotation, 20 * dt));
    return;
  }
  transform()->setRotation(Slerp(transform()->rotation(), onIdleRotation, 5 * dt));
  if (!targetCamera) return;
  Vector3 rest = targetCamera->ViewportToWorldPoint({idlePositionOnViewport.x, idlePositionOnViewport.y, 0});
  Vector3 offset;
  if (baseRenderer && coloredRenderer)
    offset = baseRenderer->bounds().center - coloredRenderer->transform()->position();
  // Subtracting the offset makes the visible base, not the pivot, settle at the rest point: with
  // rest x 4 and offset x 1, the target x is 3.
  Vector3 target{rest.x - offset.x, rest.y - offset.y, 0};
  // Covers a share of the remaining distance each frame, a tenth at dt 0.02. The clamp stops a
  // long frame from overshooting: dt 0.3 would give 1.5.
  transform()->setPosition(Vector3::Lerp(transform()->position(), target, platform::Mathf::Clamp01(5 * dt)));
}

void RegisterBrushComponents(platform::ComponentRegistry& registry) {
  registry.Register<Brush>()
      .Field("type", &Brush::type)
      .Field("onUseRotation", &Brush::onUseRotation)
      .Field("onIdleRotation", &Brush::onIdleRotation)
      .Field("targetCamera", &Brush::targetCamera)
      .Field("idlePositionOnViewport", &Brush::idlePositionOnViewport)
      .Field("IsIdle", &Brush::IsIdle)
      .Field("baseRenderer", &Brush::baseRenderer)
      .Field("coloredRenderer", &Brush::coloredRenderer);
}

}  // namespace gameplay
