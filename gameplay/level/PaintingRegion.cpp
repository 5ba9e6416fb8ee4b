/*
 * Turns a part's outline into a sprite used both for display and as a mask, and attaches a pooled
 * paint point to it. PixelGeometryOf converts paths to texture pixels, Prepare makes the raster
 * from stored runs or from the outline, and Init applies the result to the scene objects. The
 * first two touch no engine object and can run on workers; Init uploads the texture and belongs on
 * the main thread. World and pixel coordinates are linked by the outline's lower corner and
 * kPixelsPerUnit, so both directions must use the same values.
 */
#include "gameplay/level/PaintingRegion.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "foundation/assets/IGameAssets.h"
#include "foundation/di/DIExtensions.h"
#include "foundation/pools/ObjectPoolManager.h"
#include "gameplay/common/EngineUtils.h"
#include "gameplay/level/RegionBake.h"
#include "platform/core/Console.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"

namespace gameplay {

using platform::Vector2;

namespace {

// Never returns, so code after a failed check may use the pointer it tested.
[[noreturn]] void SpawnFailed(const std::string& why) {
  throw std::runtime_error(std::string("PaintingRegion: cannot spawn \"") + PaintingRegion::kPaintingPointTemplate +
                           "\": " + why);
}

}  // namespace

PaintingPoint* PaintingRegion::SpawnPooledPaintingPoint(platform::Transform* parent) {
  std::shared_ptr<foundation::IDependencyContainer> container;
  try {
    container = foundation::DIExtensions::GetCurrentContainer();
  } catch (const std::exception& e) {
    SpawnFailed(e.what());
  }
  std::shared_ptr<foundation::IGameAssets> assets;
  if (!container || !container->TryResolve(assets) || !assets)
    SpawnFailed("the current scene's container has no IGameAssets");

  auto tpl = assets->ForceLoadAsset<platform::ObjectTemplate>(kPaintingPointTemplate);
  if (!tpl) SpawnFailed("the template did not load (is it in the asset catalogue?)");

  // A pool manager registered in the scene's scope is made on first resolve.
  if (!foundation::ObjectPoolManager::Instance()) {
    std::shared_ptr<foundation::ObjectPoolManager> pools;
    // The result is ignored on purpose: what counts is whether resolving has set Instance(), which
    // is checked again next.
    container->TryResolve(pools);
  }
  if (!foundation::ObjectPoolManager::Instance()) SpawnFailed("no ObjectPoolManager has been created");

  const foundation::PoolTemplate pooled{platform::ObjectTemplatePtr(tpl)};
  platform::GameObject* obj = foundation::ObjectPoolExtensions::Spawn(pooled, parent);
  if (!obj) SpawnFailed("the object pool gave no object");
  auto* point = obj->GetComponent<PaintingPoint>();
  if (!point) {
    // The object goes back to the pool before the throw; otherwise it would stay spawned under the
    // parent with nobody holding it.
    foundation::ObjectPoolExtensions::Recycle(obj);
    SpawnFailed("the template has no PaintingPoint component");
  }
  return point;
}

void PaintingRegion::AddRequiredComponents(platform::GameObject& obj) {
  obj.GetOrAddComponent<platform::SpriteRenderer>();
  obj.GetOrAddComponent<platform::SpriteMask>();
}

platform::SpriteMask* PaintingRegion::SpriteMask() { return EngineUtils::GOS(this, spriteMask_); }
platform::SpriteRenderer* PaintingRegion::SpriteRenderer() { return EngineUtils::GOS(this, spriteRenderer_); }

platform::Color PaintingRegion::Color() {
  auto* r = SpriteRenderer();
  return r ? r->color() : platform::Color::white();
}

void PaintingRegion::setColor(platform::Color c) {
  if (auto* r = SpriteRenderer()) r->setColor(c);
}

PaintingPoint* PaintingRegion::GetOrCreatePaintingPoint(bool active) {
  // A live point is reused. A newly spawned one may carry particles or running emission from
  // earlier use, so it is emptied and switched off first.
  if (!paintingPoint_) {
    paintingPoint_ = platform::Ref<PaintingPoint>(SpawnPooledPaintingPoint(transform()));
    paintingPoint_->Clear();
    paintingPoint_->setEnableEmitter(false);
  }
  PaintingPoint* point = paintingPoint_.get();
  point->gameObject()->SetActive(active);
  // Sorting is copied before the mask is set because SetMask derives the mask's range from the
  // point's order. Repeating this on each call picks up a changed region order.
  if (auto* r = SpriteRenderer()) point->SetSortingRenderer(r->sortingLayerID(), r->sortingOrder());
  point->SetMask(SpriteMask());
  return point;
}

PaintingRegion::PixelGeometry PaintingRegion::PixelGeometryOf(
    const platform::VertexPath& path, const std::vector<const platform::VertexPath*>& excludes) {
  PixelGeometry out;
  auto& points = out.outline;
  points.reserve(static_cast<std::size_t>(path.NumPoints()));
  for (int i = 0; i < path.NumPoints(); ++i) points.push_back({path.GetPoint(i).x, path.GetPoint(i).y});
  // Starting from the first point, not from zero, keeps the origin out of the bounds; an empty
  // outline gets zero bounds.
  Vector2 mn = points.empty() ? Vector2{} : points.front(), mx = mn;
  for (Vector2 p : points) {
    mn = {std::min(mn.x, p.x), std::min(mn.y, p.y)};
    mx = {std::max(mx.x, p.x), std::max(mx.y, p.y)};
  }
  // Stored in world units, before the points are overwritten with pixel values.
  out.min = mn;
  out.max = mx;

  const Vector2 border{2, 2};
  // With the lower corner at (1, 1), the world point (1.5, 2) becomes (52, 102): the offset times
  // 100 plus the border of 2. Holes use the outline's corner too, so they stay aligned with it.
  auto toPixels = [&](Vector2 p) { return (p - mn) * kPixelsPerUnit + border; };
  for (auto& p : points) p = toPixels(p);
  for (const auto* exclude : excludes) {
    if (!exclude) continue;
    std::vector<Vector2> hole;
    hole.reserve(static_cast<std::size_t>(exclude->NumPoints()));
    for (int i = 0; i < exclude->NumPoints(); ++i)
      hole.push_back(toPixels({exclude->GetPoint(i).x, exclude->GetPoint(i).y}));
    out.holes.push_back(std::move(hole));
  }
  return out;
}

PaintingRegion::Prepared PaintingRegion::Prepare(const platform::VertexPath& path,
                                                 const std::vector<const platform::VertexPath*>& excludes,
                                                 std::string_view baked) {
  return Prepare(PixelGeometryOf(path, excludes), baked);
}

PaintingRegion::Prepared PaintingRegion::Prepare(const PixelGeometry& geometry, std::string_view baked) {
  Prepared out;
  out.min = geometry.min;
  out.max = geometry.max;
  if (!baked.empty()) {
    // The key is computed from the current outline and holes, tying the stored runs to this
    // geometry. On failure the reason lands in bakeProblem and the raster is generated below.
    if (auto spans = RegionBake::Decode(baked, RegionBake::Key(geometry.outline, geometry.holes), &out.bakeProblem)) {
      try {
        out.raster = GeneratePaintingRegionJob::FromSpans(geometry.outline, *spans, {}, /*upload*/ false);
        out.fromBake = true;
      } catch (const std::invalid_argument& e) {
        out.bakeProblem = e.what();
      }
    }
  }
  if (!out.fromBake)
    out.raster = GeneratePaintingRegionJob::Generate(geometry.outline, geometry.holes, {}, /*upload*/ false);
  out.pixelOutline = geometry.outline;
  return out;
}

void PaintingRegion::Init(int idx, const platform::VertexPath& path,
                          const std::vector<const platform::VertexPath*>& excludes) {
  Init(idx, Prepare(path, excludes));
}

// Needs a sprite renderer on the object, which AddRequiredComponents adds.
void PaintingRegion::Init(int idx, Prepared prepared) {
  auto* renderer = SpriteRenderer();
  // Must precede GetOrCreatePaintingPoint, which copies this order to the paint point.
  renderer->setSortingOrder(idx);
  renderer->setEnabled(false);  // invisible until the part is painted

  const Vector2 mn = prepared.min, mx = prepared.max;
  auto* t = transform();
  // Centres the object on the bounds and keeps its depth: corners (1, 1) and (3, 2) give (2, 1.5).
  // The sprite's pivot of one half puts the texture's middle there.
  t->setPosition({(mn.x + mx.x) / 2, (mn.y + mx.y) / 2, t->position().z});

  auto& raster = prepared.raster;
  auto& texture = raster.texture;
  texture->Apply(true);  // uploads happen on the main thread
  auto sprite = platform::Sprite::Create(
      texture, {0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())}, {0.5f, 0.5f},
      kPixelsPerUnit);
  LocalRequiredPoints.clear();
  LocalRequiredPoints.reserve(raster.points.size());
  // From pixels back to world: (50, 100) with the lower corner at (1, 1) becomes (1.5, 2).
  for (Vector2 e : raster.points) LocalRequiredPoints.push_back(e / kPixelsPerUnit + mn);

