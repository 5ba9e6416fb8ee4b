#pragma once
/// A level picture and its parts: each part's correct and wrong strokes, its dotted guide, its painting
/// region with the required points still to paint, and the decorations shown when it is done.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gameplay/common/UserLocalData.h"
#include "gameplay/level/DotFromPath.h"
#include "gameplay/level/MeshFromPath.h"
#include "gameplay/level/PaintingRegion.h"
#include "platform/async/Task.h"
#include "platform/core/Math.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/paths/PathComponent.h"

namespace foundation {
class IGameAssets;
}
namespace platform {
class ComponentRegistry;
}

namespace gameplay {

class LevelPart : public platform::Behaviour {
 public:
  /// Squared distance below which a paint stroke strikes off a required point.
  static constexpr float kStrikeDistanceSq = 0.1f;
  /// Address of the material a special level's finished parts take.
  static constexpr const char* kSpecialMaterial = "maskSptire";
  /// Sorting order of the part's strokes: above every painting region of a level, below shown extras.
  static constexpr int kLineSortingOrder = 500;

  static void AddRequiredComponents(platform::GameObject& obj);

  std::vector<platform::Ref<platform::GameObject>> ExtraLine;
  std::vector<platform::Ref<platform::GameObject>> ExtraPaint;
  bool CreatePaintRegion = true;
  std::vector<platform::Ref<platform::PathComponent>> ExcludeParts;
  std::vector<platform::Color> Colors{{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
  platform::Ref<gameplay::PaintingRegion> PaintingRegion;
  int CorrectIndex = 0;
  platform::Ref<platform::Transform> StartPainting;
  /// The region's raster as the picture tool stored it (`RegionBake`); empty or stale, it is rasterised.
  std::string BakedRegion;
  platform::Ref<MeshFromPath> CorrectLine;
  platform::Ref<MeshFromPath> WrongLine;
  platform::Ref<DotFromPath> DotLine;
  std::vector<platform::Vector2> RequiredPoints;
  std::shared_ptr<foundation::IGameAssets> GameAssets;
  std::shared_ptr<UserLocalData> userLocalData;

  float CorrectPercent() const { return CorrectLine ? CorrectLine->Percent() : 0.f; }
  float WrongPercent() const { return WrongLine ? WrongLine->Percent() : 0.f; }

  void CreateWrongLine();
  void CreateDotLine();
  void DestroyDotLine();
  void DestroyWrongLine();
  void ResetPercent();
  void ResetDrawing();
  /// Grows the correct line; once it is full, the wrong line grows by twice the amount.
  void IncreasePercent(float increase);
  /// The tip of the growing stroke, in world space.
  platform::Vector3 GetCurrentDrawingPoint();
  platform::Vector3 GetFirstPoint();
  platform::Vector3 GetLastPoint();
  float RemainingDistance();

  void InitExtra();
  void ShowExtraLine();
  void HideExtraLine();
  void ShowExtraPaint();
  void HideExtraPaint();

  /// True when the part paints and its region object is alive.
  bool HasLiveRegion() const;
  void CreatePaintingRegion();
  /// The text `BakedRegion` takes for the part's outline and holes as they are now (the picture tool
  /// stores it); empty for a part without a region.
  std::string BakeRegion();
  /// The same, from a raster already made for this part (`Level::CreatePaintingRegions`).
  void CreatePaintingRegion(PaintingRegion::Prepared prepared);
  /// The vertex paths the region cuts out (built now, on this thread).
  std::vector<const platform::VertexPath*> RegionExcludes();
  /// Starts making the region's raster on the worker pool, from the outline as it is now; the region
  /// made later takes it (waiting for it, or making it on the spot when no worker has begun it) when the
  /// outline is still the same. `Level` does this for its parts when it wakes.
  void PrepareRegionInBackground();
  /// The same, but the raster's job is handed back instead of posted (empty when there is nothing to
  /// make), so a level posts all its parts' jobs as one and wakes one worker instead of one per part.
  std::function<void()> PrepareRegionJob();
  /// True while a raster made by `PrepareRegionInBackground` waits to be taken.
  bool HasPendingRegion() const { return pendingRegion_ != nullptr; }
  void ResetPainting();
  void Paint(platform::Vector2 point, platform::Color colour);
  /// 0 without a live region, and for a region that has no required point at all.
  float FillRate() const;
  /// Shows the region in the paint point's colour (the special material in special mode).
  platform::Task<void> CompletePainting();

 protected:
  void Awake() override;

 private:
  struct PendingRegion;
  void TakeServices();
  /// The background raster when it was made from the outline and holes as they are now.
  std::optional<PaintingRegion::Prepared> TakePendingRegion();

  std::shared_ptr<PendingRegion> pendingRegion_;
};

class Level : public platform::Behaviour {
 public:
  std::vector<platform::Ref<LevelPart>> LevelParts;

  /// Every part's correct-line renderer, absent ones dropped, in part order.
  std::vector<platform::Renderer*> AllRenderers() const;
  /// `CreatePaintingRegion` of every part in order, with the regions still to build rasterised side by
  /// side on the worker pool first: what the painting phase waits for when it starts.
  void CreatePaintingRegions();
  /// Editor aid: a new part with a short straight path.
  LevelPart* CreateLevelPart();

 protected:
  void Awake() override;
  void Start() override;
};

/// Level and LevelPart with their template fields.
void RegisterLevelModelComponents(platform::ComponentRegistry& registry);

}  // namespace gameplay
