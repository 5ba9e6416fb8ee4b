/*
 * Checks the plain graphics data types without an engine fixture: texture pixels and uploads,
 * sprite bounds, mesh index checks and bounds, and material copies. Invalid sizes, rectangles and
 * indices are expected to throw.
 */
#include <gtest/gtest.h>

#include "platform/graphics/Material.h"
#include "platform/graphics/Mesh.h"
#include "platform/graphics/Sprite.h"
#include "platform/graphics/Texture2D.h"

namespace platform {
namespace {

TEST(Texture2D, BufferIsBottomRowFirstAndStartsTransparent) {
  Texture2D t(3, 2);
  EXPECT_EQ(t.GetPixelData().size(), 6u);
  EXPECT_EQ(t.GetPixel(1, 1), (Color32{0, 0, 0, 0}));
  t.SetPixel(2, 1, {1, 2, 3, 4});
  // Pixels are stored row by row, so (2, 1) in a texture 3 wide sits at 1 * 3 + 2 = 5.
  EXPECT_EQ(t.GetPixelData()[1 * 3 + 2], (Color32{1, 2, 3, 4}));
  // Clamping (5, 5) to the edge would hit (2, 1), so the unchanged value below also rules that
  // out.
  t.SetPixel(5, 5, {9, 9, 9, 9});  // outside: ignored
  EXPECT_EQ(t.GetPixels32()[5], (Color32{1, 2, 3, 4}));
}

TEST(Texture2D, SetPixelsChecksTheSize) {
  Texture2D t(2, 2);
  std::vector<Color32> three(3);
  EXPECT_THROW(t.SetPixels32(three), std::invalid_argument);
  std::vector<Color32> four(4, Color32{5, 6, 7, 8});
  t.SetPixels32(four);
  EXPECT_EQ(t.GetPixels32(), four);
}

TEST(Texture2D, ApplyCountsUploadsAndCallsTheHook) {
  int seen = 0;
  Texture2D::SetUploadHook([&](const Texture2D& tex) { seen += tex.width(); });
  Texture2D t(4, 1, TextureFormat::RGBA32, true);
  t.Apply();
  t.Apply(false);
  // The hook captures a local by reference, so it is cleared before that local goes away.
  Texture2D::SetUploadHook(nullptr);
  EXPECT_EQ(t.uploadCount(), 2);
  EXPECT_EQ(seen, 8);
  // Widths 4, 2 and 1 make three levels.
  EXPECT_EQ(t.mipmapCount(), 3);
  EXPECT_EQ(Texture2D(4, 4).mipmapCount(), 1);
}

TEST(Sprite, BoundsFollowPivotAndPixelsPerUnit) {
  auto tex = Texture2D::Create(200, 100);
  auto centred = Sprite::Create(tex, {0, 0, 200, 100}, {0.5f, 0.5f}, 100);
  EXPECT_EQ(centred->bounds().center, (Vector3{0, 0, 0}));
  EXPECT_EQ(centred->bounds().extents, (Vector3{1, 0.5f, 0}));
  // 100 pixels at 50 per unit span 2 units; a pivot in the corner puts the centre at (1, 1).
  auto corner = Sprite::Create(tex, {0, 0, 100, 100}, {0, 0}, 50);
  EXPECT_EQ(corner->bounds().center, (Vector3{1, 1, 0}));
  EXPECT_EQ(corner->pivot(), (Vector2{0, 0}));
  EXPECT_THROW(Sprite::Create(tex, {0, 0, 201, 100}, {0.5f, 0.5f}), std::invalid_argument);
  EXPECT_THROW(Sprite::Create(nullptr, {0, 0, 1, 1}, {0.5f, 0.5f}), std::invalid_argument);
}

TEST(Mesh, BoundsAndIndexChecks) {
  Mesh m;
  m.SetVertices({{-1, 0, 0}, {3, 2, 0}, {0, -4, 1}});
  m.SetTriangles({0, 1, 2});
  // Three vertices allow indices 0 to 2, so the vertices must be set first.
  EXPECT_THROW(m.SetTriangles({0, 1, 3}), std::out_of_range);
  m.RecalculateBounds();
  EXPECT_EQ(m.bounds().min(), (Vector3{-1, -4, 0}));
  EXPECT_EQ(m.bounds().max(), (Vector3{3, 2, 1}));
  m.Clear();
  EXPECT_TRUE(m.vertices().empty() && m.triangles().empty());
  // Without vertices the bounds return to their default instead of keeping the old box.
  m.RecalculateBounds();
  EXPECT_EQ(m.bounds(), Bounds{});
}

TEST(Material, CopyIsIndependent) {
  auto a = Material::Create("Line", Color::red());
  auto b = Material::Copy(*a);
  b->color = Color::blue();
  EXPECT_EQ(a->color, Color::red());
  EXPECT_EQ(b->name, "Line");
}

}  // namespace
}  // namespace platform
