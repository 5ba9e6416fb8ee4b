/*
 * Checks the manager that hands out copies of object templates and takes them back for reuse. A
 * pool is a component in the scene that lists idle copies in pooledObjects and those handed out in
 * spawnedObjects; Spawn moves a copy to the second list and activates it, Recycle moves it back
 * and deactivates it. The tests compare those lists with what the manager reports and with the
 * scene hierarchy. Several of them destroy copies or pools from outside, after which the manager
 * has to drop its entries without failing.
 */
#include "foundation/pools/ObjectPoolManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "foundation/assets/GameAssets.h"
#include "foundation/pools/StartupPool.h"
#include "platform/async/MainThreadScheduler.h"
#include "platform/engine/Engine.h"
#include "tests/support/EngineFixture.h"

namespace foundation {
namespace {

using platform::Engine;
using platform::GameObject;
using platform::ObjectTemplate;
using platform::Ref;
using platform::Vector3;

class PoolTest : public testsupport::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    platform::MainThreadScheduler::Install();
    assets = std::make_shared<GameAssets>(std::make_shared<platform::AddressLoader>());
    pools = std::make_unique<ObjectPoolManager>(assets);
    // The scale of 2 differs from the usual 1, so a test can tell a scale restored from the
    // template from one merely reset.
    coin = ObjectTemplate::Parse(R"({"name": "Coin", "transform": {"scale": [2, 2, 2]}})", "Coin");
    star = ObjectTemplate::Parse(R"({"name": "Star"})", "Star");
  }
  void TearDown() override {
    // The manager goes before the assets it was given, and both go before the engine is taken
    // down.
    pools.reset();
    assets.reset();
    EngineFixture::TearDown();
  }
  // Walks up the parents and puts each name in front, giving the same form as the path in the
  // manager's error message.
  static std::string Path(GameObject* g) {
    std::string p = g->name();
    for (auto* t = g->transform()->parent(); t; t = t->parent()) p = t->gameObject()->name() + "/" + p;
    return p;
  }
  std::shared_ptr<GameAssets> assets;
  std::unique_ptr<ObjectPoolManager> pools;
  platform::ObjectTemplatePtr coin, star;
};

TEST_F(PoolTest, FirstSpawnMakesOnePoolObjectUnderTheDefaultRoot) {
  GameObject* a = pools->Spawn(coin);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(Path(a), "ObjectPoolManager/[Pool] Coin/Coin(Clone)");
  ObjectPool* pool = pools->GetPool(coin);
  ASSERT_NE(pool, nullptr);
  EXPECT_TRUE(pool->pooledObjects.empty()) << "the one copy made was handed out";
  EXPECT_EQ(pool->spawnedObjects.size(), 1u);
  pools->Recycle(a);
  EXPECT_FALSE(a->activeSelf());
  // The idle copy is reused: the very same object comes back instead of a new one.
  EXPECT_EQ(pools->Spawn(coin), a);
  EXPECT_TRUE(a->activeSelf());
}

TEST_F(PoolTest, ReuseIsLastInFirstOutAndRestoresPlacement) {
  GameObject* objs[3];
  for (auto*& o : objs) o = pools->Spawn(coin);
  for (auto* o : objs) {
    // Changes the scale while the copy is out, so the last check can show that Spawn undoes it.
    // Copies go back in the order 0, 1, 2, which is why objs[2] comes out first.
    o->transform()->setLocalScale({9, 9, 9});
    pools->Recycle(o);
  }
  GameObject* again = pools->Spawn(coin, nullptr, {1, 2, 3}, platform::Quaternion::identity());
  EXPECT_EQ(again, objs[2]);
  EXPECT_EQ(again->transform()->localPosition(), (Vector3{1, 2, 3}));
  EXPECT_EQ(again->transform()->localScale(), (Vector3{2, 2, 2})) << "the template's scale comes back";
}

TEST_F(PoolTest, DoubleRecycleThrowsWithTheHierarchyPathAndChangesNothing) {
  GameObject* a = pools->Spawn(coin);
  pools->Recycle(a);
  ObjectPool* pool = pools->GetPool(coin);
  try {
    pools->Recycle(a);
    FAIL() << "second recycle must throw";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(),
                 "Can't recycle object ObjectPoolManager/[Pool] Coin/Coin(Clone), maybe you already recycled it!");
  }
  EXPECT_EQ(pool->pooledObjects.size(), 1u);
  // An object that no pool handed out is refused in the same way as one recycled twice.
  GameObject* stranger = GameObject::Create("Stranger");
  EXPECT_THROW(pools->Recycle(stranger), std::runtime_error);
}

