/*
 * Checks camera coordinate conversion, point tests against 2D collider shapes, and the order in
 * which overlapping colliders are picked. WorldFixture fixes the screen at 540 by 960, on which
 * the expected pixel values depend, and builds tagged cameras. Collider cases are set up through
 * transforms, so scale, rotation and offset are tested together with the shapes.
 */
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/Collider2D.h"
#include "platform/graphics/Renderers.h"
#include "platform/graphics/SortingLayer.h"
#include "tests/support/EngineFixture.h"

namespace platform {
namespace {

class WorldFixture : public ::testsupport::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    Screen::SetResolution(540, 960);
  }
  // The size is half the visible height in world units; the width follows from the aspect ratio.
  // The tag is what lets Camera::main find the camera.
  Camera* MakeCamera(Vector3 at, float size) {
    GameObject* go = GameObject::Create("Main Camera");
    go->setTag("MainCamera");
    go->transform()->setPosition(at);
    auto* cam = go->AddComponent<Camera>();
    cam->orthographicSize = size;
    return cam;
  }
};

void ExpectNear(Vector3 a, Vector3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-3f);
  EXPECT_NEAR(a.y, b.y, 1e-3f);
  EXPECT_NEAR(a.z, b.z, 1e-3f);
}

TEST_F(WorldFixture, OrthographicCameraConvertsScreenViewportAndWorld) {
  Camera* cam = MakeCamera({2, 3, -10}, 8);
  EXPECT_EQ(cam, Camera::main());
  EXPECT_FLOAT_EQ(cam->aspect(), 540.f / 960.f);
  // Half the width is 8 * 540 / 960 = 4.5 units, so the view spans x from -2.5 to 6.5 around the
  // camera at x = 2.
  float halfW = 8 * 540.f / 960.f;
  // The screen z is the distance in front of the camera: 10 from z = -10 gives world z 0. Pixel
  // (405, 240) lies halfway from the centre to the right and bottom edges, giving (4.25, -1). Each
  // pair is checked in both directions.
  struct Case {
    Vector3 screen, world;
  } cases[] = {
      {{270, 480, 10}, {2, 3, 0}},
      {{0, 0, 10}, {2 - halfW, 3 - 8, 0}},
      {{540, 960, 0}, {2 + halfW, 3 + 8, -10}},
      {{405, 240, 10}, {2 + halfW / 2, 3 - 4, 0}},
  };
  for (const auto& c : cases) {
    ExpectNear(cam->ScreenToWorldPoint(c.screen), c.world);
    ExpectNear(cam->WorldToScreenPoint(c.world), c.screen);
  }
  ExpectNear(cam->ViewportToWorldPoint({1, 0.5f, 10}), {2 + halfW, 3, 0});
  ExpectNear(cam->WorldToViewportPoint({2, 3 + 8, 0}), {0.5f, 1, 10});
}

