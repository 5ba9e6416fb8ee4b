/*
 * Shows pooled scene objects as visual feedback: highlighters over sprites, animated start and end
 * marks, and particle effects. The managers get templates from IGameAssets, spawn objects through
 * the pool and hand them back later: highlighters all together, marks after a delay, effects once
 * their emitter has stopped. Scene objects needed after a wait are held through Ref and tested
 * again, because they can be destroyed while a coroutine is suspended.
 */
#include "gameplay/effects/Effects.h"

#include <stdexcept>

#include "foundation/assets/IGameAssets.h"
#include "foundation/pools/ObjectPoolManager.h"
#include "foundation/utils/Collections.h"
#include "gameplay/common/EngineUtils.h"
#include "gameplay/effects/SpriteFromAddress.h"
#include "platform/async/Awaiters.h"
#include "platform/core/Time.h"
#include "platform/engine/FieldTraits.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/graphics/ParticleSystem.h"

namespace gameplay {

using platform::Vector3;

// EnableHighlight uses the renderer without a null test, so it relies on this component being on
// the object.
void Highlighter::AddRequiredComponents(platform::GameObject& obj) {
  obj.GetOrAddComponent<platform::SpriteRenderer>();
}

// The lookup is cached in the field and repeated only when the cached component is no longer live.
platform::SpriteRenderer* Highlighter::SpriteRenderer() { return EngineUtils::GOS(this, spriteRenderer_); }

void Highlighter::EnableHighlight(platform::SpriteRenderer* sr) {
  if (!sr) return;
  // The sorting order equals the target's, so the z offset of -1 is what sets the two apart. Both
  // are copied once; the highlighter does not follow a target that moves later.
  SpriteRenderer()->setSortingOrder(sr->sortingOrder());
  Vector3 p = sr->transform()->position();
  transform()->setPosition({p.x, p.y, p.z - 1});
}

// Stops the emitter once it has played for the set duration. With a duration of 1 and frames of
// 0.25 seconds, the fourth playing frame stops it.
void OneShotEmitter::Update() {
  auto* emitter = GetComponent<platform::ParticleSystem>();
  if (!emitter) return;
  if (!emitter->isPlaying()) {
    wasPlaying_ = false;
    return;
  }
  // The count restarts when an idle emitter is seen playing again, which gives a reused pooled
  // object its full duration. A restart between two updates goes unnoticed and the count runs on.
  if (!wasPlaying_) elapsed_ = 0;
  wasPlaying_ = true;
  elapsed_ += platform::Time::deltaTime();
  if (elapsed_ >= duration) emitter->Stop();
}

namespace highlight {

HighlightController::HighlightController(std::shared_ptr<foundation::IGameAssets> gameAssets)
    : GameAssets(std::move(gameAssets)) {}

// Loads the template on first use; once it is set, later calls finish without waiting.
platform::Task<void> HighlightController::EnsureLoadTemplateAsync() {
  if (HighlighterTemplate) co_return;
  auto handle = GameAssets->LoadAssetAsync<platform::ObjectTemplate>(kTemplate);
  std::shared_ptr<platform::ObjectTemplate> tpl = co_await handle;
  HighlighterTemplate = platform::ObjectTemplatePtr(tpl);
}

platform::Task<void> HighlightController::EnableHighlightAsync(std::vector<platform::SpriteRenderer*> renderers) {
  // The raw pointers become Refs before the first wait, since a renderer may be destroyed while
  // the template loads. Such targets are skipped below.
  std::vector<platform::Ref<platform::SpriteRenderer>> targets;
  for (auto* r : renderers) targets.emplace_back(r);
  co_await EnsureLoadTemplateAsync();
  const foundation::PoolTemplate pooled{HighlighterTemplate};
  // Recycling first makes each call replace the earlier highlights, so an empty list simply clears
  // them.
  foundation::ObjectPoolExtensions::RecycleAll(pooled);
  for (auto& target : targets) {
    if (!target) continue;
    auto* obj = foundation::ObjectPoolExtensions::Spawn(pooled);
    if (auto* h = obj ? obj->GetComponent<Highlighter>() : nullptr) h->EnableHighlight(target.get());
  }
}

platform::Task<void> HighlightController::DisableHighlightAsync() {
  // The pool is addressed by its template, so the template is needed even when there is nothing to
  // show.
  co_await EnsureLoadTemplateAsync();
  foundation::ObjectPoolExtensions::RecycleAll(foundation::PoolTemplate{HighlighterTemplate});
}

}  // namespace highlight

MarkManager::MarkManager(std::shared_ptr<foundation::IGameAssets> gameAssets) {
  endMarkTemplate = platform::ObjectTemplatePtr(gameAssets->ForceLoadAsset<platform::ObjectTemplate>("EndMark"));
  startMarkTemplate = platform::ObjectTemplatePtr(gameAssets->ForceLoadAsset<platform::ObjectTemplate>("StartMark"));
}

void MarkManager::SpawnMark(platform::Vector2 position, bool isStartMark) {
  // Only one mark is tracked, so the previous one is sent away before its reference is
  // overwritten. This happens even when the wanted template is missing.
  DespawnMark();
  const auto& tpl = isStartMark ? startMarkTemplate : endMarkTemplate;
  if (!tpl) return;
  auto* obj =
      foundation::ObjectPoolExtensions::Spawn(foundation::PoolTemplate{tpl}, Vector3{position.x, position.y, 0});
  auto* animation = obj ? obj->GetComponent<platform::Animation>() : nullptr;
  if (!animation) return;
  lastSpawnedMark = platform::Ref<platform::Animation>(animation);
  animation->Play("Appear");
}

namespace {

// The Ref is taken by value so that it lives in the coroutine's own frame for the whole delay.
platform::Task<void> RecycleLater(platform::Ref<platform::GameObject> obj, float seconds) {
  co_await platform::Delay(seconds, platform::DelayType::Scaled);
  if (obj) foundation::ObjectPoolExtensions::Recycle(obj.get());
}

}  // namespace

void MarkManager::DespawnMark() {
  if (!lastSpawnedMark) return;
  lastSpawnedMark->Play("Disappear");
  // The delay leaves time for the "Disappear" animation before the object returns to the pool.
  // Resetting the reference right away makes a second call do nothing and lets a new mark appear
  // while the old one is still leaving.
  RecycleLater(platform::Ref<platform::GameObject>(lastSpawnedMark->gameObject()), kDisappearSeconds).Forget();
  lastSpawnedMark.Reset();
}

const std::vector<std::string> VFXManager::EncourageVFXs{"vfx_amazing_R", "vfx_amazing_L", "vfx_nice_R", "vfx_nice_L",
                                                         "vfx_cool_R",    "vfx_cool_L",    "vfx_like_R", "vfx_like_L"};

VFXManager::VFXManager(std::shared_ptr<foundation::IGameAssets> gameAssets) : GameAssets(std::move(gameAssets)) {}

// Moves x one unit towards the centre when it lies beyond -1 or 1: 3 becomes 2 and -1.5 becomes
// -0.5, while 1 itself stays. The other axes are unchanged.
Vector3 VFXManager::EncouragePosition(Vector3 position) {
  if (position.x < -1)
    position.x += 1;
  else if (position.x > 1)
    position.x -= 1;
  return position;
}

platform::Task<void> VFXManager::PlayEncourageVFX(Vector3 position, std::optional<platform::Quaternion> rotation,
                                                  std::optional<Vector3> scale) {
  std::string key = foundation::ListExtension::PickRandom(EncourageVFXs);
  co_await PlayVFX(std::move(key), EncouragePosition(position), rotation, scale);
}

// The task ends only when the effect is over, so awaiting it waits for the whole effect. The key
// is held by value because the error texts still need it after the load.
platform::Task<void> VFXManager::PlayVFX(std::string key, Vector3 position,
                                         std::optional<platform::Quaternion> rotation, std::optional<Vector3> scale) {
  const platform::Quaternion q = rotation.value_or(platform::Quaternion::identity());
  const Vector3 s = scale.value_or(Vector3::one());
  auto handle = GameAssets->LoadAssetAsync<platform::ObjectTemplate>(key);
  std::shared_ptr<platform::ObjectTemplate> tpl = co_await handle;
  auto* obj =
      foundation::ObjectPoolExtensions::Spawn(foundation::PoolTemplate{platform::ObjectTemplatePtr(tpl)}, position, q);
  if (!obj) throw std::runtime_error("VFXManager: the pool gave no object for \"" + key + "\"");
  platform::Ref<platform::GameObject> live(obj);
  auto* emitter = obj->GetComponent<platform::ParticleSystem>();
  if (!emitter) {
    // The object goes back to the pool before the throw, as nothing else would return it.
    foundation::ObjectPoolExtensions::Recycle(obj);
    throw std::runtime_error("VFXManager: \"" + key + "\" has no particle emitter");
  }
  platform::Ref<platform::ParticleSystem> system(emitter);
  obj->transform()->setLocalScale(s);
  emitter->Play();
  co_await platform::NextFrame();
  // A destroyed emitter counts as stopped, which ends the wait. An emitter that loops keeps the
  // task waiting until something such as OneShotEmitter stops it.
  auto stopped = [system] { return !system || !system->isPlaying(); };
  co_await platform::WaitUntil(stopped);
  // An object destroyed during the effect is not handed back to the pool.
  if (live) foundation::ObjectPoolExtensions::Recycle(live.get());
}

void RegisterEffectComponents(platform::ComponentRegistry& registry) {
  registry.Register<Highlighter>();
  registry.Register<OneShotEmitter>().Field("duration", &OneShotEmitter::duration);
  registry.Register<SpriteFromAddress>()
      .Field("address", &SpriteFromAddress::address)
      .Field("sortingOrder", &SpriteFromAddress::sortingOrder);
}

}  // namespace gameplay
