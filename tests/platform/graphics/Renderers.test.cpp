/*
 * Checks renderers attached to live objects: world bounds, copying through Instantiate, material
 * ownership, sorting layers and particle emission. Components are added to objects made by
 * GameObject::Create, and the particle tests move time forward with explicit engine steps. This
 * keeps particle lifetimes independent of the real clock.
 */
#include "platform/graphics/Renderers.h"

#include <gtest/gtest.h>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Engine.h"
#include "platform/graphics/ParticleSystem.h"
#include "platform/graphics/SortingLayer.h"
#include "tests/support/EngineFixture.h"

namespace platform {
namespace {

class RenderersTest : public testsupport::EngineFixture {};

TEST_F(RenderersTest, WorldBoundsFollowTheTransformAlsoWhileDisabled) {
  auto* obj = GameObject::Create("Sprite");
  obj->transform()->setPosition({10, 0, 0});
  obj->transform()->setLocalScale({2, 2, 1});
  auto* r = obj->AddComponent<SpriteRenderer>();
  // 100 by 50 pixels at 100 per unit is 1 by 0.5 units. The scale of 2 doubles that, so the half
  // sizes are 1 and 0.5.
  r->setSprite(Sprite::Create(Texture2D::Create(100, 50), {0, 0, 100, 50}, {0.5f, 0.5f}, 100));
  r->setEnabled(false);
  Bounds b = r->bounds();
  EXPECT_EQ(b.center, (Vector3{10, 0, 0}));
  EXPECT_EQ(b.extents, (Vector3{1, 0.5f, 0}));

  auto* m = GameObject::Create("Mesh");
  auto* filter = m->AddComponent<MeshFilter>();
  auto* mr = m->AddComponent<MeshRenderer>();
  filter->mesh()->SetVertices({{0, 0, 0}, {2, 1, 0}});
  // The renderer's bounds build on those of the filter's mesh, so they are computed after the
  // vertices are set.
  filter->mesh()->RecalculateBounds();
  m->transform()->setRotation(Quaternion::Euler(0, 0, 90));
  Bounds mb = mr->bounds();
  // The quarter turn maps (x, y) to (-y, x): the corner (2, 1) goes to (-1, 2), so x runs from -1
  // to 0 and y from 0 to 2.
  EXPECT_NEAR(mb.min().x, -1, 1e-5f);
  EXPECT_NEAR(mb.max().y, 2, 1e-5f);
}

// A live copy carries what a template sets: the colour is a property (getter and setter), not a member.
TEST_F(RenderersTest, LiveCopyKeepsTheSpriteColourAndMaskInteraction) {
  RegisterGraphicsComponents(ComponentRegistry::Instance());
  auto* obj = GameObject::Create("Sprite");
  auto* r = obj->AddComponent<SpriteRenderer>();
  // The four channels differ, so a dropped or swapped channel would show in the copy.
  r->setColor(Color{0.25f, 0.5f, 0.75f, 0.4f});
  r->maskInteraction = SpriteMaskInteraction::VisibleInsideMask;
  GameObject* copy = Object::Instantiate(obj);
  ASSERT_NE(copy, nullptr);
  auto* c = copy->GetComponent<SpriteRenderer>();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->color(), (Color{0.25f, 0.5f, 0.75f, 0.4f}));
  EXPECT_EQ(c->maskInteraction, SpriteMaskInteraction::VisibleInsideMask);
  r->setColor(Color::white());  // the copy has its own value
  EXPECT_EQ(c->color(), (Color{0.25f, 0.5f, 0.75f, 0.4f}));
}

TEST_F(RenderersTest, MaterialIsCopiedOnFirstUseAndSharedMaterialIsNot) {
  auto shared = Material::Create("Line", Color::red());
  auto* r = GameObject::Create("R")->AddComponent<MeshRenderer>();
  r->setSharedMaterial(shared);
  EXPECT_EQ(r->sharedMaterial(), shared);
  // The first call to material() clones the shared material and puts the clone in the renderer's
  // own slot. The shared original stays red, while sharedMaterial() now returns the blue clone.
  r->material()->color = Color::blue();
  EXPECT_EQ(shared->color, Color::red());
  EXPECT_EQ(r->sharedMaterial()->color, Color::blue());
  EXPECT_EQ(r->material(), r->sharedMaterial());  // copied once
}

TEST_F(RenderersTest, SortingLayersByName) {
  EXPECT_EQ(SortingLayer::NameToID("Default"), 0);
  int extra = SortingLayer::NameToID("Extra");
  // Asking again for the same name must give the same ID, not a new layer.
  EXPECT_EQ(SortingLayer::NameToID("Extra"), extra);
  EXPECT_EQ(SortingLayer::IDToName(extra), "Extra");
  auto* r = GameObject::Create("R")->AddComponent<SpriteRenderer>();
  r->setSortingLayerName("Extra");
  EXPECT_EQ(r->sortingLayerID(), extra);
  // An unknown ID gives an empty name rather than an error.
  EXPECT_EQ(SortingLayer::IDToName(-4), "");
}

TEST_F(RenderersTest, EmitterEmitsWhilePlayingAndEnabledAndParticlesExpire) {
  auto* obj = GameObject::Create("Emitter");
  auto* ps = obj->AddComponent<ParticleSystem>();
  // Adding the particle system also brings its renderer along.
  ASSERT_NE(obj->GetComponent<ParticleSystemRenderer>(), nullptr);
  ps->startLifetime = 0.05f;
  // The system plays from the start, without an explicit call.
  EXPECT_TRUE(ps->isPlaying());
  Engine::Step(0.02f);
  int emitted = ps->particleCount();
  EXPECT_GT(emitted, 0);
  ps->setEmissionEnabled(false);
  // Five steps of 0.02 add up to 0.1 seconds, twice the lifetime of 0.05, so every particle
  // already emitted has expired.
  Engine::StepFrames(5, 0.02f);
  EXPECT_EQ(ps->particleCount(), 0);
  // Emission is switched back on before stopping, so the zero count below is due to Stop alone.
  ps->setEmissionEnabled(true);
  ps->Stop();
  Engine::Step(0.02f);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_FALSE(ps->isPlaying());
}

TEST_F(RenderersTest, ClearWithChildrenEmptiesChildEmitters) {
  auto* parent = GameObject::Create("Parent");
  auto* ps = parent->AddComponent<ParticleSystem>();
  auto* child = GameObject::Create("Child", parent->transform())->AddComponent<ParticleSystem>();
  Engine::Step(0.02f);
  ASSERT_GT(child->particleCount(), 0);
  // Without the flag just the system itself is cleared; the child's particles must survive until
  // the second call.
  ps->Clear(false);
  EXPECT_GT(child->particleCount(), 0);
  ps->Clear(true);
  EXPECT_EQ(child->particleCount(), 0);
}

}  // namespace
}  // namespace platform
