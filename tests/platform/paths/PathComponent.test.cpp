/*
 * Tests how PathComponent keeps its sampled vertex path in step with the Bezier path it holds. An
 * edit made directly on the Bezier path, a replaced path or a changed spacing must show at the
 * next path() call, with no explicit refresh. Two components may share one Bezier path through
 * ShareWith, whereas instantiating an object gives the copy a separate one.
 */
#include "platform/paths/PathComponent.h"

#include <gtest/gtest.h>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Engine.h"
#include "tests/support/EngineFixture.h"

namespace platform {
namespace {

class PathComponentTest : public testsupport::EngineFixture {};

TEST_F(PathComponentTest, VertexPathFollowsEditsAndReplacements) {
  auto* c = GameObject::Create("Path")->AddComponent<PathComponent>();
  c->setVertexSpacing(10.f);
  EXPECT_NEAR(c->path().length(), 2.f, 0.2f);  // the default path spans x from -1 to 1
  std::vector<Vector3> line{{0, 0, 0}, {3, 0, 0}};
  auto bezier = std::make_shared<BezierPath>(std::span<const Vector3>(line), false, 0.f);
  c->setBezierPath(bezier);
  EXPECT_NEAR(c->path().length(), 3.f, 1e-5f);
  // Points are stored as anchor, control, control, anchor, so index 3 is the second anchor. The
  // edit goes through the test's own pointer, and the component must still notice it: the length
  // goes from 3 to 5.
  bezier->MovePoint(3, {5, 0, 0});
  EXPECT_NEAR(c->path().length(), 5.f, 1e-5f);
  c->setBezierPath(nullptr);  // refused
  EXPECT_EQ(c->bezierPath(), bezier);
}

TEST_F(PathComponentTest, SharingTakesTheSamePolylineAndLaterEditsShowInBoth) {
  auto* stroke = GameObject::Create("Stroke")->AddComponent<PathComponent>();
  std::vector<Vector3> anchors{{0, 0, 0}, {1, 2, 0}, {3, 0, 0}};
  stroke->setBezierPath(std::make_shared<BezierPath>(std::span<const Vector3>(anchors), false));
  stroke->setVertexSpacing(0.1f);
  auto* guide = GameObject::Create("Guide")->AddComponent<PathComponent>();  // spacing 0.05 of its own
  guide->ShareWith(*stroke);
  EXPECT_EQ(guide->bezierPath(), stroke->bezierPath());
  // Sharing also takes over the spacing; with a different one the two polylines would have
  // different vertices even on the same curve.
  EXPECT_EQ(guide->vertexSpacing(), 0.1f);
  EXPECT_EQ(guide->path().localPoints(), stroke->path().localPoints());
  stroke->bezierPath()->MovePoint(6, {5, 0, 0});  // the last anchor
  EXPECT_EQ(guide->path().localPoints(), stroke->path().localPoints());
  EXPECT_NEAR(guide->path().GetPoint(guide->path().NumPoints() - 1).x, 5.f, 1e-5f);
}

TEST_F(PathComponentTest, LiveCopyKeepsVertexSpacingAndOwnsItsPath) {
  RegisterPathComponents(ComponentRegistry::Instance());
  auto* original = GameObject::Create("Path")->AddComponent<PathComponent>();
  std::vector<Vector3> line{{0, 0, 0}, {3, 0, 0}};
  original->setBezierPath(std::make_shared<BezierPath>(std::span<const Vector3>(line), false, 0.f));
  original->setVertexSpacing(0.5f);
  GameObject* copyObject = Object::Instantiate(original->gameObject());
  ASSERT_NE(copyObject, nullptr);
  auto* copy = copyObject->GetComponent<PathComponent>();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->vertexSpacing(), 0.5f);
  EXPECT_EQ(copy->path().NumPoints(), original->path().NumPoints());
  // The pointers must differ, or moving the copy's anchor below would stretch the original as
  // well.
  EXPECT_NE(copy->bezierPath(), original->bezierPath());
  copy->bezierPath()->MovePoint(3, {5, 0, 0});  // edits of the copy leave the original alone
  EXPECT_NEAR(original->path().length(), 3.f, 1e-5f);
  EXPECT_NEAR(copy->path().length(), 5.f, 1e-5f);
}

}  // namespace
}  // namespace platform
