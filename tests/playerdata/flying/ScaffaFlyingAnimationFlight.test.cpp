// The timed flight on a real scene: shipped icon template through the asset catalogue, the pool manager,
// a root canvas with an overlay root, a coin counter, all stepped frame by frame.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <ostream>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/assets/GameAssets.h"
#include "foundation/pools/ObjectPoolManager.h"
#include "platform/assets/AddressLoader.h"
#include "platform/core/Time.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "playerdata/flying/ScaffaFlyingAnimationController.h"
#include "tests/playerdata/support/CanvasOnlyScreens.h"
#include "tests/playerdata/support/World.h"

namespace playerdata {
namespace {

using platform::Engine;
using platform::GameObject;
using platform::RectTransform;
using platform::Ref;
using platform::Time;
using platform::Vector3;

/// A coin counter as the feature widgets make it: the items land on its icon.
class CoinCounter : public ScaffaFlyingAnimationView, public IScaffaCurrencyCounter {
 public:
  // Without an icon the counter itself is the target. The const_cast is needed because this method
  // is const while the interface asks for a mutable transform.
  platform::Transform* TargetFlyingAnimation() const override {
    return icon ? icon->transform() : const_cast<CoinCounter*>(this)->transform();
  }
  const std::string& CurrencyKey() const override { return key; }
  RectTransform* CurrencyIcon() const override { return icon.get(); }