TEST_F(PoolTest, DestroyedObjectsNeitherComeBackNorBreakRecycleAll) {
  GameObject* a = pools->Spawn(coin);
  GameObject* b = pools->Spawn(coin);
  GameObject* c = pools->Spawn(coin);
  pools->Recycle(a);
  pools->Recycle(b);
  platform::Object::DestroyImmediate(b);  // idle and destroyed
  // The idle list was a, then b. Reuse takes the last entry first, so b would be next; being
  // destroyed, it is passed over and a is returned.
  EXPECT_EQ(pools->Spawn(coin), a) << "the destroyed idle copy is skipped";

  // No idle copy is left at this point, so d is a new one.
  GameObject* d = pools->Spawn(coin);
  // The handle is taken while c is alive; after the destruction it can still be passed around,
  // where the raw pointer would dangle.
  Ref<GameObject> cRef(c);
  platform::Object::DestroyImmediate(c);  // spawned, destroyed by other code, then recycled by handle
  EXPECT_NO_THROW(pools->Recycle(cRef));
  platform::Object::DestroyImmediate(d);  // spawned and destroyed, never recycled
  EXPECT_NO_THROW(pools->RecycleAll(coin));
  ObjectPool* pool = pools->GetPool(coin);
  EXPECT_TRUE(pool->spawnedObjects.empty());
  // Only a is both alive and handed out when RecycleAll runs, so one idle entry remains; c and d
  // leave no trace in either list.
  ASSERT_EQ(pool->pooledObjects.size(), 1u);
  EXPECT_EQ(pool->pooledObjects[0].get(), a);
}

TEST_F(PoolTest, RecycleAllTouchesOnlyItsTemplate) {
  GameObject* c1 = pools->Spawn(coin);
  GameObject* c2 = pools->Spawn(coin);
  GameObject* s1 = pools->Spawn(star);
  pools->RecycleAll(coin);
  EXPECT_FALSE(c1->activeSelf());
  EXPECT_FALSE(c2->activeSelf());
  EXPECT_TRUE(s1->activeSelf());
  EXPECT_TRUE(pools->IsSpawned(s1));
}

TEST_F(PoolTest, CreatePoolTwiceKeepsTheFirstPool) {
  ObjectPool* first = pools->CreatePool(coin, 5);
  // The second size is ignored: the pool keeps its 5 idle copies and does not grow to 10.
  ObjectPool* second = pools->CreatePool(coin, 10);
  EXPECT_EQ(first, second);
  EXPECT_EQ(first->pooledObjects.size(), 5u);
  for (auto& o : first->pooledObjects) EXPECT_FALSE(o->activeSelf());
  // An empty template gives null from both calls instead of an exception.
  EXPECT_EQ(pools->CreatePool(PoolTemplate(), 3), nullptr);
  EXPECT_EQ(pools->Spawn(PoolTemplate()), nullptr);
}

TEST_F(PoolTest, DestroyingThePoolObjectForgetsThePool) {
  Ref<GameObject> a(pools->Spawn(coin));
  ObjectPool* pool = pools->GetPool(coin);
  // The copies hang under the pool object, so destroying it takes them along, and the manager must
  // forget the pool and its copies together.
  platform::Object::DestroyImmediate(pool->gameObject());
  EXPECT_EQ(pools->GetPool(coin), nullptr);
  EXPECT_FALSE(a) << "the spawned copy sat under the pool";
  EXPECT_FALSE(pools->IsSpawned(a)) << "and the manager forgot it";
  EXPECT_NE(pools->Spawn(coin), nullptr) << "a new pool is made on the next spawn";
}

TEST_F(PoolTest, SpawnByKeyLoadsOnceAndCleanUpAllReleasesTheKey) {
  // Spawning by key is asynchronous: the template is loaded first and the copy made after that.
  // The test gives the first call two steps, and the second only one, since the template is loaded
  // by then.
  auto first = pools->Spawn("AudioSource");
  Engine::Step(1 / 60.f);
  Engine::Step(1 / 60.f);
  ASSERT_TRUE(first.IsCompleted());
  Ref<GameObject> obj = first.Result();
  ASSERT_TRUE(obj);
  EXPECT_EQ(obj->transform()->parent()->gameObject()->name(), "[Pool] AudioSource");
  EXPECT_TRUE(assets->IsLoaded("AudioSource"));
  auto second = pools->Spawn("AudioSource");
  Engine::Step(1 / 60.f);
  ASSERT_TRUE(second.IsCompleted());
  EXPECT_FALSE(second.Result() == obj);
  EXPECT_EQ(pools->GetPool(obj->transform()->parent()->GetComponent<ObjectPool>()->template_),
            obj->transform()->parent()->GetComponent<ObjectPool>());
  // Cleaning up the pool also has to give back the asset that the manager loaded for the key;
  // otherwise it would stay loaded with no pool using it.
  pools->CleanUpAll(obj->transform()->parent()->GetComponent<ObjectPool>()->template_);
  EXPECT_FALSE(assets->IsLoaded("AudioSource"));
}

