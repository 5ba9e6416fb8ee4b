/*
 * Runs the parts of a level picture through tracing and painting. Each part grows its correct
 * stroke and then its wrong one, and later owns a painting region whose required points are struck
 * off as paint passes near them. Region rasters are the costly step, so starting the level hands
 * them to a worker, and building the regions takes those results or rasterises what is still
 * missing. Raster work can leave the main thread, but game objects are created and changed on the
 * calling thread. Regions are built in part order because each one advances a sorting counter kept
 * in the user's local data.
 */
#include "gameplay/level/Level.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>

#include "foundation/assets/IGameAssets.h"
#include "foundation/di/DIExtensions.h"
#include "gameplay/common/GameGlobalConfiguration.h"
#include "gameplay/level/RegionBake.h"
#include "platform/async/WorkerPool.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectTemplate.h"
#include "platform/engine/Transform.h"
#include "platform/graphics/Material.h"

namespace gameplay {

using platform::Vector2;
using platform::Vector3;

void LevelPart::AddRequiredComponents(platform::GameObject& obj) { obj.GetOrAddComponent<MeshFromPath>(); }

// Leaves userLocalData set in every case, which CreatePaintingRegion relies on when it reads and
// advances the sorting counter. GameAssets may stay null, and CompletePainting then tints the
// region instead of loading a material.
void LevelPart::TakeServices() {
  std::shared_ptr<foundation::IDependencyContainer> container;
  try {
    container = foundation::DIExtensions::GetCurrentContainer();
  } catch (const std::exception&) {
    // A part outside any scene scope (an editor preview) works on its own local data.
  }
  if (container) {
    container->TryResolve(GameAssets);
    container->TryResolve(userLocalData);
  }
  // A fallback made here belongs to this part alone, so its sorting counter is not shared with the
  // other parts.
  if (!userLocalData) userLocalData = std::make_shared<UserLocalData>();
}

// The order matters: the correct line must have its material before CreateWrongLine copies it, and
// the extras are set up by InitExtra before they are hidden.
void LevelPart::Awake() {
  TakeServices();
  CorrectLine = platform::Ref<MeshFromPath>(GetComponent<MeshFromPath>());
  if (CorrectLine && !CorrectLine->Material()) {
    if (auto config = GameGlobalConfiguration::Instance()) CorrectLine->setMaterial(config->LineMaterial);
    CorrectLine->MarkDirty();
  }
  if (CorrectLine && CorrectLine->MeshRenderer()) CorrectLine->MeshRenderer()->setSortingOrder(kLineSortingOrder);
  CreateWrongLine();
  InitExtra();
  HideExtraLine();
  HideExtraPaint();
}

// Lays the wrong stroke as a straight continuation of the correct one, from its last sample along
// its end direction. It can be called again: the existing object is then reused and given a new
// path.
void LevelPart::CreateWrongLine() {
  if (!CorrectLine) return;
  bool made = false;
  if (!WrongLine) {
    auto* obj = platform::GameObject::Create("WrongLine", transform());
    // Made inactive, so the stroke wakes (and samples) once, on the path set below, and not first on
    // the placeholder path a new path component starts with.
    obj->SetActive(false);
    WrongLine = platform::Ref<MeshFromPath>(obj->AddComponent<MeshFromPath>());
    made = true;
  }
  if (!made) WrongLine->gameObject()->SetActive(true);
  // Only the last sample is needed; the correct line samples the rest when it is first drawn.
  const auto last = CorrectLine->LastSample();
  // Without a last sample the stroke starts at the path's end point and runs along positive x.
  Vector3 p = last ? last->first : CorrectLine->GetPointAtPercent(1.f);
  Vector3 d = last ? last->second : Vector3{1, 0, 0};
  const float length = CorrectLine->PathSource() ? CorrectLine->PathSource()->path().length() : 0.f;
  // The stroke is half as long as the part's path. For an end at (3, 0), direction (1, 0) and
  // length 4, the anchors are (3, 0) and (5, 0).
  std::vector<Vector2> anchors{{p.x, p.y}, Vector2{p.x, p.y} + Vector2{d.x, d.y} * (0.5f * length)};
  WrongLine->PathSource()->setBezierPath(
      std::make_shared<platform::BezierPath>(std::span<const Vector2>(anchors), false, 0.f));
  // A straight line needs no vertices between its ends, and is sampled as finely as the part's line.
  WrongLine->PathSource()->setVertexSpacing(0.f);
  WrongLine->setDelta(CorrectLine->Delta());
  // The stroke is left at full percent here. ResetPercent or DestroyWrongLine brings it back to
  // zero before tracing.
  WrongLine->setPercent(1);
  WrongLine->setWidth(std::max(0.f, CorrectLine->Width()));
  WrongLine->setMaterial(CorrectLine->Material());
  if (auto* r = WrongLine->MeshRenderer()) r->setSortingOrder(kLineSortingOrder);
  if (made) {
    WrongLine->gameObject()->SetActive(true);  // wakes: samples the new path
    WrongLine->MarkDirty();
  } else {
    WrongLine->MarkDirty(true);
  }
}

void LevelPart::CreateDotLine() {
  if (!DotLine) {
    auto* obj = platform::GameObject::Create("DotLine", transform());
    obj->transform()->setLocalPosition({0, 0, 1.5f});
    DotLine = platform::Ref<DotFromPath>(obj->AddComponent<DotFromPath>());
  }
  // DestroyDotLine only deactivates the object, so a later call wakes the same one and configures
  // it again from the current correct line.
  DotLine->gameObject()->SetActive(true);
  auto config = GameGlobalConfiguration::Instance();
  if (CorrectLine)
    DotLine->Configure(*CorrectLine, config ? config->DotMesh : nullptr, config ? config->DotMaterial : nullptr);
}

void LevelPart::DestroyDotLine() {
  if (DotLine) DotLine->gameObject()->SetActive(false);
}

// The object and its path are kept; at zero percent the stroke can grow again without being
// rebuilt.
void LevelPart::DestroyWrongLine() {
  if (WrongLine) WrongLine->setPercent(0);
}

void LevelPart::ResetPercent() {
  if (CorrectLine) CorrectLine->setPercent(0);
  if (WrongLine) WrongLine->setPercent(0);
}

void LevelPart::ResetDrawing() {
  ResetPercent();
  HideExtraLine();
  HideExtraPaint();
  DestroyDotLine();
  DestroyWrongLine();
}

void LevelPart::IncreasePercent(float increase) {
  if (!CorrectLine) return;
  if (CorrectLine->Percent() < 1) {
    // What goes past full is dropped, not passed to the wrong line: at 0.95 an increase of 0.1
    // stops at 1, and only the next call starts the wrong stroke.
    CorrectLine->setPercent(std::clamp(CorrectLine->Percent() + increase, 0.f, 1.f));
  } else if (WrongLine) {
    // The wrong path is made half as long as the part's path, so doubling the share keeps the tip
    // advancing by about the same distance per call.
    WrongLine->setPercent(std::clamp(WrongLine->Percent() + 2 * increase, 0.f, 1.f));
  }
}

Vector3 LevelPart::GetCurrentDrawingPoint() {
  MeshFromPath* line = CorrectLine.get();
  // The tip moves over to the wrong line as soon as the correct one is full, even while the wrong
  // one is still at zero.
  if (CorrectPercent() >= 1 && WrongLine) line = WrongLine.get();
  if (!line) return transform()->position();
  return line->transform()->TransformPoint(line->GetPointAtPercent());
}

// Both end points come back as the line gives them, without the TransformPoint step that
// GetCurrentDrawingPoint applies, and as the zero vector when there is no line.
Vector3 LevelPart::GetFirstPoint() { return CorrectLine ? CorrectLine->GetPointAtPercent(0.f) : Vector3{}; }
Vector3 LevelPart::GetLastPoint() { return CorrectLine ? CorrectLine->GetPointAtPercent(1.f) : Vector3{}; }
float LevelPart::RemainingDistance() {
  // With a limited length of 10 and 0.25 drawn, 7.5 remains.
  return CorrectLine ? CorrectLine->LimitedLength() * (1 - CorrectPercent()) : 0.f;
}

namespace {

void ForEach(std::vector<platform::Ref<platform::GameObject>>& objects,
             const std::function<void(platform::GameObject&)>& action) {
  for (auto& ref : objects)
    if (ref) action(*ref);
}

// The sorting order is set on hiding too, so it replaces the zero from InitExtra as soon as Awake
// hides the extras.
void ShowOrHide(std::vector<platform::Ref<platform::GameObject>>& objects, bool show) {
  ForEach(objects, [show](platform::GameObject& obj) {
    if (auto* r = obj.GetComponent<platform::Renderer>()) r->setSortingOrder(1000);
    obj.SetActive(show);
  });
}

}  // namespace

void LevelPart::InitExtra() {
  auto config = GameGlobalConfiguration::Instance();
  auto init = [&config](platform::GameObject& obj) {
    // Decoration strokes without a material of their own are drawn like the part's line.
    if (auto* stroke = obj.GetComponent<MeshFromPath>(); stroke && !stroke->Material() && config)
      stroke->setMaterial(config->LineMaterial);
    if (auto* r = obj.GetComponent<platform::Renderer>()) {
      r->setSortingLayerName("Extra");
      r->setSortingOrder(0);
    }
  };
  ForEach(ExtraLine, init);
  ForEach(ExtraPaint, init);
}

void LevelPart::ShowExtraLine() { ShowOrHide(ExtraLine, true); }
void LevelPart::HideExtraLine() { ShowOrHide(ExtraLine, false); }
void LevelPart::ShowExtraPaint() { ShowOrHide(ExtraPaint, true); }
void LevelPart::HideExtraPaint() { ShowOrHide(ExtraPaint, false); }

// A region's raster made on a worker. It owns copies of its inputs, so the level may go away meanwhile.
struct LevelPart::PendingRegion {
  PaintingRegion::PixelGeometry geometry;
  std::string baked;
  std::mutex mutex;
  std::condition_variable done;
  bool started = false, finished = false;
  PaintingRegion::Prepared result;
  std::exception_ptr failure;

