#include "gameplay/level/PaintingRegion.h"

#include <mutex>

#include "gameplay/common/EngineUtils.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"

namespace gameplay {

using platform::Vector2;

namespace {

std::mutex& spawnerMutex() {
  static std::mutex m;
  return m;
}

PaintingRegion::PaintingPointSpawner& spawner() {
  static PaintingRegion::PaintingPointSpawner s;
  return s;
}

PaintingPoint* PlainPaintingPoint(platform::Transform* parent) {
  auto* obj = platform::GameObject::Create("PaintingPoint", parent);
  return obj->AddComponent<PaintingPoint>();
}

}  // namespace

void PaintingRegion::AddRequiredComponents(platform::GameObject& obj) {
  obj.GetOrAddComponent<platform::SpriteRenderer>();
  obj.GetOrAddComponent<platform::SpriteMask>();
}

void PaintingRegion::SetPaintingPointSpawner(PaintingPointSpawner s) {
  std::lock_guard lock(spawnerMutex());
  spawner() = std::move(s);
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
  if (!paintingPoint_) {
    PaintingPointSpawner spawn;
    {
      std::lock_guard lock(spawnerMutex());
      spawn = spawner();
    }
    PaintingPoint* point = spawn ? spawn(transform()) : PlainPaintingPoint(transform());
    paintingPoint_ = platform::Ref<PaintingPoint>(point);
    if (!paintingPoint_) return nullptr;
    paintingPoint_->Clear();
    paintingPoint_->setEnableEmitter(false);
  }
  PaintingPoint* point = paintingPoint_.get();
  point->gameObject()->SetActive(active);
  if (auto* r = SpriteRenderer()) point->SetSortingRenderer(r->sortingLayerID(), r->sortingOrder());
  point->SetMask(SpriteMask());
  return point;
}

void PaintingRegion::Init(int idx, const platform::VertexPath& path,
                          const std::vector<const platform::VertexPath*>& excludes) {
  auto* renderer = SpriteRenderer();
  renderer->setSortingOrder(idx);
  renderer->setEnabled(false);  // invisible until the part is painted

  std::vector<Vector2> points;
  points.reserve(static_cast<std::size_t>(path.NumPoints()));
  for (int i = 0; i < path.NumPoints(); ++i) points.push_back({path.GetPoint(i).x, path.GetPoint(i).y});
  Vector2 mn = points.empty() ? Vector2{} : points.front(), mx = mn;
  for (Vector2 p : points) {
    mn = {std::min(mn.x, p.x), std::min(mn.y, p.y)};
    mx = {std::max(mx.x, p.x), std::max(mx.y, p.y)};
  }
  auto* t = transform();
  t->setPosition({(mn.x + mx.x) / 2, (mn.y + mx.y) / 2, t->position().z});

  const Vector2 border{2, 2};
  auto toPixels = [&](Vector2 p) { return (p - mn) * kPixelsPerUnit + border; };
  for (auto& p : points) p = toPixels(p);
  std::vector<std::vector<Vector2>> holes;
  for (const auto* exclude : excludes) {
    if (!exclude) continue;
    std::vector<Vector2> hole;
    for (int i = 0; i < exclude->NumPoints(); ++i)
      hole.push_back(toPixels({exclude->GetPoint(i).x, exclude->GetPoint(i).y}));
    holes.push_back(std::move(hole));
  }

  auto raster = CreateTextureByPoints(points, holes);
  auto& texture = raster.texture;
  auto sprite = platform::Sprite::Create(
      texture, {0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())}, {0.5f, 0.5f},
      kPixelsPerUnit);
  LocalRequiredPoints.clear();
  LocalRequiredPoints.reserve(raster.points.size());
  for (Vector2 e : raster.points) LocalRequiredPoints.push_back(e / kPixelsPerUnit + mn);

  GetOrCreatePaintingPoint(false);
  renderer->setSprite(sprite);
  if (auto* mask = SpriteMask()) mask->setSprite(sprite);
}

}  // namespace gameplay
