#pragma once
/// Galleries: multi-part pictures painted part by part without tracing, each part an authored sprite
/// shown once painted; and the gallery table that lists them with the level that unlocks each.

#include <optional>
#include <string>
#include <vector>

#include "datatables/blueprints/Blueprints.h"
#include "gameplay/level/PaintingPoint.h"
#include "platform/core/Math.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/graphics/Renderers.h"

namespace platform {
class ComponentRegistry;
class TypeRegistry;
}  // namespace platform

namespace gameplay {

class GalleryPart : public platform::Behaviour {
 public:
  /// Squared distance below which the paint strikes off a required point.
  static constexpr float kStrikeDistanceSq = 1.0f;

  static void AddRequiredComponents(platform::GameObject& obj);

  platform::Color Color = platform::Color::white();
  /// In the part's own space.
  std::vector<platform::Vector2> RequiredPoints;
  float PaintingPointRadius = 50;
  platform::Ref<gameplay::PaintingPoint> PaintingPoint;

  platform::SpriteRenderer* SpriteRenderer();
  platform::SpriteMask* SpriteMask();
  /// Sibling index of the sprite renderer's object.
  int Index();

  /// Hides the part, masks it, and gives it a pooled paint point. Throws naming "PaintingPoint" when the
  /// paint point cannot be spawned.
  void Init();
  void Paint(platform::Vector2 point);
  /// 1 once no required point is left, else 0.
  double FillRate() const { return RequiredPoints.empty() ? 1.0 : 0.0; }
  void CompletePainting();

 private:
  platform::Ref<platform::SpriteMask> spriteMask_;
  platform::Ref<platform::SpriteRenderer> spriteRenderer_;
};

class Gallery : public platform::Behaviour {
 public:
  platform::Ref<platform::Transform> PaintingRegionsContainer;

  /// The id in the object's name ("Gallery_(\d+)"); throws std::invalid_argument naming the object otherwise.
  int Id() const;
  /// The cached parts while there are any; otherwise searched again under the container.
  const std::vector<platform::Ref<GalleryPart>>& GalleryParts();
  std::vector<platform::Renderer*> AllRenderers();
  void Init();

 private:
  std::vector<platform::Ref<GalleryPart>> galleryParts;
};

struct GalleryRecord {
  int Id = 0;
  std::string Image;
  /// Unlocks once the current level is beyond it; empty: unlocked by a rewarded ad.
  std::optional<int> UnlockAtLevel;
};

class GalleryBlueprint : public datatables::GenericBlueprintReaderByRow<int, GalleryRecord> {};

/// Loaded with every other table; nothing reads it.
class FennickTemplateRemoteConfigBlueprint : public datatables::GenericBlueprintReaderByCol {};

void RegisterGalleryComponents(platform::ComponentRegistry& registry);
void RegisterGalleryTypes(platform::TypeRegistry& registry);

}  // namespace gameplay

namespace platform {
class Image;
}

namespace gameplay {

/// The root of a gallery thumbnail ("GalleryImage_{id}"): one UI image per gallery part.
class GalleryImageView : public platform::Behaviour {
 public:
  platform::Ref<platform::Transform> PaintingRegionsContainer;
  /// Every UI image under the container, in hierarchy order.
  std::vector<platform::Image*> GetAllPaintingRegionsImage() const;
};

}  // namespace gameplay