  std::string key = "Coin";
  Ref<RectTransform> icon;
};

using playerdata::testsupport::CanvasOnlyScreens;

// Spawned copies are recognised by this name, so a template with another name would not be counted
// by Flying().
constexpr const char* kItemName = "ScaffaFlyingAnimationItem(Clone)";
// Largest distance, in world units, at which two positions count as the same.
constexpr float kTol = 1e-3f;

float Distance(Vector3 a, Vector3 b) {
  Vector3 d = a - b;
  return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

RectTransform* MakeRect(const std::string& name, platform::Transform* parent, Vector3 worldPosition,
                        platform::Vector2 size) {
  GameObject* go = GameObject::Create(name, parent);
  auto* rect = go->AddComponent<RectTransform>();
  rect->setSizeDelta(size);
  // The position is set after parenting and in world units, so callers need not work out offsets
  // from the parent.
  go->transform()->setPosition(worldPosition);
  return rect;
}

class FlightTest : public testkit::FrameFixture {
 protected:
  void SetUp() override {
    FrameFixture::SetUp();
    platform::RegisterUiComponents(platform::ComponentRegistry::Instance());
    loader = std::make_shared<platform::AddressLoader>();
    assets = std::make_shared<foundation::GameAssets>(loader);
    pools = std::make_unique<foundation::ObjectPoolManager>(assets);

    // The canvas is 1080 x 1920 and centred on (540, 960), so at scale 1 it covers the world from
    // (0, 0) to (1080, 1920). The reward cell and the icon below both lie inside it.
    GameObject* canvasObject = GameObject::Create("RootCanvas");
    canvasObject->AddComponent<RectTransform>()->setSizeDelta({1080, 1920});
    canvasObject->AddComponent<platform::Canvas>();
    canvasObject->transform()->setPosition({540, 960, 0});
    canvas = canvasObject->AddComponent<screenflow::RootUICanvas>();
    overlay = Ref<platform::Transform>(
        MakeRect("Overlay", canvasObject->transform(), {540, 960, 0}, {1080, 1920})->transform());
    canvas->rootUIOverlayTransform = overlay;

    start = MakeRect("RewardCell", canvasObject->transform(), {240, 460, 0}, {200, 120});
    counter = GameObject::Create("CoinCounter", canvasObject->transform())->AddComponent<CoinCounter>();
    counter->icon = Ref<RectTransform>(MakeRect("Icon", counter->transform(), {940, 1860, 0}, {64, 64}));
    // Remembered now because some tests destroy the counter in mid-flight and still need to know
    // where the items should land.
    end = counter->icon->transform()->position();

    screens = std::make_shared<CanvasOnlyScreens>(canvas);
    flying = std::make_shared<ScaffaFlyingAnimationController>(screens, assets);
    // A fixed seed makes the drawn counts and spawn points the same in each run.
    flying->Seed(1234);
    // Loads land at EarlyUpdate and tweens step at Update: in between, fresh items stand on their spawn points.
    spawnWatch = platform::FrameHooks::Instance().Add(platform::FramePoint::PreUpdate, [this] {
      // try_emplace keeps the first position seen for an item, so later frames cannot replace its
      // spawn point. A recycled item therefore still shows the point of its first flight.
      for (auto* item : Flying()) spawnPoint.try_emplace(item, item->transform()->position());
    });
  }
  // The hook goes first because it captures this fixture. The time scale is global and the paused
  // case sets it to 0, so it must be restored for later tests. The pools, assets and loader are
  // released last, in the reverse of the order in which they were built.
  void TearDown() override {
    platform::FrameHooks::Instance().Remove(spawnWatch);
    Time::setTimeScale(1);
    flying.reset();
    FrameFixture::TearDown();
    pools.reset();
    assets.reset();
    loader.reset();
  }

  // The empty target makes the controller look for the counter on screen by itself. The upper
  // amount is exclusive, so Fly(8, 9) launches exactly eight items.
  platform::Task<void> Fly(int minAmount, int maxAmount, float timeAnim = 1.0f, std::string templateName = "") {
    return flying->PlayAnimation<ScaffaFlyingAnimationView>(Ref<RectTransform>(start), minAmount, maxAmount, timeAnim,
                                                            {}, std::move(templateName));
  }

  /// Active icons under the overlay root.
  std::vector<GameObject*> Flying() const {
    std::vector<GameObject*> items;
    // The reference turns false once the overlay root is destroyed. The frame hook keeps calling
    // this every frame, also after that has happened.
    if (!overlay) return items;
    for (auto* t : overlay->children())
      if (t->gameObject()->name() == kItemName && t->gameObject()->activeSelf()) items.push_back(t->gameObject());
    return items;
  }
  bool HasTempCollider() const {
    if (!overlay) return false;
    for (auto* t : overlay->children())
      if (t->gameObject()->name() == "TempBoxCollider") return true;
    return false;
  }
  /// Steps until icons show up under the overlay (the template's load takes a frame or two).
  std::vector<GameObject*> StepUntilSpawned(float dt, std::size_t before = 0) {
    for (int i = 0; i < 5; ++i) {
      Engine::Step(dt);
      auto items = Flying();
      if (items.size() > before) return items;
    }
    return {};
  }
  // An item counts as pooled only if it is inactive, sits under an object with an ObjectPool and
  // is listed there. Being hidden is not enough.
  static bool IsPooled(GameObject* item) {
    if (item->activeSelf() || !item->transform()->parent()) return false;
    auto* pool = item->transform()->parent()->gameObject()->GetComponent<foundation::ObjectPool>();
    if (!pool) return false;
    return std::any_of(pool->pooledObjects.begin(), pool->pooledObjects.end(),
                       [item](const Ref<GameObject>& r) { return r.get() == item; });
  }
  // Unscaled time, so the measured seconds still advance when the time scale is 0.
  static double Now() { return Time::unscaledTimeAsDouble(); }

  std::map<GameObject*, Vector3> spawnPoint;
  platform::FrameHooks::Id spawnWatch = 0;
  std::shared_ptr<platform::AddressLoader> loader;
  std::shared_ptr<foundation::GameAssets> assets;
  std::unique_ptr<foundation::ObjectPoolManager> pools;
  screenflow::RootUICanvas* canvas = nullptr;
  // A reference that notices destruction, unlike the raw pointers around it, because one loss case
  // destroys the overlay.
  Ref<platform::Transform> overlay;
  RectTransform* start = nullptr;
  CoinCounter* counter = nullptr;
  Vector3 end;
  std::shared_ptr<CanvasOnlyScreens> screens;
  std::shared_ptr<ScaffaFlyingAnimationController> flying;
};

// ---- the timed flight ----------------------------------------------------------------------------

struct TimingCase {
  const char* name;
  float dt;
  float timeScale;
};

// Makes the test framework print the case name in failures instead of the bytes of the struct.
void PrintTo(const TimingCase& c, std::ostream* os) { *os << c.name; }

class FlightTiming : public FlightTest, public ::testing::WithParamInterface<TimingCase> {};

// Counting from one, item n launches 0.25 + 0.08 n seconds after the load and flies for one
// second. The first lands at 1.33 s, when the task also ends; the eighth launches at 0.89 s and
// lands at 1.89 s.
TEST_P(FlightTiming, EightItemsLaunchEightyMillisecondsApartArriveAfterASecondAndFinishAt133) {
  const TimingCase& c = GetParam();
  Time::setTimeScale(c.timeScale);
  auto task = Fly(8, 9);
  // Counts the continuations, so a task that finished twice would be noticed.
  int finishes = 0;
  task.ContinueWith([&](const platform::Task<void>&) { ++finishes; });

  std::vector<GameObject*> items = StepUntilSpawned(c.dt);
  ASSERT_EQ(items.size(), 8u);
  // Times are measured from the frame in which the items appear, because the load itself takes a
  // varying number of frames.
  const double loaded = Now();
  std::vector<Vector3> spawnedAt;
  for (auto* item : items) spawnedAt.push_back(spawnPoint.at(item));

  // -1 marks an item that has not landed yet; the check after the loop turns a leftover mark into
  // a failure.
  std::vector<double> arrival(items.size(), -1);
  std::vector<Vector3> arrivedAt(items.size());
  double finished = -1;
  Vector3 lastBeforeLaunch{}, lastPullBack{};
  bool lastSeenBeforeLaunch = false, lastSeenPullBack = false;
  // 2.2 s leaves about 0.3 s after the last landing at 1.89 s.
  while (Now() - loaded < 2.2) {
    Engine::Step(c.dt);
    const double t = Now() - loaded;
    for (std::size_t i = 0; i < items.size(); ++i) {
      // An item is switched off when it returns to the pool, so its first inactive frame is its
      // arrival and its position then is where it landed.
      if (arrival[i] < 0 && !items[i]->activeSelf()) {
        arrival[i] = t;
        arrivedAt[i] = items[i]->transform()->position();
        EXPECT_TRUE(IsPooled(items[i])) << "item " << i << " went back to its pool on arrival";
        EXPECT_FALSE(pools->IsSpawned(items[i]));
      }
    }
    if (finished < 0 && task.IsCompleted()) finished = t;
    // The last item waits on its spawn point once its punch has ended, until its launch at 0.89 s.
    if (t > 0.5 + c.dt && t < 0.89 - 1e-4) {
      lastBeforeLaunch = items.back()->transform()->position();
      lastSeenBeforeLaunch = true;
    }
    // 0.3 s into its move the "in back" ease still holds it behind its start.
    if (!lastSeenPullBack && t >= 0.89 + 0.3 + c.dt) {
      lastPullBack = items.back()->transform()->position();
      lastSeenPullBack = true;
    }
  }

  ASSERT_TRUE(task.IsCompletedSuccessfully());
  EXPECT_EQ(finishes, 1);
  EXPECT_GE(finished, 1.33 - 1e-4) << "finish comes 0.25 + 0.08 + 1.0 s after the load";
  // Waits are checked once per frame, so the end may come up to one frame late but never early.
  // The 1e-4 absorbs rounding.
  EXPECT_LE(finished, 1.33 + c.dt + 1e-4);
  for (std::size_t i = 0; i < items.size(); ++i) {
    // For the last of eight items i is 7, which gives 0.25 + 0.64 + 1.0 = 1.89 s.
    const double nominal = 0.25 + 0.08 * static_cast<double>(i + 1) + 1.0;
    ASSERT_GE(arrival[i], 0) << "item " << i << " never arrived";
    EXPECT_GE(arrival[i], nominal - 1e-4) << "item " << i;
    // At 60 frames per second an 80 ms wait takes five frames, or 83.3 ms. Starting each wait
    // where the previous one ended would make the eighth launch about 27 ms late, more than the
    // one frame of 16.7 ms allowed here. The launches must therefore be timed from a common start.
    EXPECT_LE(arrival[i], nominal + c.dt + 1e-4) << "item " << i << " launched late (waits must not add up)";
    EXPECT_LT(Distance(arrivedAt[i], end), kTol) << "item " << i << " lands on the counter's icon";
  }
  EXPECT_GT(arrival.back(), finished) << "the last item is still in flight when the task ends";
  ASSERT_TRUE(lastSeenBeforeLaunch && lastSeenPullBack);
  EXPECT_LT(Distance(lastBeforeLaunch, spawnedAt.back()), kTol) << "the punch ends where it started";
  EXPECT_GT(Distance(lastPullBack, end), Distance(spawnedAt.back(), end)) << "pulled back before the dash";
}

// Two frame rates show that the schedule does not depend on the step, and the paused case shows
// that the flight runs on unscaled time.
INSTANTIATE_TEST_SUITE_P(Frames, FlightTiming,
                         ::testing::Values(TimingCase{"Hundred_fps", 0.01f, 1.f},
                                           TimingCase{"Sixty_fps", 1.f / 60, 1.f},
                                           TimingCase{"Game_time_paused", 0.01f, 0.f}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// ---- how many fly ----------------------------------------------------------------------------------

struct CountCase {
  int minAmount, maxAmount;
  std::set<std::size_t> expected;
};

TEST_F(FlightTest, CountIsDrawnFromMinUpToButNotIncludingMax) {
  const std::vector<CountCase> cases = {
      {6, 10, {6, 7, 8, 9}},
      {3, 4, {3}},
      {5, 5, {5}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("min " + std::to_string(c.minAmount) + " max " + std::to_string(c.maxAmount));
    // With an even draw, 120 runs leave practically no chance of missing one of four values.
    // Comparing the whole set also proves that the maximum itself is never drawn, and {5, 5} shows
    // that an empty range gives the minimum.
    std::set<std::size_t> seen;
    // Long flights, so nothing goes back to the pool while the runs pile up.
    for (int run = 0; run < 120; ++run) {
      // Earlier runs are still in the air, so the count of this run is the increase over this
      // number.
      std::size_t before = Flying().size();
      auto task = Fly(c.minAmount, c.maxAmount, 100.f);
      std::size_t now = StepUntilSpawned(0.01f, before).size();
      ASSERT_GT(now, before);
      seen.insert(now - before);
    }
    EXPECT_EQ(seen, c.expected);
    // Drop these flights before the next case.
    platform::MainThreadScheduler::Instance().Reset();
    // Resetting the scheduler drops the flights still waiting. Running tweens are stopped next,
    // before the icons they move are destroyed.
    platform::TweenManager::Instance().KillAll();
    for (auto* item : Flying()) GameObject::Destroy(item);
    // Destroyed objects disappear at the end of a frame, so one step is needed before the next
    // case counts.
    Engine::Step(0.01f);
  }
}

// ---- where they start ------------------------------------------------------------------------------

struct StartCase {
  const char* name;
  float canvasScale;
  bool stretched;
  float halfWidth, halfHeight;  // of the start bounds, in world units
};

void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

class FlightStart : public FlightTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(FlightStart, ItemsSpawnUnderTheOverlayInsideTheStartRectangle) {
  const StartCase& c = GetParam();
  // Scaling the canvas also moves and shrinks its children, so this has to come before the centre
  // is read.
  canvas->transform()->setLocalScale({c.canvasScale, c.canvasScale, 1});
  if (c.stretched) {
    // A cell stretched over a 400 x 300 panel with a 20 / 30 margin: size delta (-40, -60), size 360 x 240.
    auto* panel = MakeRect("Panel", canvas->transform(), start->transform()->position(), {400, 300});
    // Passing false keeps the local values instead of the world position. The anchors and offsets
    // set next place the cell anew.
    start->transform()->SetParent(panel->transform(), false);
    start->setAnchorMin({0, 0});
    start->setAnchorMax({1, 1});
    start->setSizeDelta({-40, -60});
    start->setAnchoredPosition({0, 0});
  }
  // Read after the scaling and re-parenting, both of which can change where the cell stands.
  const Vector3 centre = start->transform()->position();

  auto task = Fly(9, 10);
  std::vector<GameObject*> items = StepUntilSpawned(0.01f);
  ASSERT_EQ(items.size(), 9u);
  float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
  for (auto* item : items) {
    platform::Transform* t = item->transform();
    // The recorded spawn point is used because the punch has already moved the item by the time
    // the step returns.
    Vector3 p = spawnPoint.at(item);
    EXPECT_EQ(t->parent(), overlay.get());
    EXPECT_LE(std::abs(p.x - centre.x), c.halfWidth + kTol);
    EXPECT_LE(std::abs(p.y - centre.y), c.halfHeight + kTol);
    EXPECT_NEAR(p.z, centre.z, kTol);
    // The local scale stays 1 on the half-scale canvas too, so the icon shrinks with the canvas
    // through its parent.
    EXPECT_EQ(t->localScale(), Vector3::one());
    EXPECT_EQ(t->localRotation(), platform::Quaternion::identity());
    ASSERT_NE(item->GetComponent<platform::Image>(), nullptr) << "a copy of the shipped icon template";
    EXPECT_TRUE(item->GetComponent<platform::Image>()->sprite) << "the icon shows its picture, not a flat square";
    minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
  }
  // For the plain cell this asks for a spread of more than 60 of its 200 units. Items bunched
  // around the centre would pass the limits above but fail here.
  EXPECT_GT(maxX - minX, c.halfWidth * 0.6f) << "spread over the whole width";
  EXPECT_GT(maxY - minY, c.halfHeight * 0.6f) << "spread over the whole height";

  // The box is destroyed at the end of a frame, so it is looked for one step later.
  Engine::Step(0.01f);
  EXPECT_FALSE(HasTempCollider()) << "the temporary box is gone after the spawn frame";
}

// The cell of 200 x 120 has half sizes 100 and 60, and a canvas at half scale halves them to 50
// and 30. The stretched cell measures 360 x 240, hence 180 and 120; using its negative size delta
// as the size would give the wrong area.
INSTANTIATE_TEST_SUITE_P(Shapes, FlightStart,
                         ::testing::Values(StartCase{"Plain_cell", 1.f, false, 100, 60},
                                           StartCase{"Stretched_cell", 1.f, true, 180, 120},
                                           StartCase{"Half_scale_canvas", 0.5f, false, 50, 30}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(FlightTest, PunchShakesEachItemAwayFromItsSpawnPointAndBack) {
  auto task = Fly(9, 10);
  std::vector<GameObject*> items = StepUntilSpawned(0.01f);
  ASSERT_EQ(items.size(), 9u);
  std::vector<Vector3> spawnedAt;
  for (auto* item : items) spawnedAt.push_back(spawnPoint.at(item));
  // The furthest point over 0.2 s is taken because the shake swings back and forth, and a single
  // frame might catch it near its start. Around the cell's centre (240, 460) the punch is about
  // 156 units long, so the limit is close to 16.
  float furthest = 0;
  for (int frame = 0; frame < 20; ++frame) {
    Engine::Step(0.01f);
    // The last item is watched because it launches latest, so its dash cannot be mistaken for the
    // punch.
    furthest = std::max(furthest, Distance(items.back()->transform()->position(), spawnedAt.back()));
  }
  // Punch vector = position x 0.3: hundreds of units on this canvas.
  EXPECT_GT(furthest, 0.1f * Distance(spawnedAt.back() * 0.3f, {}));
  for (int frame = 0; frame < 35; ++frame) Engine::Step(0.01f);  // 0.55 s: punch over, item 9 launches at 0.97 s
  EXPECT_LT(Distance(items.back()->transform()->position(), spawnedAt.back()), kTol);
}

// ---- the template ----------------------------------------------------------------------------------

TEST_F(FlightTest, EmptyOrDefaultTemplateNameFliesTheShippedIconAndAnUnknownOneFailsTheTask) {
  for (const std::string name : {"", "ScaffaFlyingAnimationItem"}) {
    SCOPED_TRACE("template '" + name + "'");
    auto task = Fly(6, 7, 1.0f, name);
    auto items = StepUntilSpawned(0.01f);
    ASSERT_EQ(items.size(), 6u);
    // 220 frames are 2.2 s. The sixth item lands at 0.25 + 0.48 + 1.0 = 1.73 s, so the overlay is
    // empty before the next name is tried.
    for (int frame = 0; frame < 220; ++frame) Engine::Step(0.01f);
    EXPECT_TRUE(task.IsCompletedSuccessfully());
    EXPECT_TRUE(Flying().empty());
  }

  // The failed load is carried by the task, and asking for the result throws it. Nothing may have
  // been spawned by then.
  auto task = Fly(6, 7, 1.0f, "NoSuchFlyingIcon");
  for (int frame = 0; frame < 5 && !task.IsCompleted(); ++frame) Engine::Step(0.01f);
  ASSERT_TRUE(task.IsFaulted());
  EXPECT_THROW(task.Result(), platform::AssetLoadError);
  EXPECT_TRUE(Flying().empty());
  EXPECT_FALSE(HasTempCollider());
}

// ---- the pool --------------------------------------------------------------------------------------

TEST_F(FlightTest, ASecondRewardReusesTheRecycledItemsAndSpawnsNothingNew) {
  auto first = Fly(5, 6);
  std::vector<GameObject*> items = StepUntilSpawned(0.01f);
  ASSERT_EQ(items.size(), 5u);
  // The fifth item lands at 1.65 s, so after 2 s all five are back in the pool.
  for (int frame = 0; frame < 200; ++frame) Engine::Step(0.01f);
  ASSERT_TRUE(first.IsCompletedSuccessfully());
  for (auto* item : items) EXPECT_TRUE(IsPooled(item));

  auto second = Fly(5, 6);
  std::vector<GameObject*> again = StepUntilSpawned(0.01f);
  // Compared as sets because the pool may hand the items out in a different order.
  EXPECT_EQ(std::set<GameObject*>(again.begin(), again.end()), std::set<GameObject*>(items.begin(), items.end()));
  auto* pool = items.front()->transform()->parent()->gameObject()->GetComponent<foundation::ObjectPool>();
  EXPECT_EQ(pool, nullptr) << "out of the pool again, under the overlay";
}

TEST_F(FlightTest, AShortFlightLeavesNoPunchWritingIntoThePooledItem) {
  // 0.05 s flights land at 0.38 s, before the punches (0.5 s) are over.
  auto task = Fly(3, 4, 0.05f);
  // The first item lands at 0.25 + 0.08 + 0.05 = 0.38 s, while its punch would run until 0.5 s.
  std::vector<GameObject*> items = StepUntilSpawned(0.01f);
  ASSERT_EQ(items.size(), 3u);
  GameObject* first = items.front();
  while (first->activeSelf() && Now() < 1.0) Engine::Step(0.01f);
  ASSERT_TRUE(IsPooled(first));
  const Vector3 landed = first->transform()->position();
  EXPECT_LT(Distance(landed, end), kTol);
  // Another 0.2 s goes past the end of the punch, so a tween left alive would have moved the item
  // by now.
  for (int frame = 0; frame < 20; ++frame) Engine::Step(0.01f);
  // Compared exactly, without a tolerance, because not even a tiny write is allowed once the item
  // is pooled.
  EXPECT_EQ(first->transform()->position(), landed) << "nothing moves a pooled copy";
  EXPECT_FALSE(platform::TweenManager::Instance().IsTweening(first->transform()));
}

// ---- things going away mid-flight --------------------------------------------------------------------

struct LossCase {
  const char* name;
  double at;  // seconds after the load
  enum What { Target, Overlay, Controller } what;
};

void PrintTo(const LossCase& c, std::ostream* os) { *os << c.name; }

class FlightLoss : public FlightTest, public ::testing::WithParamInterface<LossCase> {};

TEST_P(FlightLoss, FlightFinishesOnTimeWithoutTouchingWhatIsGone) {
  const LossCase& c = GetParam();
  auto task = Fly(8, 9);
  std::vector<GameObject*> spawned = StepUntilSpawned(0.01f);
  ASSERT_EQ(spawned.size(), 8u);
  // Held as references that turn false on destruction; raw pointers would dangle after the overlay
  // case.
  std::vector<Ref<GameObject>> items(spawned.begin(), spawned.end());
  const double loaded = Now();
  double finished = -1;
  bool lost = false;
  while (Now() - loaded < 2.2) {
    // The loss happens once, between two frames, and the following step is the first to run
    // without the object.
    if (!lost && Now() - loaded >= c.at) {
      lost = true;
      if (c.what == LossCase::Target) GameObject::Destroy(counter->gameObject());
      if (c.what == LossCase::Overlay) GameObject::Destroy(overlay->gameObject());
      // Gives up the fixture's share of the controller while its flight is under way; the flight
      // must still finish and return its items.
      if (c.what == LossCase::Controller) flying.reset();
    }
    Engine::Step(0.01f);
    if (finished < 0 && task.IsCompleted()) finished = Now() - loaded;
  }
  ASSERT_TRUE(task.IsCompletedSuccessfully());
  // The loss may neither end the task early nor hold it up: it still completes with the first
  // scheduled landing, within one frame.
  EXPECT_NEAR(finished, 1.33, 0.01 + 1e-4);
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (c.what == LossCase::Overlay) {
      EXPECT_FALSE(items[i]) << "destroyed with the overlay root";
      continue;
    }
    ASSERT_TRUE(items[i]);
    EXPECT_TRUE(IsPooled(items[i].get())) << "item " << i;
    // The icon may be gone by now, so the position saved in SetUp is the measure.
    EXPECT_LT(Distance(items[i]->transform()->position(), end), kTol) << "item " << i << " lands where the icon was";
  }
}

// The first launch is at 0.33 s, so at 0.1 s all items are still in their punch. At 0.6 s four of
// the eight have launched and four are waiting, so one loss hits both groups.
INSTANTIATE_TEST_SUITE_P(Lost, FlightLoss,
                         ::testing::Values(LossCase{"Target_before_launch", 0.1, LossCase::Target},
                                           LossCase{"Target_mid_flight", 0.6, LossCase::Target},
                                           LossCase{"Overlay_mid_flight", 0.6, LossCase::Overlay},
                                           LossCase{"Controller_during_punch", 0.1, LossCase::Controller},
                                           LossCase{"Controller_mid_flight", 0.6, LossCase::Controller}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// The parameter chooses what disappears: true destroys the start rectangle and false releases the
// controller.
class LostWhileLoading : public FlightTest, public ::testing::WithParamInterface<bool> {};

TEST_P(LostWhileLoading, StartOrControllerGoneBeforeTheTemplateArrivesSpawnsNothing) {
  const bool loseStart = GetParam();
  // The load has to last longer than the current frame, or the template would arrive before the
  // destroyed start is really gone.
  loader->SetLatencyFrames(3);  // destroys land at the end of the frame
  auto task = Fly(6, 10);
  ASSERT_FALSE(task.IsCompleted()) << "the load takes frames";
  if (loseStart)
    GameObject::Destroy(start->gameObject());
  else
    flying.reset();
  // Six frames outlast the latency of three, so the template has arrived and the flight has had
  // its chance to spawn.
  for (int frame = 0; frame < 6; ++frame) Engine::Step(0.01f);
  // Losing either one ends the flight quietly; it is neither a failure nor a cancellation.
  EXPECT_TRUE(task.IsCompletedSuccessfully());
  EXPECT_TRUE(Flying().empty());
  EXPECT_FALSE(HasTempCollider());
}

INSTANTIATE_TEST_SUITE_P(Loading, LostWhileLoading, ::testing::Values(true, false),
                         [](const auto& testInfo) { return std::string(testInfo.param ? "Start" : "Controller"); });

TEST_F(FlightTest, AResetOfTheSchedulerMidFlightCancelsTheTask) {
  auto task = Fly(8, 9);
  ASSERT_EQ(StepUntilSpawned(0.01f).size(), 8u);
  // 50 frames are 0.5 s, after the launches at 0.33, 0.41 and 0.49 s. Some items are flying and
  // others still waiting when the scheduler is reset.
  for (int frame = 0; frame < 50; ++frame) Engine::Step(0.01f);
  platform::MainThreadScheduler::Instance().Reset();
  // The waits cannot be resumed after the reset, so the task must end as cancelled instead of
  // staying open for whoever awaits it.
  EXPECT_TRUE(task.IsCanceled());
  for (int frame = 0; frame < 150; ++frame) Engine::Step(0.01f);  // the tweens in flight run on safely
}

}  // namespace
}  // namespace playerdata
