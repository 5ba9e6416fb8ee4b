/*
 * Checks how a region turns a world outline and its holes into a sprite, a mask and a list of
 * required points, and how it takes its paint point from the scene's object pool. A test wakes a
 * scene scope with the registrations it picked, adds a region and calls Init. The scope has to
 * exist before Init, because Init reaches the asset library and the pool manager through it and
 * throws when one is absent. Later calls to GetOrCreatePaintingPoint reuse the spawned point, or
 * spawn a new one if it was destroyed.
 */
#include "gameplay/level/PaintingRegion.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "foundation/assets/GameAssets.h"
#include "foundation/di/ContainerWrapper.h"
#include "foundation/di/DIExtensions.h"
#include "foundation/di/FoundationDiTypes.h"
#include "foundation/di/SceneScope.h"
#include "foundation/pools/ObjectPoolManager.h"
#include "gameplay/level/LevelComponents.h"
#include "platform/assets/AssetPaths.h"
#include "platform/async/MainThreadScheduler.h"
#include "platform/core/Console.h"
#include "platform/engine/Engine.h"
#include "platform/engine/ObjectTemplate.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/ShippedAssets.h"

namespace gameplay {
namespace {

using platform::Container;
using platform::ContainerBuilder;
using platform::Lifetime;
using platform::Vector2;
using platform::Vector3;

// The scene's scope; what it registers is chosen per test before the scope object wakes.
struct RegionSceneScope : foundation::SceneScope {
  // Static because AddComponent constructs the scope itself, which leaves no instance to hand the
  // function to before Configure runs.
  static inline std::function<void(ContainerBuilder&)> configure;
  void Configure(ContainerBuilder& b) override {
    b.Register<foundation::ContainerWrapper>(Lifetime::Scoped).AsImplementedInterfaces();
    // Calling an empty std::function throws std::bad_function_call, so a scope without a chosen
    // setup registers just the wrapper.
    if (configure) configure(b);
  }
};

// The game's scene: its scope holds the asset library over the shipped catalogue and the pools.
void GameScene(ContainerBuilder& b) {
  testsupport::RegisterGameAssets(b, testsupport::ShippedLoader());
  testsupport::RegisterObjectPools(b);
}

// Tests start and end on a reset engine, so a scope, pool or region left by one test can't serve
// the next.
class PaintingRegionTest : public ::testsupport::EngineFixture {
 protected:
  void SetUp() override {
    // The paint point template refers to component types by name, so these registrations have to
    // come before a test instantiates it; an unknown type would be logged as an error.
    platform::TypeRegistry::Instance().RegisterModule("foundation.di", foundation::RegisterDiTypes);
    platform::RegisterGraphicsComponents(platform::ComponentRegistry::Instance());
    RegisterLevelComponents(platform::ComponentRegistry::Instance());
    Reset();
  }
  void TearDown() override {
    Reset();
    // The static function outlives the fixture; clearing it keeps this test's registrations out of
    // scopes made later.
    RegionSceneScope::configure = nullptr;
  }
  static void Reset() {
    ::testsupport::ResetEngine();
    platform::MainThreadScheduler::Install();
    // Drops the scene context together with the engine objects. The "no scene scope" case relies
    // on no container being left from the case before it.
    foundation::DIExtensions::CurrentSceneContext().Reset();
  }