  // Whoever comes first makes it: a worker, or the main thread when it needs the region before any
  // worker began.
  void Run() {
    {
      // The flag is claimed under the lock, so the raster is made once. A second caller returns at
      // once, possibly before the result exists, which is why Take waits afterwards.
      std::lock_guard lock(mutex);
      if (started) return;
      started = true;
    }
    PaintingRegion::Prepared made;
    std::exception_ptr error;
    try {
      // Runs without the lock, so the other thread is not held up just to learn that the work has
      // begun.
      made = PaintingRegion::Prepare(geometry, baked);
    } catch (...) {
      // The error is stored so that it surfaces in Take on the thread that needs the region, not
      // on the worker.
      error = std::current_exception();
    }
    {
      std::lock_guard lock(mutex);
      result = std::move(made);
      failure = error;
      finished = true;
    }
    done.notify_all();
  }

  // Moves the result out, so it may be called once. TakePendingRegion ensures this by giving up
  // the part's pointer first.
  PaintingRegion::Prepared Take() {
    Run();
    std::unique_lock lock(mutex);
    done.wait(lock, [this] { return finished; });
    if (failure) std::rethrow_exception(failure);
    return std::move(result);
  }
};

void LevelPart::PrepareRegionInBackground() {
  if (auto job = PrepareRegionJob()) platform::WorkerPool::Shared().Post(std::move(job));
}

std::function<void()> LevelPart::PrepareRegionJob() {
  // A part that does not paint, already has its region or already has a raster pending gets no
  // second job.
  if (!CreatePaintRegion || PaintingRegion || pendingRegion_) return {};
  auto* source = GetComponent<platform::PathComponent>();
  if (!source) return {};
  auto pending = std::make_shared<PendingRegion>();
  // The geometry is copied on the calling thread, so the job never reads the live paths.
  pending->geometry = PaintingRegion::PixelGeometryOf(source->path(), RegionExcludes());
  pending->baked = BakedRegion;
  pendingRegion_ = pending;
  // The job shares ownership of the pending raster, so it can still run after the part is gone. If
  // it has not run when the region is needed, Take does the work itself.
  return [pending] { pending->Run(); };
}

std::optional<PaintingRegion::Prepared> LevelPart::TakePendingRegion() {
  if (!pendingRegion_) return std::nullopt;
  // The pending raster is given up even when it proves stale; the caller then rasterises afresh,
  // and a worker still busy with the old one keeps it alive until done.
  auto pending = std::move(pendingRegion_);
  pendingRegion_.reset();
  auto* source = CorrectLine ? CorrectLine->PathSource() : nullptr;
  if (!source) return std::nullopt;
  // An outline or a hole edited since (an editor's change) makes the raster stale.
  const auto now = PaintingRegion::PixelGeometryOf(source->path(), RegionExcludes());
  if (now.outline != pending->geometry.outline || now.holes != pending->geometry.holes) return std::nullopt;
  return pending->Take();
}

bool LevelPart::HasLiveRegion() const { return CreatePaintRegion && PaintingRegion; }

std::vector<const platform::VertexPath*> LevelPart::RegionExcludes() {
  std::vector<const platform::VertexPath*> excludes;
  for (auto& part : ExcludeParts)
    if (part) excludes.push_back(&part->path());
  return excludes;
}

// Tries the cheapest source first: a live region is only shown, then a pending raster is taken,
// and otherwise the raster is made here while the caller waits.
void LevelPart::CreatePaintingRegion() {
  if (!CreatePaintRegion) return;
  if (PaintingRegion) {
    CreatePaintingRegion(PaintingRegion::Prepared{});  // only shows it again
    return;
  }
  if (auto pending = TakePendingRegion()) {
    CreatePaintingRegion(std::move(*pending));
    return;
  }
  CreatePaintingRegion(PaintingRegion::Prepare(CorrectLine->PathSource()->path(), RegionExcludes(), BakedRegion));
}

std::string LevelPart::BakeRegion() {
  if (!CreatePaintRegion || !CorrectLine || !CorrectLine->PathSource()) return {};
  const auto geometry = PaintingRegion::PixelGeometryOf(CorrectLine->PathSource()->path(), RegionExcludes());
  // Runs and key come from the same geometry, so the stored text is tied to the outline and holes
  // it was made from.
  return RegionBake::Encode(GeneratePaintingRegionJob::ComputeSpans(geometry.outline, geometry.holes),
                            RegionBake::Key(geometry.outline, geometry.holes));
}

void LevelPart::CreatePaintingRegion(PaintingRegion::Prepared prepared) {
  if (!CreatePaintRegion) return;
  if (!PaintingRegion) {
    auto* obj = platform::GameObject::Create("PaintingRegion", transform());
    PaintingRegion = platform::Ref<gameplay::PaintingRegion>(obj->AddComponent<gameplay::PaintingRegion>());
    auto* t = obj->transform();
    t->setPosition({0, 0, 500});
    // The counter moves by 3 for each region built, not when one is shown again. Starting from 0,
    // parts at sibling indices 0, 1 and 2 built in that order get 0, 4 and 8.
    PaintingRegion->Init(transform()->GetSiblingIndex() + userLocalData->IndexSortingLayer, std::move(prepared));
    userLocalData->IndexSortingLayer += 3;
  }
  PaintingRegion->gameObject()->SetActive(true);
  // Showing an existing region also restores the full list of points, so FillRate drops back to
  // zero.
  RequiredPoints = PaintingRegion->LocalRequiredPoints;
}

void LevelPart::ResetPainting() {
  if (!HasLiveRegion()) return;
  HideExtraPaint();
  RequiredPoints = PaintingRegion->LocalRequiredPoints;
  auto* point = PaintingRegion->paintingPoint();
  point->Clear();
  PaintingRegion->setColor(platform::Color::white());
}

void LevelPart::Paint(Vector2 point, platform::Color colour) {
  if (!HasLiveRegion()) return;
  auto* paint = PaintingRegion->paintingPoint();
  paint->setColor(colour);
  auto* t = paint->transform();
  t->setPosition({point.x, point.y, t->position().z});
  // The limit of 0.1 is squared, a radius of about 0.316. An offset of (0.3, 0) gives 0.09 and is
  // struck; (0.2, 0.25) gives 0.1025 and stays.
  std::erase_if(RequiredPoints, [point](Vector2 p) {
    Vector2 d = p - point;
    return d.x * d.x + d.y * d.y < kStrikeDistanceSq;
  });
}

float LevelPart::FillRate() const {
  if (!HasLiveRegion() || PaintingRegion->LocalRequiredPoints.empty()) return 0.f;
  // With 40 points in the region and 10 left, the rate is 0.75.
  return 1.f -
         static_cast<float>(RequiredPoints.size()) / static_cast<float>(PaintingRegion->LocalRequiredPoints.size());
}

platform::Task<void> LevelPart::CompletePainting() {
  if (!HasLiveRegion()) co_return;
  // A local reference and the colour read below are all that is used after the wait, so the
  // coroutine does not touch the part's members once it resumes.
  platform::Ref<gameplay::PaintingRegion> region = PaintingRegion;
  auto* renderer = region->SpriteRenderer();
  renderer->setEnabled(true);
  platform::Color colour = region->paintingPoint()->Color();
  if (userLocalData && userLocalData->IsSpecialMode && GameAssets) {
    auto handle = GameAssets->LoadAssetAsync<platform::Material>(kSpecialMaterial);
    std::shared_ptr<platform::Material> material = co_await handle;
    if (!region) co_return;  // the level went away while the material loaded
    // The loaded material is copied before tinting, so the colour does not spread to other users
    // of the same asset.
    auto tinted = std::make_shared<platform::Material>(*material);
    tinted->color = colour;
    region->SpriteRenderer()->setSharedMaterial(tinted);
  } else {
    region->setColor(colour);
  }
  region->paintingPoint()->Clear();
}

void Level::Awake() {
  // The list is rebuilt from the children, so waking again does not add parts twice.
  LevelParts.clear();
  for (auto* part : gameObject()->GetComponentsInChildren<LevelPart>(true)) LevelParts.emplace_back(part);
}

void Level::Start() {
  // The regions are first needed when the painting phase starts, after every part is traced: a worker
  // makes them meanwhile, in part order. Started from the first frame of play rather than during the load,
  // so the worker's rasters do not compete with the loading thread. One job for them all: waking a worker
  // per part costs the loading thread a system call each, and painting comes long after the last one is done.
  std::vector<std::function<void()>> jobs;
  jobs.reserve(LevelParts.size());
  for (auto& part : LevelParts)
    if (part)
      if (auto job = part->PrepareRegionJob()) jobs.push_back(std::move(job));
  if (!jobs.empty())
    platform::WorkerPool::Shared().Post([jobs = std::move(jobs)] {
      // Run catches what a raster throws, so one failing part does not keep the later ones from
      // being made.
      for (const auto& job : jobs) job();
    });
}

std::vector<platform::Renderer*> Level::AllRenderers() const {
  std::vector<platform::Renderer*> out;
  for (const auto& part : LevelParts)
    if (part && part->CorrectLine)
      if (auto* r = part->CorrectLine->MeshRenderer()) out.push_back(r);
  return out;
}

// Works in three passes: collect the parts that need a raster, make the rasters side by side, then
// build the regions one by one on this thread.
void Level::CreatePaintingRegions() {
  // Paths are built here on the main thread; the workers only read them.
  struct Job {
    const platform::VertexPath* path;
    std::vector<const platform::VertexPath*> excludes;
    std::string_view baked;
  };
  std::vector<Job> jobs;
  // Maps a part to its job, or -1 for none. If only the second of four parts has a raster pending,
  // the entries are 0, -1, 1, 2.
  std::vector<int> jobOf(LevelParts.size(), -1);
  for (std::size_t i = 0; i < LevelParts.size(); ++i) {
    LevelPart* part = LevelParts[i].get();
    if (!part || !part->CreatePaintRegion || part->PaintingRegion || !part->CorrectLine || part->HasPendingRegion())
      continue;
    auto* source = part->CorrectLine->PathSource();
    if (!source) continue;
    jobOf[i] = static_cast<int>(jobs.size());
    // The job points at the part's path and views its baked text, so neither may change until the
    // parallel loop has ended.
    jobs.push_back({&source->path(), part->RegionExcludes(), part->BakedRegion});
  }
  std::vector<PaintingRegion::Prepared> prepared(jobs.size());
  platform::ParallelFor(0, static_cast<int>(jobs.size()), 1, [&](int k) {
    const Job& job = jobs[static_cast<std::size_t>(k)];
    // Each run writes only its own slot of a list sized beforehand, so no lock is needed.
    prepared[static_cast<std::size_t>(k)] = PaintingRegion::Prepare(*job.path, job.excludes, job.baked);
  });
  // Built in part order, so sorting and the sort counter come out as part by part.
  for (std::size_t i = 0; i < LevelParts.size(); ++i) {
    LevelPart* part = LevelParts[i].get();
    if (!part) continue;
    // Parts without a job still go through the plain call, which shows a live region, takes a
    // pending raster or does nothing for a part that does not paint.
    if (jobOf[i] >= 0)
      part->CreatePaintingRegion(std::move(prepared[static_cast<std::size_t>(jobOf[i])]));
    else
      part->CreatePaintingRegion();
  }
}

LevelPart* Level::CreateLevelPart() {
  auto* obj = platform::GameObject::Create("Level Part", transform());
  auto* part = obj->AddComponent<LevelPart>();
  std::vector<Vector3> anchors{{-1, 0, 0}, {0, 0, 0}, {1, 0, 0}};
  // Relies on the part's required components having brought a path component along; its path is
  // replaced by a line from (-1, 0) to (1, 0).
  obj->GetComponent<platform::PathComponent>()->setBezierPath(
      std::make_shared<platform::BezierPath>(std::span<const Vector3>(anchors), false));
  LevelParts.emplace_back(part);
  return part;
}

void RegisterLevelModelComponents(platform::ComponentRegistry& registry) {
  // Only authored fields are listed. Strokes, the region, its remaining points and the services
  // are filled in at run time.
  registry.Register<LevelPart>()
      .Field("ExtraLine", &LevelPart::ExtraLine)
      .Field("ExtraPaint", &LevelPart::ExtraPaint)
      .Field("CreatePaintRegion", &LevelPart::CreatePaintRegion)
      .Field("ExcludeParts", &LevelPart::ExcludeParts)
      .Field("Colors", &LevelPart::Colors)
      .Field("CorrectIndex", &LevelPart::CorrectIndex)
      .Field("StartPainting", &LevelPart::StartPainting)
      .Field("BakedRegion", &LevelPart::BakedRegion);
  registry.Register<Level>();
}

}  // namespace gameplay