  if (!prepared.bakeProblem.empty()) {
    // The picture still paints right; it only loads slower until it is built again.
    const platform::Transform* parent = transform()->parent();
    platform::Console::LogWarning(
        "PaintingRegion of part '" + (parent ? parent->gameObject()->name() : gameObject()->name()) +
        "': its stored raster is not used (" + prepared.bakeProblem + "); rasterised at load instead");
  }

  GetOrCreatePaintingPoint(false);
  renderer->setSprite(sprite);
  if (auto* mask = SpriteMask()) mask->setSprite(sprite);
  // Comes last because the check reads LocalRequiredPoints, filled above.
  WarnIfUnpaintable(prepared.pixelOutline, mx - mn);
}

// Tests run from the most specific cause to the most general, so only the first match is reported.
// The flag is set only on a problem, so a good outline now doesn't silence a later bad one.
void PaintingRegion::WarnIfUnpaintable(const std::vector<Vector2>& pixelOutline, Vector2 size) {
  // A picture with such a part can never be finished; say so once, naming the part.
  if (warned_) return;
  double twiceArea = 0;
  for (std::size_t i = 0, n = pixelOutline.size(); i < n; ++i) {
    const Vector2 a = pixelOutline[i], b = pixelOutline[(i + 1) % n];
    // Shoelace sum: a square of 100 by 100 pixels gives 20000 or −20000 depending on winding,
    // hence the absolute value below. The modulo closes the outline from its last point to its
    // first.
    twiceArea += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
  }
  std::string problem;
  if (pixelOutline.empty())
    problem = "its outline is empty";
  else if (pixelOutline.size() == 1)
    problem = "its outline is a single point";
  else if (pixelOutline.size() == 2 || std::abs(twiceArea) < 1e-6)
    problem = "its outline is flat (no area)";
  else if (size.x * kPixelsPerUnit < 1.f || size.y * kPixelsPerUnit < 1.f)
    problem = "its outline is smaller than a pixel";
  else if (LocalRequiredPoints.empty())
    problem = "its region has no required points";
  if (problem.empty()) return;
  warned_ = true;
  const platform::Transform* parent = transform()->parent();
  const std::string part = parent ? parent->gameObject()->name() : gameObject()->name();
  platform::Console::LogWarning("PaintingRegion of part '" + part + "': " + problem + ", so it can never be painted");
}

}  // namespace gameplay