  RegionSceneScope* MakeScene(std::function<void(ContainerBuilder&)> configure = GameScene) {
    // Has to be in place before AddComponent, which wakes the scope and so runs Configure.
    RegionSceneScope::configure = std::move(configure);
    return platform::GameObject::Create("SceneScope")->AddComponent<RegionSceneScope>();
  }
  PaintingRegion* MakeRegion() {
    auto* obj = platform::GameObject::Create("PaintingRegion");
    // A depth other than zero lets a test see that Init moves the region in x and y but keeps z.
    obj->transform()->setPosition({0, 0, 500});
    return obj->AddComponent<PaintingRegion>();
  }
  // Lists four corners counter-clockwise from the minimum; the final `true` closes the path, so
  // the first corner isn't repeated at the end.
  static platform::VertexPath Square(Vector2 min, float size) {
    return platform::VertexPath(
        std::vector<Vector3>{
            {min.x, min.y, 0}, {min.x + size, min.y, 0}, {min.x + size, min.y + size, 0}, {min.x, min.y + size, 0}},
        true);
  }
  static std::vector<PaintingPoint*> PointsUnder(PaintingRegion* region) {
    // `true` includes inactive objects. Init leaves the paint point inactive, so a search of
    // active objects alone would not find it.
    return region->gameObject()->GetComponentsInChildren<PaintingPoint>(true);
  }
  // Pools are looked up by template, so the template is loaded through the same scope's asset
  // library that the region uses.
  static foundation::ObjectPool* PaintingPointPool(RegionSceneScope* scope) {
    auto container = scope->GetContainer();
    auto tpl = container->Resolve<foundation::IGameAssets>()->ForceLoadAsset<platform::ObjectTemplate>("PaintingPoint");
    return container->Resolve<foundation::ObjectPoolManager>()->GetPool(platform::ObjectTemplatePtr(tpl));
  }
};

// The square spans 3..4 by 4..5, which puts its centre at (3.5, 4.5); at 100 pixels per unit its
// one-unit side becomes 100 pixels.
TEST_F(PaintingRegionTest, InitCentresTheRegionAndMapsTheGridBackToWorld) {
  MakeScene();
  auto* region = MakeRegion();
  auto path = Square({3, 4}, 1);
  region->Init(5, path, {});
  EXPECT_EQ(region->transform()->position(), (Vector3{3.5f, 4.5f, 500}));
  auto* renderer = region->SpriteRenderer();
  EXPECT_FALSE(renderer->enabled());
  EXPECT_EQ(renderer->sortingOrder(), 5);
  ASSERT_NE(renderer->sprite(), nullptr);
  EXPECT_EQ(renderer->sprite()->texture()->width(), 100);
  EXPECT_FLOAT_EQ(renderer->sprite()->pixelsPerUnit(), 100);
  EXPECT_EQ(renderer->sprite()->normalizedPivot(), (Vector2{0.5f, 0.5f}));
  EXPECT_EQ(region->SpriteMask()->sprite(), renderer->sprite());
  ASSERT_EQ(region->LocalRequiredPoints.size(), 25u);
  // Grid pixels are mapped back to world units from the outline's minimum corner: the first, (18,
  // 18), gives 3 + 18 / 100 = 3.18 and 4 + 0.18 = 4.18, the last, (98, 98), gives 3.98 and 4.98.
  // Despite the field's name these are not offsets from the region's centre.
  EXPECT_NEAR(region->LocalRequiredPoints.front().x, 3.18f, 1e-5f);
  EXPECT_NEAR(region->LocalRequiredPoints.front().y, 4.18f, 1e-5f);
  EXPECT_NEAR(region->LocalRequiredPoints.back().x, 3.98f, 1e-5f);
  EXPECT_NEAR(region->LocalRequiredPoints.back().y, 4.98f, 1e-5f);
}

TEST_F(PaintingRegionTest, OutlinesThatCannotBePaintedAreLoggedOnceNamingThePart) {
  MakeScene();
  using Points = std::vector<Vector3>;
  struct Case {
    const char* name;
    Points outline;
    std::vector<Points> holes;
    const char* problem;
  };
  // The sub-pixel square is 0.004 units wide, or 0.4 pixels, which truncates to a width of 0. "all
  // hole" does get a 100 x 100 raster, but its hole covers the whole of it, so no required point
  // survives.
  const Case cases[] = {
      {"empty", {}, {}, "its outline is empty"},
      {"one point", {{1, 1, 0}}, {}, "its outline is a single point"},
      {"flat", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {}, "its outline is flat"},
      {"sub-pixel", {{0, 0, 0}, {0.004f, 0, 0}, {0.004f, 0.004f, 0}, {0, 0.004f, 0}}, {}, "smaller than a pixel"},
      {"all hole",
       {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}},
       {{{-1, -1, 0}, {2, -1, 0}, {2, 2, 0}, {-1, 2, 0}}},
       "has no required points"},
  };
  for (const auto& c : cases) {
    // A fresh capture for each case keeps warnings of earlier cases out of the counts below.
    platform::ConsoleCapture console;
    auto* part = platform::GameObject::Create(std::string("Part ") + c.name);
    auto* region = MakeRegion();
    // The warning names the parent object, so the region must hang under its part before Init
    // runs.
    region->transform()->SetParent(part->transform());
    platform::VertexPath outline(c.outline, true);
    std::vector<platform::VertexPath> holePaths;
    for (const auto& h : c.holes) holePaths.emplace_back(h, true);
    // Pointers are collected only once holePaths has stopped growing, since a reallocation would
    // leave them dangling.
    std::vector<const platform::VertexPath*> holes;
    for (const auto& h : holePaths) holes.push_back(&h);
    region->Init(1, outline, holes);
    region->Init(1, outline, holes);  // built again: still one line
    const std::string line = std::string("PaintingRegion of part 'Part ") + c.name + "': ";
    EXPECT_EQ(console.Count(platform::ConsoleLevel::Warning, line), 1) << c.name;
    EXPECT_EQ(console.Count(platform::ConsoleLevel::Warning, c.problem), 1) << c.name;
    EXPECT_TRUE(region->LocalRequiredPoints.empty()) << c.name;
  }
  // A sound outline logs nothing.
  platform::ConsoleCapture console;
  auto* region = MakeRegion();
  region->Init(1, Square({0, 0}, 1), {});
  EXPECT_EQ(console.Count(platform::ConsoleLevel::Warning), 0);
}

TEST_F(PaintingRegionTest, ExcludedShapesBecomeHoles) {
  MakeScene();
  auto* region = MakeRegion();
  auto outline = Square({0, 0}, 1);
  auto hole = Square({0.1f, 0.1f}, 0.3f);  // covers the grid points at 0.18 and 0.38
  region->Init(1, outline, {&hole});
  // The hole spans 0.1 to 0.4 on both axes. Of the grid coordinates 0.18, 0.38, 0.58, 0.78 and
  // 0.98 it takes two per axis, so 2 x 2 = 4 points go and 21 stay.
  EXPECT_EQ(region->LocalRequiredPoints.size(), 25u - 4u);
}

TEST_F(PaintingRegionTest, ShippedTemplateLoadsThroughTheCatalogueWithEveryComponentKnown) {
  // Capturing starts before the load, so messages from reading the template and from instantiating
  // it are both counted.
  platform::ConsoleCapture console;
  foundation::GameAssets assets(testsupport::ShippedLoader());
  auto tpl = assets.ForceLoadAsset<platform::ObjectTemplate>("PaintingPoint");
  ASSERT_NE(tpl, nullptr);
  auto* obj = platform::Object::Instantiate(*tpl);
  ASSERT_NE(obj, nullptr);
  EXPECT_EQ(console.Count(platform::ConsoleLevel::Error), 0) << "an unknown type or field in the template";
  EXPECT_EQ(console.Count(platform::ConsoleLevel::Warning), 0);
  auto* point = obj->GetComponent<PaintingPoint>();
  ASSERT_NE(point, nullptr);
  ASSERT_NE(point->Emitter(), nullptr);
  ASSERT_NE(point->EmitterRenderer(), nullptr);
  EXPECT_EQ(point->EmitterRenderer()->maskInteraction, platform::SpriteMaskInteraction::VisibleInsideMask);
  // With a zero lifetime or a zero rate the emitter would show no particles even when enabled.
  EXPECT_GT(point->Emitter()->startLifetime, 0.f);
  EXPECT_GT(point->Emitter()->rateOverTime, 0.f);
}

TEST_F(PaintingRegionTest, PaintPointIsSpawnedFromThePoolOnceInactiveAndMaskedAboveTheRegion) {
  auto* scope = MakeScene();
  auto* region = MakeRegion();
  auto path = Square({0, 0}, 1);
  // The layer is set before Init so that it is already on the renderer when the emitter and the
  // mask take it over.
  region->SpriteRenderer()->setSortingLayerName("Regions");
  region->Init(7, path, {});

  auto under = PointsUnder(region);
  ASSERT_EQ(under.size(), 1u);
  PaintingPoint* point = under.front();
  EXPECT_EQ(point->transform()->parent(), region->transform());
  EXPECT_FALSE(point->gameObject()->activeSelf());
  EXPECT_FALSE(point->EnableEmitter());
  EXPECT_EQ(point->Emitter()->particleCount(), 0);
  auto pools = scope->GetContainer()->Resolve<foundation::ObjectPoolManager>();
  EXPECT_TRUE(pools->IsSpawned(point->gameObject())) << "made by the scene's pool, not instantiated";
  auto* pool = PaintingPointPool(scope);
  ASSERT_NE(pool, nullptr);
  EXPECT_EQ(pool->spawnedObjects.size(), 1u);

  EXPECT_EQ(point->EmitterRenderer()->sortingOrder(), 7);
  EXPECT_EQ(point->EmitterRenderer()->sortingLayerID(), region->SpriteRenderer()->sortingLayerID());
  auto* mask = region->SpriteMask();
  EXPECT_TRUE(mask->isCustomRangeActive);
  // The mask's range is tied to the region's own order: back is 7 and front is 7 + 1 = 8, on the
  // region's layer. This keeps the mask from acting on regions with orders far from this one.
  EXPECT_EQ(mask->frontSortingOrder, 8);
  EXPECT_EQ(mask->backSortingOrder, 7);
  EXPECT_EQ(mask->frontSortingLayerID, region->SpriteRenderer()->sortingLayerID());
  EXPECT_EQ(mask->backSortingLayerID, region->SpriteRenderer()->sortingLayerID());
  EXPECT_EQ(point->EmitterRenderer()->maskInteraction, platform::SpriteMaskInteraction::VisibleInsideMask);

  // Asked again: the same object, now active; nothing new is spawned.
  EXPECT_EQ(region->GetOrCreatePaintingPoint(true), point);
  EXPECT_TRUE(point->gameObject()->activeSelf());
  EXPECT_EQ(PointsUnder(region).size(), 1u);
  EXPECT_EQ(pool->spawnedObjects.size(), 1u);
}

TEST_F(PaintingRegionTest, PaintPointDestroyedElsewhereIsSpawnedAgain) {
  auto* scope = MakeScene();
  auto* region = MakeRegion();
  auto path = Square({0, 0}, 1);
  region->Init(3, path, {});
  PaintingPoint* first = region->GetOrCreatePaintingPoint(false);
  // The Ref turns false once its object is gone, while the raw pointer `first` would dangle
  // without any sign of it.
  platform::Ref<platform::GameObject> firstObject(first->gameObject());
  platform::Object::Destroy(first->gameObject());
  // Destruction is completed by the frame step; the region is asked again only after the old
  // object has really gone.
  platform::Engine::Step(1.f / 60.f);
  ASSERT_FALSE(firstObject);

  PaintingPoint* second = region->GetOrCreatePaintingPoint(true);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->transform()->parent(), region->transform());
  EXPECT_TRUE(second->gameObject()->activeSelf());
  EXPECT_FALSE(second->EnableEmitter());
  // Order 3 was given to Init, which isn't run again, so the region has to remember it and apply
  // it to the replacement.
  EXPECT_EQ(second->EmitterRenderer()->sortingOrder(), 3);
  EXPECT_TRUE(scope->GetContainer()->Resolve<foundation::ObjectPoolManager>()->IsSpawned(second->gameObject()));
  EXPECT_EQ(PointsUnder(region).size(), 1u);
  EXPECT_EQ(region->paintingPoint(), second);
}

