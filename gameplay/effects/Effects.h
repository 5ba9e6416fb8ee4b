#pragma once
/// Decorations of play, on pooled objects made from templates loaded by address: the highlight over the
/// part about to be painted, the start and end marks of a line, and short particle effects.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/async/Task.h"
#include "platform/core/Math.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Template.h"
#include "platform/graphics/Renderers.h"
#include "platform/sequencer/Animation.h"

namespace foundation {
class IGameAssets;
}
namespace platform {
class ComponentRegistry;
}

namespace gameplay {

class Highlighter : public platform::Behaviour {
 public:
  static void AddRequiredComponents(platform::GameObject& obj);
  platform::SpriteRenderer* SpriteRenderer();
  /// Takes the sorting order (not the layer) of `sr` and sits just in front of its object.
  void EnableHighlight(platform::SpriteRenderer* sr);

 private:
  platform::Ref<platform::SpriteRenderer> spriteRenderer_;
};

/// Stops the particle emitter on its object `duration` seconds after it (re)starts playing, so a one-shot
/// effect ends and goes back to its pool.
class OneShotEmitter : public platform::Behaviour {
 public:
  float duration = 1;

 protected:
  void OnEnable() override { elapsed_ = 0; }
  void Update() override;

 private:
  float elapsed_ = 0;
  bool wasPlaying_ = false;
};

/// The gameplay's region highlighter (the feature framework's tutorial has a class of this name too).
namespace highlight {

class HighlightController {
 public:
  static constexpr const char* kTemplate = "Highlighter";
  explicit HighlightController(std::shared_ptr<foundation::IGameAssets> gameAssets);

  platform::Task<void> EnsureLoadTemplateAsync();
  /// Removes the earlier highlights, then lays one over each renderer.
  platform::Task<void> EnableHighlightAsync(std::vector<platform::SpriteRenderer*> renderers);
  platform::Task<void> DisableHighlightAsync();

  platform::ObjectTemplatePtr HighlighterTemplate;

 private:
  std::shared_ptr<foundation::IGameAssets> GameAssets;
};

}  // namespace highlight

class MarkManager {
 public:
  static constexpr float kDisappearSeconds = 1.0f;
  /// Loads "EndMark" and "StartMark"; they must exist.
  explicit MarkManager(std::shared_ptr<foundation::IGameAssets> gameAssets);

  void SpawnMark(platform::Vector2 position, bool isStartMark);
  /// Plays "Disappear" and gives the mark back to the pool 1000 ms of scaled time later.
  void DespawnMark();
  platform::Animation* LastSpawnedMark() const { return lastSpawnedMark.get(); }

 private:
  platform::ObjectTemplatePtr endMarkTemplate;
  platform::ObjectTemplatePtr startMarkTemplate;
  platform::Ref<platform::Animation> lastSpawnedMark;
};

class VFXManager {
 public:
  static const std::vector<std::string> EncourageVFXs;
  explicit VFXManager(std::shared_ptr<foundation::IGameAssets> gameAssets);

  /// x moves one unit toward 0 when it lies outside [-1, 1].
  static platform::Vector3 EncouragePosition(platform::Vector3 position);
  platform::Task<void> PlayEncourageVFX(platform::Vector3 position, std::optional<platform::Quaternion> rotation = {},
                                        std::optional<platform::Vector3> scale = {});
  /// Plays the effect at `key` and gives it back to the pool when its particles have stopped.
  platform::Task<void> PlayVFX(std::string key, platform::Vector3 position,
                               std::optional<platform::Quaternion> rotation = {},
                               std::optional<platform::Vector3> scale = {});

 private:
  std::shared_ptr<foundation::IGameAssets> GameAssets;
};

void RegisterEffectComponents(platform::ComponentRegistry& registry);

}  // namespace gameplay
