#include "platform/paths/PathComponent.h"

#include <gtest/gtest.h>

#include "platform/engine/Engine.h"

namespace platform {
namespace {

TEST(PathComponent, VertexPathFollowsEditsAndReplacements) {
  Engine::Reset();
  auto* c = GameObject::Create("Path")->AddComponent<PathComponent>();
  c->setVertexSpacing(10.f);
  EXPECT_NEAR(c->path().length(), 2.f, 0.2f);  // the default path spans x from -1 to 1
  std::vector<Vector3> line{{0, 0, 0}, {3, 0, 0}};
  auto bezier = std::make_shared<BezierPath>(std::span<const Vector3>(line), false, 0.f);
  c->setBezierPath(bezier);
  EXPECT_NEAR(c->path().length(), 3.f, 1e-5f);
  bezier->MovePoint(3, {5, 0, 0});
  EXPECT_NEAR(c->path().length(), 5.f, 1e-5f);
  c->setBezierPath(nullptr);  // refused
  EXPECT_EQ(c->bezierPath(), bezier);
  Engine::Reset();
}

}  // namespace
}  // namespace platform
