/*
 * Runs a picture that is painted part by part. Init hides each part by a transparent tint and ties
 * a pooled paint point to its mask; Paint then moves that point and uses up the part's required
 * points, and CompletePainting swaps the paint for the sprite itself. Init must come first, since
 * it supplies the paint point. The gallery finds its parts lazily under a container, and the last
 * functions register the components and tables for loading.
 */
#include "gameplay/gallery/Gallery.h"

#include <cctype>
#include <stdexcept>

#include "datatables/converters/TypeConverters.h"
#include "gameplay/common/EngineUtils.h"
#include "gameplay/level/PaintingRegion.h"
#include "platform/di/TypeRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ObjectTemplate.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Graphic.h"

namespace gameplay {

using platform::Vector2;
using platform::Vector3;

void GalleryPart::AddRequiredComponents(platform::GameObject& obj) {
  obj.GetOrAddComponent<platform::SpriteRenderer>();
  obj.GetOrAddComponent<platform::SpriteMask>();
}

platform::SpriteRenderer* GalleryPart::SpriteRenderer() { return EngineUtils::GOS(this, spriteRenderer_); }
platform::SpriteMask* GalleryPart::SpriteMask() { return EngineUtils::GOS(this, spriteMask_); }

int GalleryPart::Index() {
  auto* r = SpriteRenderer();
  return r ? r->transform()->GetSiblingIndex() : transform()->GetSiblingIndex();
}

void GalleryPart::Init() {
  auto* renderer = SpriteRenderer();
  renderer->setColor({0, 0, 0, 0});  // invisible until painted
  // Set before the paint point is given this same order below, so paint and part sort together.
  renderer->setSortingOrder(Index());
  SpriteMask()->setSprite(renderer->sprite());

  auto* point = PaintingRegion::SpawnPooledPaintingPoint(transform());
  PaintingPoint = platform::Ref<gameplay::PaintingPoint>(point);
  // A pooled point may have served another part, so it is cleared before it is set up.
  point->Clear();
  point->setEnableEmitter(false);
  point->transform()->setLocalPosition({0, 0, -1});
  point->setRadius(PaintingPointRadius);

  Vector3 p = transform()->position();
  // Only the depth changes: the part sits at z 100, while Paint puts its point at z 98.
  transform()->setPosition({p.x, p.y, 100});
  point->SetSortingRenderer(renderer->sortingLayerID(), renderer->sortingOrder());
  point->SetMask(SpriteMask());
}

void GalleryPart::Paint(Vector2 point) {
  if (PaintingPoint) {
    PaintingPoint->setColor(Color);
    PaintingPoint->transform()->setPosition({point.x, point.y, 98});
  }
  auto* t = transform();
  // Required points are compared in world space, ignoring z, so a moved or scaled part still
  // matches. Struck points are gone for good, and an empty list is what turns FillRate to 1. With
  // a point at (3, 4), paint at (3.6, 4.7) gives 0.36 + 0.49 = 0.85 and strikes it; paint at (4,
  // 4) gives exactly 1 and does not.
  std::erase_if(RequiredPoints, [&](Vector2 local) {
    Vector3 w = t->TransformPoint({local.x, local.y, 0});
    float dx = w.x - point.x, dy = w.y - point.y;
    return dx * dx + dy * dy < kStrikeDistanceSq;
  });
}

void GalleryPart::CompletePainting() {
  // White undoes the transparent tint from Init, so the sprite shows its own colours; Color tints
  // just the paint.
  SpriteRenderer()->setColor(platform::Color::white());
  if (PaintingPoint) PaintingPoint->Clear();
}

int Gallery::Id() const {
  // The first "Gallery_" followed by digits, as the pattern Gallery_(\d+) finds it.
  const std::string& name = gameObject()->name();
  // A match without digits moves the search on: "Gallery_x Gallery_12" fails at 0, matches at 10
  // and gives 12.
  for (std::size_t at = name.find("Gallery_"); at != std::string::npos; at = name.find("Gallery_", at + 1)) {
    std::size_t begin = at + 8, end = begin;
    while (end < name.size() && std::isdigit(static_cast<unsigned char>(name[end]))) ++end;
    if (end == begin) continue;
    try {
      return std::stoi(name.substr(begin, end - begin));
    } catch (const std::out_of_range&) {
      // A number too large for int ends the search and is reported as a name that does not match.
      break;
    }
  }
  throw std::invalid_argument("Gallery: the object name '" + name + "' does not match Gallery_(\\d+)");
}

const std::vector<platform::Ref<GalleryPart>>& Gallery::GalleryParts() {
  // Null refs go first, so callers can use the parts without a test. The container is searched
  // only when none remain, so a part added beside cached ones is not picked up.
  std::erase_if(galleryParts, [](const auto& p) { return !p; });
  if (!galleryParts.empty() || !PaintingRegionsContainer) return galleryParts;
  for (auto* part : PaintingRegionsContainer->gameObject()->GetComponentsInChildren<GalleryPart>(true))
    galleryParts.emplace_back(part);
  return galleryParts;
}

std::vector<platform::Renderer*> Gallery::AllRenderers() {
  std::vector<platform::Renderer*> out;
  for (const auto& part : GalleryParts()) out.push_back(part->SpriteRenderer());
  return out;
}

void Gallery::Init() {
  // Meant to run once: each pass spawns another paint point for every part and overwrites the
  // earlier ref.
  for (const auto& part : GalleryParts())
    if (part) part->Init();
}

std::vector<platform::Image*> GalleryImageView::GetAllPaintingRegionsImage() const {
  if (!PaintingRegionsContainer) return {};
  auto images = PaintingRegionsContainer->gameObject()->GetComponentsInChildren<platform::Image>(true);
  // An image on the container itself is not a part, so it is dropped.
  std::erase_if(images, [this](platform::Image* i) { return i->transform() == PaintingRegionsContainer.get(); });
  return images;
}

void RegisterGalleryComponents(platform::ComponentRegistry& registry) {
  registry.Register<GalleryPart>()
      .Field("Color", &GalleryPart::Color)
      .Field("RequiredPoints", &GalleryPart::RequiredPoints)
      .Field(
          "PaintingPointRadius",
          [](GalleryPart& p, const nlohmann::json& v, const platform::FieldContext&) {
            if (!v.is_number()) return false;
            // A negative radius becomes 0, while a value that is not a number is refused and
            // leaves the field unchanged.
            p.PaintingPointRadius = std::max(0.f, v.get<float>());
            return true;
          },
          [](const GalleryPart& s, GalleryPart& d) { d.PaintingPointRadius = s.PaintingPointRadius; });
  registry.Register<Gallery>().Field("PaintingRegionsContainer", &Gallery::PaintingRegionsContainer);
  registry.Register<GalleryImageView>().Field("PaintingRegionsContainer", &GalleryImageView::PaintingRegionsContainer);
}

void RegisterGalleryTypes(platform::TypeRegistry& r) {
  using datatables::BlueprintReaderAttribute;
  using datatables::BlueprintScope;
  datatables::BlueprintType(r.Register<GalleryRecord>().Attribute(datatables::CsvHeaderKeyAttribute{"Id"}))
      .Member("Id", &GalleryRecord::Id)
      .Member("Image", &GalleryRecord::Image)
      .Member("UnlockAtLevel", &GalleryRecord::UnlockAtLevel);
  r.Register<GalleryBlueprint>().Interface<datatables::IGenericBlueprintReader>().Attribute(
      BlueprintReaderAttribute{"Gallery", true, BlueprintScope::Both});
  // No members are bound here, unlike the gallery records: this table is read by column.
  datatables::BlueprintType(
      r.Register<FennickTemplateRemoteConfigBlueprint>()
          .Interface<datatables::IGenericBlueprintReader>()
          .Attribute(BlueprintReaderAttribute{"FennickTemplateRemoteConfig", false, BlueprintScope::Both})
          .Attribute(datatables::CsvHeaderKeyAttribute{"Key"}));
}

}  // namespace gameplay