TEST_F(PaintingRegionTest, PaintPointEmitsOnlyWhileEnabledAndClears) {
  MakeScene();
  auto* region = MakeRegion();
  auto path = Square({0, 0}, 1);
  region->Init(1, path, {});
  auto* point = region->paintingPoint();
  // Colour and radius are set before the emitter is enabled, so the first particles already carry
  // them. The radius becomes the particle size as it is: 50 gives 50, not a diameter of 100.
  point->setColor(platform::Color::red());
  point->setRadius(50);
  platform::Engine::Step(1.f / 60.f);
  EXPECT_EQ(point->Emitter()->particleCount(), 0);
  point->setEnableEmitter(true);
  platform::Engine::Step(1.f / 60.f);
  ASSERT_GT(point->Emitter()->particleCount(), 0);
  EXPECT_EQ(point->Emitter()->particles().front().color, platform::Color::red());
  EXPECT_FLOAT_EQ(point->Emitter()->particles().front().size, 50);
  point->Clear();
  EXPECT_EQ(point->Emitter()->particleCount(), 0);
}

// A catalogue whose "PaintingPoint" is a template without the component.
std::shared_ptr<platform::IAssetLoader> LoaderWithWrongTemplate() {
  platform::AssetCatalogue catalogue;
  // The address is the one the region asks for, but its entry names an audio source template.
  // Loading therefore succeeds and the failure comes later, when the component is looked up.
  auto root = platform::AssetsRoot();
  (void)catalogue.AddCatalogueText(R"({"entries": [{"address": "PaintingPoint", "type": "GameObject",
                                                    "file": "AudioSource.json"}]})",
                                   root / "Sounds", root);
  return std::make_shared<platform::AddressLoader>(std::move(catalogue));
}