TEST_F(PoolTest, ExtensionsGoThroughTheLatestManager) {
  // These static helpers take no manager, so they depend on one having been created; here it is
  // the one made in SetUp.
  GameObject* a = ObjectPoolExtensions::Spawn(PoolTemplate(coin), Vector3{4, 0, 0});
  EXPECT_EQ(a->transform()->position(), (Vector3{4, 0, 0}));
  ObjectPoolExtensions::Recycle(a);
  EXPECT_FALSE(pools->IsSpawned(a));
  ObjectPoolExtensions::CleaUpAll(PoolTemplate(coin));
  EXPECT_EQ(pools->GetPool(coin), nullptr);
}

TEST_F(PoolTest, StartupPoolCreatesItsPoolsOnce) {
  GameObject* host = GameObject::Create("Host");
  // The host is inactive while the component is added, so the mode and the list are in place
  // before activation. With CallManually, activation then creates no pool.
  host->SetActive(false);
  auto* startup = host->AddComponent<StartupPool>();
  startup->startupPoolMode = StartupPool::StartupPoolMode::CallManually;
  startup->startupPools = {{3, coin}, {1, star}};
  host->SetActive(true);
  EXPECT_EQ(pools->GetPool(coin), nullptr);
  startup->CreateStartupPools();
  // The repeated call must do nothing: the coin pool stays at 3 copies and does not reach 6.
  startup->CreateStartupPools();
  ASSERT_NE(pools->GetPool(coin), nullptr);
  EXPECT_EQ(pools->GetPool(coin)->pooledObjects.size(), 3u);
  EXPECT_EQ(pools->GetPool(star)->pooledObjects.size(), 1u);
}

// Copies often die with their parent (a closed overlay) instead of coming back: over a long session the
// manager and the pool must not keep an entry for each of them, nor lose the copies still out.
TEST_F(PoolTest, CopiesDestroyedWithTheirParentAreForgotten) {
  struct Case {
    const char* name;
    bool destroyAtFrameEnd;
    bool recycleOnePerRound;  // so that idle copies get reused between the deaths
  };
  const Case cases[] = {
      {"destroyed at once", false, false},
      {"destroyed at the end of the frame", true, false},
      {"destroyed at once, one recycled first", false, true},
  };
  constexpr int kRounds = 500, kPerRound = 3;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Gives each case a new engine and manager, since the fixture itself does this only once per
    // test.
    TearDown();
    SetUp();
    GameObject* hud = GameObject::Create("Hud");
    std::vector<Ref<GameObject>> kept;
    // These three stay out for the whole run under a parent that is not destroyed, to show that
    // forgetting dead copies does not lose live ones.
    for (int i = 0; i < 3; ++i) kept.emplace_back(pools->Spawn(coin, hud->transform()));
    Ref<GameObject> firstLost;
    std::size_t peak = 0, poolPeak = 0;
    for (int round = 0; round < kRounds; ++round) {
      GameObject* overlay = GameObject::Create("Overlay");
      for (int i = 0; i < kPerRound; ++i) {
        GameObject* copy = pools->Spawn(coin, overlay->transform());
        ASSERT_NE(copy, nullptr);
        // A handle to a destroyed object tests false, so this is set again in each round and ends
        // up referring to a copy from the last one.
        if (!firstLost) firstLost = Ref<GameObject>(copy);
        // The recycled copy is idle when the next spawn of the same round comes, so it is reused
        // and then dies with the overlay after all.
        if (c.recycleOnePerRound && i == 0) pools->Recycle(copy);
      }
      if (c.destroyAtFrameEnd) {
        // Destroy only marks the object; the step that follows completes the frame in which it
        // really goes away.
        platform::Object::Destroy(overlay);
        Engine::Step(1 / 60.f);
      } else {
        platform::Object::DestroyImmediate(overlay);
      }
      // At most three kept copies and three from the round are out at once, yet the limit below is
      // 200, so dead entries may be cleared in batches rather than at each death. Without any
      // clearing the count would pass 1500.
      peak = std::max(peak, pools->SpawnedCount());
      poolPeak = std::max(poolPeak, pools->GetPool(coin)->spawnedObjects.size());
    }
    // Without forgetting, both would hold about kRounds * kPerRound entries.
    EXPECT_LT(peak, 200u);
    EXPECT_LT(poolPeak, 200u);
    ASSERT_FALSE(firstLost);
    EXPECT_NO_THROW(pools->Recycle(firstLost)) << "a copy destroyed elsewhere needs no recycling, forgotten or not";
    for (auto& k : kept) {
      ASSERT_TRUE(k);
      EXPECT_TRUE(pools->IsSpawned(k)) << "copies still out stay known";
      pools->Recycle(k);
      EXPECT_FALSE(k->activeSelf());
    }
    // Being destroyed excuses a copy from recycling, but being idle does not: this one is alive
    // and already back in its pool.
    EXPECT_THROW(pools->Recycle(kept[0]), std::runtime_error) << "a live copy recycled twice is still an error";
  }
}

}  // namespace
}  // namespace foundation