TEST_F(WorldFixture, CameraRectLimitsTheViewportAndOnlyTaggedCameraIsMain) {
  Camera* cam = MakeCamera({0, 0, -10}, 5);
  // The camera covers the right half of the screen, 270 pixels starting at x = 270. Pixel 405 is
  // therefore (405 - 270) / 270 = 0.5 across its viewport.
  cam->rect = {0.5f, 0, 0.5f, 1};
  EXPECT_EQ(cam->pixelWidth(), 270);
  ExpectNear(cam->ScreenToViewportPoint({405, 480, 0}), {0.5f, 0.5f, 0});
  cam->gameObject()->setTag("Untagged");
  EXPECT_EQ(Camera::main(), nullptr);
  cam->gameObject()->setTag("MainCamera");
  // The tag alone is not enough: a disabled camera is passed over as well.
  cam->setEnabled(false);
  EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(WorldFixture, CollidersContainPointsInWorldSpace) {
  auto* box = GameObject::Create("Box")->AddComponent<BoxCollider2D>();
  box->transform()->setPosition({10, 0, 0});
  box->transform()->setLocalScale({2, 1, 1});
  box->transform()->setEulerAngles({0, 0, 90});
  box->size = {2, 1};
  auto* circle = GameObject::Create("Circle")->AddComponent<CircleCollider2D>();
  circle->radius = 1;
  circle->offset = {1, 0};
  circle->transform()->setLocalScale({1, 3, 1});
  auto* poly = GameObject::Create("L")->AddComponent<PolygonCollider2D>();
  poly->transform()->setPosition({-10, 0, 0});
  // The outline is an L whose notch is the upper right quarter. The second path lies inside it and
  // takes its area out of the shape.
  poly->setPoints({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}});
  poly->SetPath(1, {{0.2f, 0.2f}, {0.6f, 0.2f}, {0.6f, 0.6f}, {0.2f, 0.6f}});  // a hole
  auto* edge = GameObject::Create("Edge")->AddComponent<EdgeCollider2D>();
  edge->transform()->setPosition({0, 20, 0});
  edge->edgeRadius = 0.25f;

  // Polygon points are relative to x = -10: (-8.5, 1.5) is (1.5, 1.5) in the notch, and (-9.6,
  // 0.4) is (0.4, 0.4) in the hole. The edge counts points within 0.25 of its line, so 0.2 above
  // is in and 0.3 is out.
  struct Case {
    Collider2D* c;
    Vector2 p;
    bool in;
  } cases[] = {
      // rotated 90 degrees and scaled 2 in x: 4 tall, 1 wide around (10, 0)
      {box, {10, 1.9f}, true},
      {box, {10.6f, 0}, false},
      {box, {10.45f, -1.95f}, true},
      // scale 3 in y makes the radius 3; the offset moves the centre to (1, 0)
      {circle, {3.9f, 0}, true},
      {circle, {1, 2.9f}, true},
      {circle, {-2.1f, 0}, false},
      {poly, {-9.5f, 1.5f}, true},
      {poly, {-8.5f, 1.5f}, false},
      {poly, {-9.6f, 0.4f}, false},
      {poly, {-8, 0.5f}, true},  // on the outline
      {edge, {0.4f, 20.2f}, true},
      {edge, {0, 20.3f}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(c.c->OverlapPoint(c.p), c.in) << c.c->name() << " at " << c.p.x << "," << c.p.y;
  Bounds b = box->bounds();
  EXPECT_NEAR(b.extents.x, 0.5f, 1e-4f);
  EXPECT_NEAR(b.extents.y, 2.f, 1e-4f);
}

TEST_F(WorldFixture, OverlapPointOrdersBySortingLayerThenOrderThenDepth) {
  int front = SortingLayer::NameToID("ColliderFront");
  auto make = [](const char* name, int layer, int order, float z) {
    GameObject* go = GameObject::Create(name);
    go->transform()->setPosition({0, 0, z});
    auto* r = go->AddComponent<SpriteRenderer>();
    r->setSortingLayerID(layer);
    r->setSortingOrder(order);
    return go->AddComponent<BoxCollider2D>();
  };
  struct Case {
    const char* name;
    int layer, order;
    float z;
  };
  // In each pair the second entry must win. Layer outranks order, so -3 on the front layer beats
  // 99 on the default one; with both equal, the smaller z wins.
  const Case table[][2] = {
      {{"low order", 0, 1, 0}, {"high order", 0, 5, 0}},
      {{"default layer", 0, 99, 0}, {"front layer", front, -3, 0}},
      {{"far", 0, 2, 5}, {"near", 0, 2, -1}},
  };
  for (const auto& pair : table) {
    ::testsupport::ResetEngine();
    Collider2D* a = make(pair[0].name, pair[0].layer, pair[0].order, pair[0].z);
    Collider2D* b = make(pair[1].name, pair[1].layer, pair[1].order, pair[1].z);
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), b) << pair[1].name;
    EXPECT_EQ(Physics2D::OverlapPointAll({0, 0}).size(), 2u);
    a->setEnabled(false);
    EXPECT_EQ(Physics2D::OverlapPointAll({0, 0}).size(), 1u);
  }
  // The trigger leads in layer, order and depth, yet the single-point query must not return it.
  auto* trigger = make("trigger", front, 100, -5);
  trigger->isTrigger = true;
  EXPECT_NE(Physics2D::OverlapPoint({0, 0}), trigger);
}

}  // namespace
}  // namespace platform