struct SpawnFailure {
  const char* name;
  // When false no scope is made at all and `configure` goes unused.
  bool withScene;
  std::function<void(ContainerBuilder&)> configure;
  // A fragment expected in the exception's text, which tells the failures apart.
  const char* reason;
};

TEST_F(PaintingRegionTest, MissingPiecesGiveAnErrorNamingTheTemplate) {
  // Each case takes away or spoils one link of the chain from scope to library, template, pool
  // manager and component, and keeps the links before it intact, so the reason reported must be
  // that link's own.
  const SpawnFailure cases[] = {
      {"no scene scope", false, nullptr, "scene scope"},
      {"no asset library", true, testsupport::RegisterObjectPools, "IGameAssets"},
      {"template not in the catalogue", true,
       [](ContainerBuilder& b) {
         testsupport::RegisterGameAssets(b, std::make_shared<platform::AddressLoader>(platform::AssetCatalogue{}));
         testsupport::RegisterObjectPools(b);
       },
       "did not load"},
      {"no pool manager", true,
       [](ContainerBuilder& b) { testsupport::RegisterGameAssets(b, testsupport::ShippedLoader()); },
       "ObjectPoolManager"},
      {"template without the component", true,
       [](ContainerBuilder& b) {
         testsupport::RegisterGameAssets(b, LoaderWithWrongTemplate());
         testsupport::RegisterObjectPools(b);
       },
       "no PaintingPoint component"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    platform::ConsoleCapture console;
    if (c.withScene) MakeScene(c.configure);
    auto* region = MakeRegion();
    auto path = Square({0, 0}, 1);
    try {
      region->Init(1, path, {});
      ADD_FAILURE() << "Init must throw";
    } catch (const std::runtime_error& e) {
      std::string what = e.what();
      EXPECT_NE(what.find("\"PaintingPoint\""), std::string::npos) << what;
      EXPECT_NE(what.find(c.reason), std::string::npos) << what;
    }
    // Holds for the last case too, where a template exists but yields an unusable object.
    EXPECT_TRUE(PointsUnder(region).empty()) << "a half-made paint point is left behind";
  }
}

}  // namespace
}  // namespace gameplay
