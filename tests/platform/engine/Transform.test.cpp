/*
 * Exercises the object tree: how placement combines through parents, what reparenting keeps or
 * refuses, and how children, paths and components are found. The geometry tests share MakeParent,
 * whose quarter turn and scale of 2 give results that can be worked out by hand. The other tests
 * build small named trees and check lookups, sibling order and the effect of inactive levels.
 * Objects are created through GameObject::Create and live in the active scene, so the tests rely
 * on the engine fixture for their surroundings.
 */
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "platform/core/Console.h"

using namespace platform;
using enginetest::EngineTest;

namespace {

// Compares component by component with a tolerance, because a turn of 90 degrees through a
// quaternion leaves small rounding errors that exact equality would reject.
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

class TransformTest : public EngineTest {
 protected:
  // Parent at (10, 0, 0), turned 90 degrees about z, scaled 2.
  Transform* MakeParent(const char* name = "Parent") {
    Transform* t = GameObject::Create(name)->transform();
    t->setLocalPosition({10, 0, 0});
    t->setLocalRotation(Quaternion::Euler(0, 0, 90));
    t->setLocalScale({2, 2, 2});
    return t;
  }
};

TEST_F(TransformTest, WorldPlacementComposesParents) {
  Transform* parent = MakeParent();
  Transform* child = GameObject::Create("Child", parent)->transform();
  child->setLocalPosition({1, 0, 0});
  // Scale applies first, then rotation, then translation: (1, 0, 0) becomes (2, 0, 0), turns to
  // (0, 2, 0) and lands at (10, 2, 0).
  ExpectNear(child->position(), {10, 2, 0});
  ExpectNear(child->right(), {0, 1, 0});
  ExpectNear(child->up(), {-1, 0, 0});
  ExpectNear(child->lossyScale(), {2, 2, 2});
  ExpectNear(parent->TransformPoint({0, 1, 0}), {8, 0, 0});

  // The inverse calls must undo both the parent's and the child's placement. Negative and
  // fractional points also catch a lost sign or a scale that is applied only one way.
  const Vector3 points[] = {{0, 0, 0}, {3, -4, 5}, {-7.5f, 2, 0.25f}};
  for (Vector3 p : points) {
    ExpectNear(child->InverseTransformPoint(child->TransformPoint(p)), p);
    ExpectNear(child->InverseTransformVector(child->TransformVector(p)), p);
  }
  // Setting a world position solves for the local one: (0, 0, 0) minus (10, 0, 0) is (-10, 0, 0),
  // turned back it is (0, 10, 0), and divided by 2 it is (0, 5, 0).
  child->setPosition({0, 0, 0});
  ExpectNear(child->position(), {0, 0, 0});
  ExpectNear(child->localPosition(), {0, 5, 0});
}

// One SetParent call's flag with the local and world positions that must hold afterwards.
struct ParentCase {
  bool worldPositionStays;
  Vector3 expectedLocal;
  Vector3 expectedWorld;
};

class SetParentTest : public TransformTest, public ::testing::WithParamInterface<ParentCase> {};

TEST_P(SetParentTest, KeepsWorldOrLocalPlacement) {
  const ParentCase& c = GetParam();
  Transform* parent = MakeParent();
  Transform* t = GameObject::Create("Moved")->transform();
  // The object is still a root here, so this local position is also its world position.
  t->setLocalPosition({10, 4, 0});
  t->SetParent(parent, c.worldPositionStays);
  EXPECT_EQ(t->parent(), parent);
  ExpectNear(t->localPosition(), c.expectedLocal);
  ExpectNear(t->position(), c.expectedWorld);
  EXPECT_EQ(t->gameObject()->scene(), parent->gameObject()->scene());
  // The moved object must leave the scene's root list, so only the parent is counted.
  EXPECT_EQ(SceneManager::GetActiveScene().rootCount(), 1);
}

// When the world position stays, (10, 4, 0) lies (0, 4, 0) from the parent, which turns back to
// (4, 0, 0) and halves to (2, 0, 0). Otherwise the local values are kept and scaled to (20, 8, 0),
// turned to (-8, 20, 0) and moved to (2, 20, 0).
INSTANTIATE_TEST_SUITE_P(Cases, SetParentTest,
                         ::testing::Values(ParentCase{true, {2, 0, 0}, {10, 4, 0}},
                                           ParentCase{false, {10, 4, 0}, {2, 20, 0}}));

TEST_F(TransformTest, SetParentKeepsWorldRotationAndScale) {
  Transform* parent = MakeParent();
  Transform* t = GameObject::Create("R")->transform();
  t->setLocalScale({4, 4, 4});
  t->SetParent(parent, true);
  // World scale 4 under a parent of scale 2 needs local scale 2. Detaching with the same flag has
  // to bring back 4.
  ExpectNear(t->localScale(), {2, 2, 2});
  ExpectNear(t->right(), {1, 0, 0});
  t->SetParent(nullptr, true);
  EXPECT_EQ(t->parent(), nullptr);
  ExpectNear(t->localScale(), {4, 4, 4});
  ExpectNear(t->right(), {1, 0, 0});
}

TEST_F(TransformTest, ParentingUnderOwnDescendantIsRefused) {
  Transform* a = GameObject::Create("A")->transform();
  Transform* b = GameObject::Create("B", a)->transform();
  // The capture has to exist before the two calls, since it counts the errors they log. Both the
  // cycle and the self-parenting must leave the tree unchanged.
  ConsoleCapture capture;
  a->SetParent(b);
  a->SetParent(a);
  EXPECT_EQ(capture.Count(ConsoleLevel::Error, "SetParent"), 2);
  EXPECT_EQ(a->parent(), nullptr);
  EXPECT_EQ(b->parent(), a);
}

TEST_F(TransformTest, ReparentingUnderInactiveParentDisablesBehaviours) {
  GameObject* off = GameObject::Create("Off");
  off->SetActive(false);
  GameObject* g = GameObject::Create("G");
  g->AddComponent<enginetest::Probe>();
  // Takes the entries logged while the probe was added, so that the later check sees just what
  // reparenting caused.
  TakeJournal();
  g->transform()->SetParent(off->transform());
  EXPECT_EQ(TakeJournal(), (std::vector<std::string>{"OnDisable G"}));
  EXPECT_FALSE(g->activeInHierarchy());
}

TEST_F(TransformTest, FindByPath) {
  Transform* root = GameObject::Create("Root")->transform();
  Transform* panel = GameObject::Create("Panel", root)->transform();
  Transform* button = GameObject::Create("Button", panel)->transform();
  Transform* hidden = GameObject::Create("Hidden", panel)->transform();
  hidden->gameObject()->SetActive(false);
  GameObject::Create("Button", root);  // same name, other branch

  // Paths are relative to the root transform: an empty path gives the start itself, while "." and
  // ".." act as steps. Inactive children are found here, unlike in the global lookup below.
  struct Case {
    const char* path;
    Transform* expected;
  } cases[] = {
      {"Panel/Button", button},   {"Panel", panel},           {"", root},
      {"Panel/Hidden", hidden},   {"Panel/Nope", nullptr},    {"Nope/Button", nullptr},
      {"Panel/./Button", button}, {"Panel/Button/..", panel},
  };
  for (auto& c : cases) EXPECT_EQ(root->Find(c.path), c.expected) << c.path;

  EXPECT_EQ(GameObject::Find("/Root/Panel/Button"), button->gameObject());
  EXPECT_EQ(GameObject::Find("Root/Panel/Hidden"), nullptr) << "global find sees active objects only";
  // A bare name matches at any depth, so an object that is not a root is found without its full
  // path.
  EXPECT_EQ(GameObject::Find("Panel"), panel->gameObject());
  EXPECT_EQ(GameObject::Find("Hidden"), nullptr);
}

TEST_F(TransformTest, SiblingOrder) {
  Transform* root = GameObject::Create("Root")->transform();
  Transform* a = GameObject::Create("A", root)->transform();
  Transform* b = GameObject::Create("B", root)->transform();
  Transform* c = GameObject::Create("C", root)->transform();
  auto names = [&] {
    std::string s;
    for (Transform* t : root->children()) s += t->name();
    return s;
  };
  EXPECT_EQ(names(), "ABC");
  c->SetAsFirstSibling();
  EXPECT_EQ(names(), "CAB");
  c->SetAsLastSibling();
  // After C returns to the end the order is ABC. Moving A to index 1 counts positions in the
  // resulting list, giving BAC.
  a->SetSiblingIndex(1);
  EXPECT_EQ(names(), "BAC");
  EXPECT_EQ(a->GetSiblingIndex(), 1);
  EXPECT_EQ(root->GetChild(2), c);
  EXPECT_EQ(root->GetChild(3), nullptr);
  // An index past the end is clamped to the last place, so B goes behind C.
  b->SetSiblingIndex(99);
  EXPECT_EQ(names(), "ACB");
}

TEST_F(TransformTest, ComponentLookupsAcrossTheTree) {
  GameObject* root = GameObject::Create("Root");
  GameObject* mid = GameObject::Create("Mid", root->transform());
  GameObject* leaf = GameObject::Create("Leaf", mid->transform());
  auto* leafProbe = leaf->AddComponent<enginetest::Probe>();
  auto* rootProbe = root->AddComponent<enginetest::Probe>();
  EXPECT_EQ(root->GetComponentInChildren<enginetest::Probe>(), rootProbe) << "own object first";
  EXPECT_EQ(mid->GetComponentInChildren<enginetest::Probe>(), leafProbe);
  EXPECT_EQ(leaf->GetComponentInParent<enginetest::Probe>(), leafProbe);
  EXPECT_EQ(mid->GetComponentInParent<enginetest::Probe>(), rootProbe);
  EXPECT_EQ(root->GetComponentsInChildren<enginetest::Probe>().size(), 2u);
  // This makes the leaf inactive through its ancestor, although its own flag is not touched.
  // Searches without the include-inactive argument then pass over it.
  mid->SetActive(false);
  EXPECT_EQ(root->GetComponentsInChildren<enginetest::Probe>().size(), 1u);
  EXPECT_EQ(root->GetComponentsInChildren<enginetest::Probe>(true).size(), 2u);
  EXPECT_EQ(leafProbe->GetComponentInParent<enginetest::Probe>(), rootProbe) << "inactive levels are skipped";
  EXPECT_EQ(leafProbe->GetComponentInParent<enginetest::Probe>(true), leafProbe);
  EXPECT_EQ(root->GetOrAddComponent<enginetest::Probe>(), rootProbe);
  // The middle object had no probe, so one is added even though the object is inactive. The count
  // below shows that exactly one was made.
  EXPECT_NE(mid->GetOrAddComponent<enginetest::Probe>(), nullptr);
  EXPECT_EQ(mid->GetComponents<enginetest::Probe>().size(), 1u);
}

}  // namespace
