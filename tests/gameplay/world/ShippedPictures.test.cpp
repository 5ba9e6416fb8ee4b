// Every picture we ship loads from its template, traces, builds its regions, takes paint along a
// scripted path and completes; a broken picture fails here.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "gameplay/gallery/Gallery.h"
#include "gameplay/level/Level.h"
#include "gameplay/level/PictureCheck.h"
#include "platform/core/Console.h"
#include "platform/engine/Transform.h"
#include "platform/graphics/Sprite.h"
#include "platform/graphics/Texture2D.h"
#include "platform/ui/Graphic.h"
#include "tests/gameplay/world/WorldScene.h"

namespace gameplay {
namespace {

using platform::Vector2;

// "<prefix><digits>"
bool IsNumbered(const std::string& address, const std::string& prefix) {
  // The size check is needed because all_of is true for an empty range, which would let a bare
  // "Level_" through. "Level_12" passes, while "Level_3.icon" fails on the dot.
  if (address.rfind(prefix, 0) != 0 || address.size() == prefix.size()) return false;
  return std::all_of(address.begin() + static_cast<std::ptrdiff_t>(prefix.size()), address.end(),
                     [](char c) { return c >= '0' && c <= '9'; });
}

// Supplies the test parameters, so it runs before any fixture exists and reads the catalog file
// directly. A missing or malformed catalog makes the parse throw.
std::vector<std::string> ShippedAddresses(const std::string& prefix) {
  std::ifstream in(platform::AssetsRoot() / "Content" / "catalog.json");
  auto doc = nlohmann::json::parse(in);
  std::vector<std::string> out;
  for (const auto& e : doc.at("entries"))
    if (e.at("type") == "GameObject" && IsNumbered(e.at("address").get<std::string>(), prefix))
      out.push_back(e.at("address").get<std::string>());
  return out;
}

// A serpentine sweep over the region's box, 0.3 units between rows: how a player scrubs a part.
std::vector<Vector2> Sweep(const std::vector<Vector2>& points) {
  // Needs at least one point, as front() on an empty vector is undefined; the caller asserts that
  // first.
  Vector2 mn = points.front(), mx = mn;
  for (auto p : points) {
    mn = {std::min(mn.x, p.x), std::min(mn.y, p.y)};
    mx = {std::max(mx.x, p.x), std::max(mx.y, p.y)};
  }
  std::vector<Vector2> path;
  bool right = true;
  // The extra 0.15 is half a row, so the top of the box is never further than that from a row. A
  // box 0.8 high gets rows at 0, 0.3, 0.6 and 0.9; one 1.0 high also ends at 0.9. The 1.0001 bound
  // keeps the last step of a row despite rounding.
  for (float y = mn.y; y <= mx.y + 0.15f; y += 0.3f, right = !right)
    for (float t = 0; t <= 1.0001f; t += 0.02f)
      path.push_back({right ? mn.x + (mx.x - mn.x) * t : mx.x - (mx.x - mn.x) * t, y});
  return path;
}

class ShippedLevel : public testkit::WorldFixture, public ::testing::WithParamInterface<std::string> {};

// Plays one level in the game's order: check the template, build it, trace every line, make the
// regions, then paint and complete each part. Each stage uses what the one before left behind, so
// the order matters.
TEST_P(ShippedLevel, TracesPaintsAndCompletesEveryPart) {
  const std::string address = GetParam();
  // Created before the load, so that errors logged while the template is read and instantiated are
  // counted too.
  platform::ConsoleCapture console;
  auto tpl = assets->ForceLoadAsset<platform::ObjectTemplate>(address);
  ASSERT_NE(tpl, nullptr) << address;
  ASSERT_NO_THROW(CheckLevelPicture(*tpl));
  auto* obj = platform::Object::Instantiate(*tpl);
  ASSERT_NE(obj, nullptr);
  EXPECT_EQ(console.Count(platform::ConsoleLevel::Error), 0)
      << "unknown component, field or reference: "
      << ::testing::PrintToString(console.Texts(platform::ConsoleLevel::Error));
  auto* level = obj->GetComponent<Level>();
  ASSERT_NE(level, nullptr);
  ASSERT_GE(level->LevelParts.size(), 3u);
  ASSERT_LE(level->LevelParts.size(), 8u);
  EXPECT_EQ(level->AllRenderers().size(), level->LevelParts.size());
  EXPECT_NE(assets->ForceLoadAsset<platform::Sprite>(address + ".icon"), nullptr);
  EXPECT_NE(assets->ForceLoadAsset<platform::Sprite>(address + ".emoji"), nullptr);

  for (auto& part : level->LevelParts) {
    part->ResetDrawing();
    part->CreateDotLine();
    ASSERT_GT(part->CorrectLine->LimitedLength(), 0.f) << part->gameObject()->name();
    for (int i = 0; i < 10000 && part->CorrectPercent() < 1; ++i)
      part->IncreasePercent(2 * (1.f / 60) / part->CorrectLine->LimitedLength());
    // Exact equality works because the percent is clamped at 1; the steps alone would seldom land
    // on it.
    EXPECT_EQ(part->CorrectPercent(), 1.f);
    part->ShowExtraLine();
  }
  Frames(1);
  for (auto& part : level->LevelParts) EXPECT_GT(part->CorrectLine->MeshFilter()->sharedMesh()->vertexCount(), 0);

  localData->IndexSortingLayer = 1;
  // Called on every part, including those that want no region, so for them the call has to be
  // harmless.
  for (auto& part : level->LevelParts) part->CreatePaintingRegion();
  for (auto& part : level->LevelParts) {
    const std::string name = part->gameObject()->name();
    if (!part->CreatePaintRegion) continue;
    ASSERT_TRUE(part->PaintingRegion) << name;
    const auto& required = part->PaintingRegion->LocalRequiredPoints;
    ASSERT_FALSE(required.empty()) << name;
    auto texture = part->PaintingRegion->SpriteRenderer()->sprite()->texture();
    EXPECT_GE(std::min(texture->width(), texture->height()), 45) << name << ": narrower than 0.45 units";
    // At 100 pixels per unit, 1004 allows 10 units and four pixels more.
    EXPECT_LE(std::max(texture->width(), texture->height()), 1004) << name << ": wider than 10 units";
    ASSERT_TRUE(part->StartPainting) << name;
    // The brush starts inside the region: some required point lies within reach of the start.
    Vector2 start{part->StartPainting->position().x, part->StartPainting->position().y};
    float nearest = 1e9f;
    for (auto p : required) nearest = std::min(nearest, (p - start).magnitude());
    EXPECT_LT(nearest, 0.3f) << name << ": the brush start is outside the region";

    part->ResetPainting();
    const platform::Color colour = part->Colors.at(static_cast<std::size_t>(part->CorrectIndex));
    // The sweep covers the bounding box rather than the outline, so points outside the region are
    // passed in as well and Paint has to cope with them.
    for (Vector2 p : Sweep(required)) part->Paint(p, colour);
    EXPECT_GE(part->FillRate(), 0.7f) << name;
    auto completing = part->CompletePainting();
    // Completion is asynchronous; a single frame has to be enough for it to finish.
    Frames(1);
    EXPECT_TRUE(completing.IsCompletedSuccessfully()) << name;
    EXPECT_TRUE(part->PaintingRegion->SpriteRenderer()->enabled());
    EXPECT_EQ(part->PaintingRegion->Color(), colour);
    part->ShowExtraPaint();
  }
  EXPECT_EQ(console.Count(platform::ConsoleLevel::Error), 0);
}

// The picture tool stores every region's raster in the template; a load must take it, and it must be
// exactly what rasterising the outline gives (texture bytes and required points).
TEST_P(ShippedLevel, EveryRegionLoadsItsStoredRasterAndItIsTheRasterisedOne) {
  const std::string address = GetParam();
  auto tpl = assets->ForceLoadAsset<platform::ObjectTemplate>(address);
  ASSERT_NE(tpl, nullptr);
  auto* obj = platform::Object::Instantiate(*tpl);
  for (auto& part : obj->GetComponent<Level>()->LevelParts) {
    if (!part->CreatePaintRegion) continue;
    const std::string name = part->gameObject()->name();
    const auto& path = part->CorrectLine->PathSource()->path();
    ASSERT_FALSE(part->BakedRegion.empty()) << name << ": run tools/pictures/build.py";
    auto stored = PaintingRegion::Prepare(path, part->RegionExcludes(), part->BakedRegion);
    // Prepare falls back to rasterising when the stored raster does not fit, so a usable result
    // alone proves nothing. The flag tells which way was taken, and bakeProblem gives the reason.
    EXPECT_TRUE(stored.fromBake) << name << ": " << stored.bakeProblem << " (run tools/pictures/build.py)";
    auto made = PaintingRegion::Prepare(path, part->RegionExcludes());
    // Guards the comparison: both sides must come from different sources, or it would compare the
    // stored raster with itself.
    ASSERT_FALSE(made.fromBake);
    auto a = stored.raster.texture->GetPixelData(), b = made.raster.texture->GetPixelData();
    // Compared besides the bytes, because a 100 by 50 and a 50 by 100 texture of one colour hold
    // identical data.
    ASSERT_EQ(stored.raster.texture->width(), made.raster.texture->width()) << name;
    ASSERT_EQ(stored.raster.texture->height(), made.raster.texture->height()) << name;
    EXPECT_TRUE(std::equal(a.begin(), a.end(), b.begin(), b.end())) << name;
    EXPECT_EQ(stored.raster.points, made.raster.points) << name;
    EXPECT_EQ(stored.min, made.min);
    EXPECT_EQ(stored.max, made.max);
  }
  platform::Object::DestroyImmediate(obj);
}

// The address doubles as the test name. Googletest accepts only letters, digits and underscores
// there, which the digits-only filter on addresses ensures.
INSTANTIATE_TEST_SUITE_P(Content, ShippedLevel, ::testing::ValuesIn(ShippedAddresses("Level_")),
                         [](const auto& named) { return named.param; });

class ShippedGallery : public testkit::WorldFixture, public ::testing::WithParamInterface<std::string> {};

TEST_P(ShippedGallery, InitsAndEveryPartPaintsToFull) {
  const std::string address = GetParam();
  platform::ConsoleCapture console;
  auto tpl = assets->ForceLoadAsset<platform::ObjectTemplate>(address);
  ASSERT_NE(tpl, nullptr);
  ASSERT_NO_THROW(CheckGalleryPicture(*tpl));
  auto* gallery = platform::Object::Instantiate(*tpl)->GetComponent<Gallery>();
  ASSERT_NE(gallery, nullptr);
  // The id inside the template has to agree with its address, since the thumbnail's address is
  // built from that id further down.
  EXPECT_EQ("Gallery_" + std::to_string(gallery->Id()), address);
  gallery->Init();
  const auto parts = gallery->GalleryParts();
  ASSERT_GE(parts.size(), 3u);
  for (const auto& part : parts) {
    const std::string name = part->gameObject()->name();
    ASSERT_NE(part->SpriteRenderer()->sprite(), nullptr) << name;
    // An unpainted part is hidden through zero alpha, not by disabling its renderer; completing it
    // sets the colour to opaque white.
    EXPECT_EQ(part->SpriteRenderer()->color().a, 0.f) << name << " shows before it is painted";
    ASSERT_TRUE(part->PaintingPoint) << name;
    // Paint through each required point, as a player scrubbing the part would.
    std::vector<Vector2> targets;
    for (auto local : part->RequiredPoints) {
      // Required points are stored in the part's own space while Paint takes world positions, so a
      // moved or scaled part would be missed without this conversion.
      auto w = part->transform()->TransformPoint({local.x, local.y, 0});
      targets.push_back({w.x, w.y});
    }
    // The targets were gathered beforehand, so nothing Paint does to RequiredPoints can upset this
    // loop.
    for (auto t : targets) part->Paint(t);
    // Every required point was a target, so the rate has to be exactly full, unlike the 0.7
    // accepted after the coarser sweep of a level part.
    EXPECT_EQ(part->FillRate(), 1.0) << name;
    part->CompletePainting();
    EXPECT_EQ(part->SpriteRenderer()->color(), platform::Color::white());
  }
  // Its thumbnail has one image per part.
  auto thumbTpl = assets->ForceLoadAsset<platform::ObjectTemplate>("GalleryImage_" + std::to_string(gallery->Id()));
  ASSERT_NE(thumbTpl, nullptr);
  auto* view = platform::Object::Instantiate(*thumbTpl)->GetComponent<GalleryImageView>();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->GetAllPaintingRegionsImage().size(), parts.size());
  EXPECT_EQ(console.Count(platform::ConsoleLevel::Error), 0);
}

INSTANTIATE_TEST_SUITE_P(Content, ShippedGallery, ::testing::ValuesIn(ShippedAddresses("Gallery_")),
                         [](const auto& named) { return named.param; });

TEST(ShippedContent, NineLevelsThreeGalleriesAndEveryGalleryRowHasItsPicture) {
  // An exact count, unlike the minimum for galleries. The contact sheet also has room for just
  // nine levels, so adding one means changing both tests.
  EXPECT_EQ(ShippedAddresses("Level_").size(), 9u);
  auto galleries = ShippedAddresses("Gallery_");
  EXPECT_GE(galleries.size(), 3u);
  GalleryBlueprint table;
  std::ifstream in(platform::AssetsRoot() / "Resources" / "BlueprintData" / "Gallery.csv");
  std::string csv((std::istreambuf_iterator<char>(in)), {});
  UseGameplay();
  table.DeserializeFromCsv(csv);
  ASSERT_GE(table.Count(), 3u);
  // The table has to offer all three kinds of unlocking. A row with no level set counts as
  // unlocked by ad, level 3 or lower as by level, and level 4 or higher as later.
  bool byLevel = false, byAd = false, later = false;
  for (const auto* row : table.Values()) {
    EXPECT_NE(std::find(galleries.begin(), galleries.end(), "Gallery_" + std::to_string(row->Id)), galleries.end())
        << "gallery row " << row->Id << " has no picture";
    if (!row->UnlockAtLevel)
      byAd = true;
    else if (*row->UnlockAtLevel <= 3)
      byLevel = true;
    else
      later = true;
  }
  EXPECT_TRUE(byLevel && byAd && later);
}

}  // namespace
}  // namespace gameplay
