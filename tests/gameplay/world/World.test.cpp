// The level and gallery model, the camera, the effects, the brush, the screen handler and the game
// manager, on a game scene with the shipped content.

#include <gtest/gtest.h>

#include <set>

#include "analytics/connectivity/InternetService.h"
#include "foundation/audio/SoundSetting.h"
#include "gameplay/brush/Brush.h"
#include "gameplay/camera/CameraManager.h"
#include "gameplay/effects/Effects.h"
#include "gameplay/gallery/Gallery.h"
#include "gameplay/level/Level.h"
#include "gameplay/level/PictureCheck.h"
#include "gameplay/manager/GameManager.h"
#include "gameplay/screens/ScreenHandler.h"
#include "platform/core/Console.h"
#include "platform/core/Time.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Transform.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/ParticleSystem.h"
#include "platform/sdk/reachability/Reachability.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "playerdata/blueprints/ScaffaBlueprints.h"
#include "playerdata/controllers/ScaffaLevelDataController.h"
#include "playerdata/data/ScaffaLocalData.h"
#include "tests/gameplay/world/TestScreens.h"
#include "tests/gameplay/world/WorldScene.h"

namespace gameplay {
namespace {

using platform::Color;
using platform::Vector2;
using platform::Vector3;

class WorldTest : public testkit::WorldFixture {
 protected:
  // Each call makes a fresh clone, so two calls with the same address give independent levels that
  // can be compared. The clone belongs to the scene, and the returned pointer does not own it.
  Level* LoadLevel(const std::string& address) {
    auto tpl = assets->ForceLoadAsset<platform::ObjectTemplate>(address);
    return platform::Object::Instantiate(*tpl)->GetComponent<Level>();
  }
  LevelPart* PartNamed(Level* level, const std::string& name) {
    for (auto& p : level->LevelParts)
      if (p->gameObject()->name() == name) return p.get();
    return nullptr;
  }
};

// ---------------------------------------------------------------- level parts

TEST_F(WorldTest, LevelPartLinesGrowAndTheWrongLineGrowsTwiceAsFast) {
  auto* part = LoadLevel("Level_8")->LevelParts.front().get();
  part->ResetPercent();
  part->IncreasePercent(0.6f);
  EXPECT_FLOAT_EQ(part->CorrectPercent(), 0.6f);
  EXPECT_EQ(part->WrongPercent(), 0.f);
  // 0.6 + 0.6 would be 1.2, but the percentage stops at 1. The extra 0.2 is dropped and not passed
  // on to the wrong line, which is why the later step of 0.1 gives exactly 0.2 there.
  part->IncreasePercent(0.6f);
  EXPECT_EQ(part->CorrectPercent(), 1.f);
  // Full: the wrong line starts where the correct one ended and grows by twice the amount.
  Frames(1);
  Vector3 tip = part->GetCurrentDrawingPoint();
  // The point on the wrong line is local to that line, so it has to be taken to world space before
  // it is compared with the drawing point.
  Vector3 wrongStart = part->WrongLine->transform()->TransformPoint(part->WrongLine->GetPointAtPercent(0.f));
  EXPECT_NEAR((tip - wrongStart).magnitude(), 0.f, 1e-4f);
  part->IncreasePercent(0.1f);
  EXPECT_FLOAT_EQ(part->WrongPercent(), 0.2f);
  part->IncreasePercent(1.f);
  EXPECT_EQ(part->WrongPercent(), 1.f);
  // The wrong line is about half as long as the correct one, so doubling the percentage keeps the
  // drawn distance per step about equal: 0.1 of length L matches 0.2 of L/2.
  EXPECT_NEAR(part->WrongLine->LimitedLength(), 0.5f * part->CorrectLine->LimitedLength(), 0.05f);
  part->ResetDrawing();
  EXPECT_EQ(part->CorrectPercent() + part->WrongPercent(), 0.f);
  EXPECT_NEAR(part->RemainingDistance(), part->CorrectLine->LimitedLength(), 1e-4f);
}

TEST_F(WorldTest, RegionsMadeSideBySideAreTheRegionsMadeOneByOne) {
  for (const char* name : {"Level_3", "Level_5", "Level_8"}) {
    SCOPED_TRACE(name);
    // Both runs start from the same counter value, because the sorting counter is shared state
    // that region making advances. Without the reset before the batch, the final counters could
    // not be compared.
    localData->IndexSortingLayer = 1;
    auto* one = LoadLevel(name);
    for (auto& part : one->LevelParts) part->CreatePaintingRegion();
    const int counterOne = localData->IndexSortingLayer;
    localData->IndexSortingLayer = 1;
    auto* batch = LoadLevel(name);
    batch->CreatePaintingRegions();
    EXPECT_EQ(localData->IndexSortingLayer, counterOne);
    ASSERT_EQ(one->LevelParts.size(), batch->LevelParts.size());
    for (std::size_t i = 0; i < one->LevelParts.size(); ++i) {
      auto* a = one->LevelParts[i]->PaintingRegion.get();
      auto* b = batch->LevelParts[i]->PaintingRegion.get();
      // A part may have no region, and both ways must agree on that before either pointer is used.
      ASSERT_EQ(a == nullptr, b == nullptr) << "part " << i;
      if (!a) continue;
      EXPECT_EQ(a->SpriteRenderer()->sortingOrder(), b->SpriteRenderer()->sortingOrder()) << "part " << i;
      // The lists are compared element by element, so the batch must produce the same points in
      // the same order, not merely the same set.
      EXPECT_EQ(a->LocalRequiredPoints, b->LocalRequiredPoints) << "part " << i;
      EXPECT_EQ(batch->LevelParts[i]->RequiredPoints, b->LocalRequiredPoints) << "part " << i;
      EXPECT_EQ(a->transform()->position(), b->transform()->position()) << "part " << i;
      auto ta = a->SpriteRenderer()->sprite()->texture(), tb = b->SpriteRenderer()->sprite()->texture();
      EXPECT_EQ(ta->GetPixels32(), tb->GetPixels32()) << "part " << i;
      EXPECT_EQ(tb->uploadCount(), 1) << "part " << i << ": uploaded once, from this thread";
    }
    batch->CreatePaintingRegions();  // again: nothing rebuilt, the counter stays
    EXPECT_EQ(localData->IndexSortingLayer, counterOne);
  }
}

TEST_F(WorldTest, RegionIsMadeOnceRefilledAndPointsAtExactlyTheStrikeDistanceStay) {
  auto* part = LoadLevel("Level_8")->LevelParts.front().get();
  localData->IndexSortingLayer = 1;
  part->CreatePaintingRegion();
  ASSERT_TRUE(part->PaintingRegion);
  auto* region = part->PaintingRegion.get();
  // Making this one region moves the shared counter from 1 to 4, three steps in all. The second
  // creation below must not move it again.
  EXPECT_EQ(localData->IndexSortingLayer, 4);
  EXPECT_EQ(region->SpriteRenderer()->sortingOrder(), part->transform()->GetSiblingIndex() + 1);
  EXPECT_EQ(part->FillRate(), 0.f);
  const std::size_t all = region->LocalRequiredPoints.size();

  Vector2 p = region->LocalRequiredPoints.front();
  // The stroke lands sqrt(0.1) to the right of the point, so the squared distance is 0.1, right at
  // the limit. A point is struck only when it is strictly closer, so this one must survive while
  // points nearer to the stroke are removed.
  part->Paint({p.x + std::sqrt(0.1f), p.y}, Color{1, 0, 0, 1});
  EXPECT_LT(part->RequiredPoints.size(), all);  // neighbours closer than the limit went
  EXPECT_NE(std::find(part->RequiredPoints.begin(), part->RequiredPoints.end(), p), part->RequiredPoints.end())
      << "a point at squared distance 0.1 stays";

  part->CreatePaintingRegion();  // a second time: same region, same counter, points refilled
  EXPECT_EQ(part->PaintingRegion.get(), region);
  EXPECT_EQ(localData->IndexSortingLayer, 4);
  EXPECT_EQ(part->RequiredPoints.size(), all);
  // Each stroke lands on a required point at distance zero, so none can be left and the fill rate
  // reaches 1. The loop walks the region's own list, which stays whole while Paint removes entries
  // from the part's list.
  for (auto q : region->LocalRequiredPoints) part->Paint(q, Color{0, 0, 1, 1});
  EXPECT_EQ(part->FillRate(), 1.f);
  // Resetting puts the points back and returns the colour to white, but keeps the region object.
  part->ResetPainting();
  EXPECT_EQ(part->FillRate(), 0.f);
  EXPECT_EQ(region->Color(), Color::white());
}

TEST_F(WorldTest, PartWithoutRegionIsANoOpForPaintingAndFillRate) {
  auto* part = LoadLevel("Level_8")->LevelParts.front().get();
  // The flag has to be cleared before the region is asked for, since it decides whether one is
  // made at all.
  part->CreatePaintRegion = false;
  part->CreatePaintingRegion();
  part->ResetPainting();
  part->Paint({0, 0}, Color{1, 0, 0, 1});
  EXPECT_FALSE(part->PaintingRegion);
  // With no region there are no points to count, and the rate is plainly 0, so such a part never
  // reads as filled.
  EXPECT_EQ(part->FillRate(), 0.f);
  auto done = part->CompletePainting();
  // No frame is run before this check: with nothing to finish, the task must already be complete
  // when it is returned.
  EXPECT_TRUE(done.IsCompletedSuccessfully());
}

TEST_F(WorldTest, SpecialModeFinishesAPartWithTheTintedSpecialMaterial) {
  auto* part = LoadLevel("Level_2")->LevelParts.front().get();
  part->CreatePaintingRegion();
  part->Paint({0, 0}, Color{0.2f, 0.4f, 0.6f, 1});
  // The mode is switched on after the region exists and has been painted, so the part has to look
  // at it when completing and not when the region is made.
  localData->IsSpecialMode = true;
  auto done = part->CompletePainting();
  Frames(2);
  ASSERT_TRUE(done.IsCompletedSuccessfully());
  auto material = part->PaintingRegion->SpriteRenderer()->sharedMaterial();
  ASSERT_NE(material, nullptr);
  EXPECT_EQ(material->name, "maskSptire");
  // The tint is the colour of the stroke above, so finishing must carry the painted colour over to
  // the special material.
  EXPECT_EQ(material->color, (Color{0.2f, 0.4f, 0.6f, 1}));
}

// ---------------------------------------------------------------- camera

struct CameraCase {
  // The aspect is width divided by height, and the fitted value is the orthographic size expected
  // for it.
  float aspect, fitted;
};

class CameraTable : public WorldTest, public ::testing::WithParamInterface<CameraCase> {};

TEST_P(CameraTable, FitsTheBoxToTheScreen) {
  auto [aspect, fitted] = GetParam();
  platform::Bounds box{{0, 0, 0}, {2, 1, 0}};
  EXPECT_FLOAT_EQ(CameraManager::FittedSize(box, aspect), fitted);
}

// At aspect 0.5 the box's 2 is divided by the aspect, 2 / 0.5 = 4. At aspect 1 the result is 2,
// and at aspect 2 it is still 2, so a wide screen does not shrink the view to 2 / 2 = 1.
INSTANTIATE_TEST_SUITE_P(Aspects, CameraTable,
                         ::testing::Values(CameraCase{0.5f, 4}, CameraCase{2, 2}, CameraCase{1, 2}));

TEST_F(WorldTest, CameraFocusesAndReviewsAndEasesExponentially) {
  // The resolution is global state that other tests would inherit, so the last line of this test
  // resets it.
  platform::Screen::SetResolution(500, 1000);  // aspect 0.5
  auto* camObj = platform::GameObject::Create("Camera");
  camObj->setTag("MainCamera");
  camObj->transform()->setPosition({0, 0, -10});
  auto* cam = camObj->AddComponent<platform::Camera>();
  cam->orthographicSize = 5;
  auto* holder = platform::GameObject::Create("Cameras");
  // The holder is inactive while the component is added, so the manager does not start up before
  // its camera is assigned. Activating it afterwards lets it start with the field set.
  holder->SetActive(false);
  auto* manager = holder->AddComponent<CameraManager>();
  manager->GameplayCamera = platform::Ref<platform::Camera>(cam);
  holder->SetActive(true);
  auto* target = platform::GameObject::Create("Target");
  target->transform()->setPosition({3, 1, 0});
  auto* sr = target->AddComponent<platform::SpriteRenderer>();
  auto tex = platform::Texture2D::Create(400, 200);
  sr->setSprite(platform::Sprite::Create(tex, {0, 0, 400, 200}, {0.5f, 0.5f}, 100));  // extents (2, 1)

  manager->Focus({sr}, 0.5f);
  EXPECT_FLOAT_EQ(manager->TargetData().orthographicSize, 5.5f);
  manager->Review({sr}, 0);
  // For the same sprite, the review size is twice the focus size: 2 * 5.5 = 11.
  EXPECT_FLOAT_EQ(manager->TargetData().orthographicSize, 11.f);
  // The target takes x and y from the sprite but keeps the camera's own depth of -10.
  EXPECT_EQ(manager->TargetData().position, (Vector3{3, 1, -10}));

  // No frame has run since the earlier calls, so the camera is still at size 5 and position (0, 0,
  // -10). This call replaces the review target, and the easing checked below starts from those
  // values.
  manager->Focus({sr}, 0.5f);
  Frames(1, 1.f / 60);
  // One frame covers the share dt / (duration + a tiny amount) of the remaining way, here about
  // 0.0333. The size becomes about 5.0167 and x about 0.1. The tiny amount keeps a duration of 0
  // from dividing by zero; that case arrives in a single frame, as the review below shows.
  const float t = (1.f / 60) / 0.500001f;
  EXPECT_NEAR(cam->orthographicSize, 5 + (5.5f - 5) * t, 1e-4f);
  EXPECT_NEAR(camObj->transform()->position().x, 3 * t, 1e-4f);
  EXPECT_EQ(camObj->transform()->position().z, -10.f);
  manager->Review({sr}, 0);
  Frames(1);
  EXPECT_FLOAT_EQ(cam->orthographicSize, 11.f);
  // The reset takes effect at once, without a frame, and goes back to the size and position the
  // camera had before the manager moved it.
  manager->ResetGameplayCamera();
  EXPECT_EQ(cam->orthographicSize, 5.f);
  EXPECT_EQ(camObj->transform()->position(), (Vector3{0, 0, -10}));
  platform::Screen::Reset();
}

// ---------------------------------------------------------------- galleries

TEST_F(WorldTest, GalleryCopyKeepsItsIdAndAPointAtExactlyTheStrikeDistanceStays) {
  auto tpl = assets->ForceLoadAsset<platform::ObjectTemplate>("Gallery_1");
  auto* gallery = platform::Object::Instantiate(*tpl)->GetComponent<Gallery>();
  // Cloning a clone adds a second suffix to the name. The id is taken from the name, so it must be
  // found whatever follows the digits.
  auto* copy = platform::Object::Instantiate(gallery->gameObject())->GetComponent<Gallery>();
  EXPECT_EQ(copy->gameObject()->name(), "Gallery_1(Clone)(Clone)");
  EXPECT_EQ(copy->Id(), 1);
  // The id follows the current name, and all its digits count: 12 here, not 1.
  gallery->gameObject()->setName("Gallery_12(Clone)");
  EXPECT_EQ(gallery->Id(), 12);
  gallery->Init();
  GalleryPart* part = gallery->GalleryParts().front().get();
  // With a single required point the fill rate can only be 0 or 1, so each stroke shows directly
  // whether it struck.
  part->RequiredPoints = {{0, 0}};
  // Paint takes world positions while the points are local, so the part's origin is converted
  // before the offsets are added.
  Vector3 w = part->transform()->TransformPoint({0, 0, 0});
  part->Paint({w.x + 1, w.y});
  EXPECT_EQ(part->FillRate(), 0.0) << "squared distance exactly 1.0 stays";
  // 0.99 squared is 0.9801, just under the limit of 1, so this stroke removes the point.
  part->Paint({w.x + 0.99f, w.y});
  EXPECT_EQ(part->FillRate(), 1.0);
  EXPECT_EQ(part->PaintingPoint->Radius(), 50.f);
  EXPECT_EQ(part->transform()->position().z, 100.f);
}

// ---------------------------------------------------------------- effects

TEST_F(WorldTest, MarkDisappearsAndReturnsToThePoolAfterOneSecondOfScaledTime) {
  MarkManager marks(assets);
  marks.SpawnMark({1, 2}, true);
  auto* first = marks.LastSpawnedMark();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->IsPlaying("Appear"));
  EXPECT_EQ(first->transform()->position(), (Vector3{1, 2, 0}));
  platform::Ref<platform::GameObject> firstObj(first->gameObject());
  // A new mark retires the previous one, which starts to disappear but stays out of the pool until
  // its time is up. From here LastSpawnedMark gives the new mark, which is why the first one was
  // kept in its own variable.
  marks.SpawnMark({3, 4}, false);
  EXPECT_TRUE(first->IsPlaying("Disappear"));
  EXPECT_TRUE(pools->IsSpawned(firstObj));
  platform::Time::setTimeScale(0.5f);
  Frames(90, 1.f / 60);  // 1.5 s of real time is 0.75 s of game time
  EXPECT_TRUE(pools->IsSpawned(firstObj));
  // These 40 frames add about 0.33 s of game time to the earlier 0.75 s, which passes the one
  // second a retired mark needs.
  Frames(40, 1.f / 60);
  EXPECT_FALSE(pools->IsSpawned(firstObj));
  // The time scale is global, so it is put back for whatever runs next.
  platform::Time::setTimeScale(1);
  EXPECT_TRUE(pools->IsSpawned(marks.LastSpawnedMark()->gameObject()));
}

TEST_F(WorldTest, EncouragementShiftsXTowardTheMiddleAndPicksEveryEffect) {
  struct Case {
    float in, out;
  };
  // An x further than 1 from the middle moves one unit toward it: 3 becomes 2 and -4 becomes -3.
  // From -1 to 1, both ends included, it stays as it is, and y and z are never touched.
  for (auto [in, out] : {Case{3, 2}, Case{-0.5f, -0.5f}, Case{-1, -1}, Case{1, 1}, Case{-4, -3}})
    EXPECT_EQ(VFXManager::EncouragePosition({in, 5, 7}), (Vector3{out, 5, 7})) << in;
  VFXManager vfx(assets);
  std::set<std::string> seen;
  // 64 calls give each of the eight effects many chances to come up. The returned task is dropped
  // at the end of each pass, so the effects have to play on without a caller holding it.
  for (int i = 0; i < 64; ++i) {
    auto playing = vfx.PlayEncourageVFX({3, 0, 0});
    EXPECT_FALSE(playing.IsFaulted());
  }
  Frames(1);  // the loads finish on the next frame
  for (auto* ps : platform::Object::FindObjectsOfType<platform::ParticleSystem>()) {
    std::string name = ps->gameObject()->name();
    // The search from position 0 tests for the prefix. Cutting the name at the bracket makes
    // clones of one template count as a single effect.
    if (name.rfind("vfx_", 0) == 0) seen.insert(name.substr(0, name.find('(')));
  }
  EXPECT_EQ(seen.size(), 8u);
  const std::size_t out = pools->SpawnedCount();
  Frames(120);  // every burst ends and goes back to its pool
  EXPECT_LT(pools->SpawnedCount(), out);
  // An unknown effect does not throw at the call. The failure arrives through the task once the
  // load has been tried on the next frame.
  auto missing = vfx.PlayVFX("vfx_missing", {});
  Frames(1);
  EXPECT_TRUE(missing.IsFaulted());
}

TEST_F(WorldTest, HighlightsFollowTheLastCallOnly) {
  highlight::HighlightController highlights(assets);
  auto* level = LoadLevel("Level_8");
  std::vector<platform::SpriteRenderer*> regions;
  for (auto& p : level->LevelParts) {
    // The region has to be made first, because its sprite renderer is what the highlight is
    // attached to.
    p->CreatePaintingRegion();
    regions.push_back(p->PaintingRegion->SpriteRenderer());
  }
  auto first = highlights.EnableHighlightAsync(regions);
  Frames(2);
  ASSERT_TRUE(first.IsCompletedSuccessfully());
  auto lit = platform::Object::FindObjectsOfType<Highlighter>();
  EXPECT_EQ(lit.size(), regions.size());
  // An empty list removes the highlights of the previous call, so this is also how they are turned
  // off.
  auto none = highlights.EnableHighlightAsync({});
  Frames(1);
  EXPECT_TRUE(platform::Object::FindObjectsOfType<Highlighter>().empty());
}

// ---------------------------------------------------------------- brush

class BrushTest : public WorldTest {
 protected:
  void SetUp() override {
    // The base set-up comes first because it provides the assets used further down.
    WorldTest::SetUp();
    screens = std::make_shared<testkit::TestScreens>();
    manager = testkit::ActiveScreenOnly();
    auto* camObj = platform::GameObject::Create("Camera");
    camera = camObj->AddComponent<platform::Camera>();
    // The brush scales with the camera, and size 10 gives the scale of 2 that the first brush test
    // expects.
    camera->orthographicSize = 10;
    auto* obj = platform::GameObject::Create("Brush");
    brush = obj->AddComponent<Brush>();
    brush->Screens = screens;
    brush->IScreenManager = manager;
    brush->targetCamera = platform::Ref<platform::Camera>(camera);
    brush->baseRenderer = platform::Ref<platform::SpriteRenderer>(obj->AddComponent<platform::SpriteRenderer>());
    brush->baseRenderer->setSprite(assets->ForceLoadAsset<platform::Sprite>("Icon_Brush_1.base"));
    // The callbacks only count, so the tests can tell exactly how many strokes got through to a
    // listener.
    brush->OnDown = [this] { ++downs; };
    brush->OnDrag = [this] { ++drags; };
    brush->OnUp = [this] { ++ups; };
  }
  std::shared_ptr<testkit::TestScreens> screens;
  std::shared_ptr<testsupport::FakeScreenManager> manager;
  platform::Camera* camera = nullptr;
  Brush* brush = nullptr;
  int downs = 0, drags = 0, ups = 0;
};

TEST_F(BrushTest, ScaleFollowsTheCameraAndTheTipLandsOnTargets) {
  Frames(1);
  EXPECT_EQ(brush->transform()->localScale(), (Vector3{2, 2, 2}));
  // The depth of 7 is ignored and the brush stays on the plane at z 0. It is the drawing tip that
  // must land on the target, so the checks read DrawPosition and not the brush's own position.
  brush->SetTargetPosition({1, 2, 7});
  EXPECT_EQ(brush->transform()->position().z, 0.f);
  EXPECT_NEAR(brush->DrawPosition().x, 1, 1e-4f);
  EXPECT_NEAR(brush->DrawPosition().y, 2, 1e-4f);
  brush->SetBrushType(BrushType::Soft);
  // Setting the same type again must leave the brush visible; only None switches its object off.
  brush->SetBrushType(BrushType::Soft);
  EXPECT_TRUE(brush->gameObject()->activeSelf());
  brush->SetBrushType(BrushType::None);
  EXPECT_FALSE(brush->gameObject()->activeSelf());
}

TEST_F(BrushTest, PressOnTheCompleteButtonGivesNoStrokeAndOtherScreensGiveNothing) {
  platform::WorldPointerEventData data;
  brush->OnWorldPointerDown(data);  // no active screen
  brush->OnWorldPointerDrag(data);
  brush->OnWorldPointerUp(data);
  Frames(1);
  EXPECT_EQ(downs + drags + ups, 0);

  // A screen is active now, but it is not the painting screen, so the press must still be ignored.
  manager->current.SetValue(std::make_shared<testkit::StandInScreen>(false));  // a popup on top
  brush->OnWorldPointerDown(data);
  Frames(1);
  EXPECT_EQ(downs, 0);

  manager->current.SetValue(std::make_shared<testkit::StandInScreen>(true));
  auto* button = platform::GameObject::Create("btnComplete");
  screens->completeButton = platform::Ref<platform::GameObject>(button);
  platform::RaycastResult onButton;
  onButton.gameObject = platform::Ref<platform::GameObject>(button);
  // Finding the button goes through a task on the screens, so the answer is read after a frame.
  auto clicked = brush->IsCompleteButtonClicked({onButton});
  Frames(1);
  EXPECT_TRUE(clicked.Result());
  brush->HandlePress({onButton});
  // The press is handled asynchronously as well. Without this frame the count would be 0 simply
  // because nothing had run yet.
  Frames(1);
  EXPECT_EQ(downs, 0) << "a press on the complete button never starts a stroke";
  // A press that hit nothing starts a stroke, and only then do the drag and the release count.
  // Before this, with no screen active, the same events gave nothing.
  brush->HandlePress({});
  brush->OnWorldPointerDrag(data);
  brush->OnWorldPointerUp(data);
  Frames(1);
  EXPECT_EQ(std::make_tuple(downs, drags, ups), std::make_tuple(1, 1, 1));
}

TEST_F(BrushTest, ChangingTheBrushLoadsItsSpritesAndAMissingIdKeepsThem) {
  auto items = std::make_shared<playerdata::ScaffaItemBlueprint>();
  items->DeserializeFromCsv(
      "Id,Name,Description,ImageAddress,Category,IsDefaultItem\nBrush_2,M,D,Icon_Brush_2,Brush,false\n");
  brush->ItemBlueprint = items;
  brush->GameAssets = assets;
  brush->coloredRenderer = platform::Ref<platform::SpriteRenderer>(
      platform::GameObject::Create("Coloured", brush->transform())->AddComponent<platform::SpriteRenderer>());
  auto changing = brush->OnChangeBrushSignal({"Brush_2"});
  Frames(3);
  ASSERT_TRUE(changing.IsCompletedSuccessfully());
  auto base = brush->baseRenderer->sprite();
  // The table holds the address Icon_Brush_2, while the sprite loaded for this renderer is the one
  // with the suffix `.base`.
  EXPECT_EQ(base, assets->ForceLoadAsset<platform::Sprite>("Icon_Brush_2.base"));
  // The capture begins after the successful change, so the single error counted below can only
  // come from the unknown id.
  platform::ConsoleCapture console;
  auto missing = brush->OnChangeBrushSignal({"Brush_404"});
  Frames(2);
  EXPECT_EQ(brush->baseRenderer->sprite(), base);
  EXPECT_EQ(console.Count(platform::ConsoleLevel::Error, "Brush_404"), 1);
}

// ---------------------------------------------------------------- screen handler and special level

TEST_F(WorldTest, SpecialLevelIsOfferedAfterTheLevelCompleteScreenOnOddLevelsUpToSeven) {
  auto table = std::make_shared<playerdata::ScaffaLevelBlueprint>();
  table->DeserializeFromCsv("Level,TemplateName,Description,Rewards,AltReward\n1,Level_1,x,,\n");
  auto data = std::make_shared<playerdata::ScaffaUserLevelData>();
  auto levels = std::make_shared<playerdata::ScaffaLevelDataController>(table, data, bus, nullptr);
  auto screens = std::make_shared<testkit::TestScreens>();
  SpecialLevelService service(bus, nullptr, levels, screens);
  service.Initialize();
  auto complete = std::make_shared<testkit::StandInScreen>(false);
  complete->levelComplete = true;
  auto other = std::make_shared<testkit::StandInScreen>(true);
  struct Case {
    int level;
    bool levelComplete, offered;
  };
  // Levels 3 and 7 are odd and not above seven, so they are offered. 4 is even and 9 is past the
  // limit. The last case repeats level 3 with another screen closing, which shows that the level
  // alone is not enough.
  for (auto [level, isComplete, offered] :
       {Case{3, true, true}, Case{4, true, false}, Case{9, true, false}, Case{7, true, true}, Case{3, false, false}}) {
    // The level is set before the signal is fired, because the service reads it when the screen
    // closes. The counter keeps growing over the cases, so each one checks only the difference.
    data->CurrentLevel = level;
    const int before = screens->specialOffered;
    bus->Fire(screenflow::ScreenCloseSignal{isComplete ? complete : other});
    EXPECT_EQ(screens->specialOffered - before, offered ? 1 : 0) << level;
  }
}

TEST_F(WorldTest, ScreenHandlerClosesEverythingOnlyForScreens) {
  auto manager = testkit::ActiveScreenOnly();
  ScreenHandler handler(manager);
  auto shown = std::make_shared<testkit::StandInScreen>(true);
  manager->current.SetValue(shown);
  // The handler was built before any screen was active, so it must look up the current screen and
  // not keep the one from its construction.
  EXPECT_EQ(handler.CurrentActiveScreen(), shown);
  EXPECT_EQ(handler.RootUICanvas(), nullptr);
}

// ---------------------------------------------------------------- game manager

class GameManagerTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    table = std::make_shared<playerdata::ScaffaLevelBlueprint>();
    std::string csv = "Level,TemplateName,Description,Rewards,AltReward\n";
    // Twenty rows share nine templates: row 9 uses Level_9, row 10 starts again with Level_1 and
    // row 20 uses Level_2.
    for (int i = 1; i <= 20; ++i) csv += std::to_string(i) + ",Level_" + std::to_string((i - 1) % 9 + 1) + ",x,,\n";
    table->DeserializeFromCsv(csv);
    screens = std::make_shared<testkit::TestScreens>();
    sound = std::make_shared<foundation::SoundSetting>();
    auto* obj = platform::GameObject::Create("GameManager");
    auto* src = platform::GameObject::Create("Sources", obj->transform());
    gm = obj->AddComponent<GameManager>();
    gm->DrawingAudioSource = platform::Ref<platform::AudioSource>(src->AddComponent<platform::AudioSource>());
    gm->BgmAudioSource = platform::Ref<platform::AudioSource>(
        platform::GameObject::Create("Bgm", obj->transform())->AddComponent<platform::AudioSource>());
    gm->PaintingAudioSource = platform::Ref<platform::AudioSource>(
        platform::GameObject::Create("Paint", obj->transform())->AddComponent<platform::AudioSource>());
    // Services that these tests do not need are passed as null. The connectivity test sets its own
    // service on the manager afterwards.
    gm->Inject(assets, bus, nullptr, nullptr, nullptr, table, sound, nullptr, nullptr, localData, screens);
    bus->Subscribe<playerdata::LevelStartedSignal>(
        [this](const playerdata::LevelStartedSignal& s) { started.push_back(s.Level); });
    bus->Subscribe<playerdata::LevelEndedSignal>([this](const playerdata::LevelEndedSignal&) { ++ended; });
    bus->Subscribe<GalleryStartedSignal>([this](const GalleryStartedSignal& s) { galleries.push_back(s.ID); });
    bus->Subscribe<EnterVoidStateSignal>([this](const EnterVoidStateSignal&) { ++voids; });
  }
  std::shared_ptr<playerdata::ScaffaLevelBlueprint> table;
  std::shared_ptr<testkit::TestScreens> screens;
  std::shared_ptr<foundation::SoundSetting> sound;
  GameManager* gm = nullptr;
  std::vector<int> started, galleries;
  int ended = 0, voids = 0;
};

TEST_F(GameManagerTest, LevelsPastTheTableRepeatItAndAnnounceTheAskedNumber) {
  // The key is (level - 1) % count + 1, so 23 gives 22 % 20 + 1 = 3. Subtracting one first keeps
  // level 20 at 20, where a plain remainder would give 0, a row that does not exist.
  EXPECT_EQ(GameManager::RecordKeyFor(23, 20), 3);
  EXPECT_EQ(GameManager::RecordKeyFor(20, 20), 20);
  EXPECT_EQ(GameManager::RecordKeyFor(1, 20), 1);
  auto starting = gm->StartLevelAsync(23);
  // The loading flag is up as soon as the call returns, before any frame, so a second press on the
  // start button can be told apart.
  EXPECT_TRUE(gm->IsLoadingLevel);
  Frames(2);
  ASSERT_TRUE(starting.IsCompletedSuccessfully());
  ASSERT_TRUE(gm->CurrentLevel);
  EXPECT_EQ(gm->CurrentLevel->gameObject()->name(), "Level_3(Clone)");
  // The picture comes from row 3, but listeners are told 23, the number that was asked for.
  EXPECT_EQ(started, std::vector<int>{23});
  EXPECT_FALSE(gm->IsLoadingLevel);
  EXPECT_EQ(gm->CurrentLevel->transform()->position().z, 100.f);
  for (auto& p : gm->CurrentLevel->LevelParts) EXPECT_EQ(p->CorrectPercent(), 0.f);
  EXPECT_EQ(voids, 1);
  // Starting clears the board first, even when it is empty, so one void signal and one ended
  // signal arrive with the very first level.
  EXPECT_EQ(ended, 1);
}

TEST_F(GameManagerTest, LevelAndGallerySwapClearEachOther) {
  auto a = gm->StartLevelAsync(1);
  Frames(2);
  // The test keeps its own reference, which reads as empty once the object is destroyed. This
  // separates a destroyed picture from one the manager has merely let go of.
  platform::Ref<Level> level = gm->CurrentLevel;
  ASSERT_TRUE(level);
  auto b = gm->StartGalleryAsync(2);
  Frames(2);
  ASSERT_TRUE(b.IsCompletedSuccessfully());
  EXPECT_FALSE(gm->CurrentLevel);
  EXPECT_FALSE(level) << "the level picture is destroyed";
  ASSERT_TRUE(gm->CurrentGallery);
  EXPECT_EQ(galleries, std::vector<int>{2});
  platform::Ref<Gallery> gallery = gm->CurrentGallery;
  auto c = gm->StartLevelAsync(2);
  Frames(2);
  EXPECT_FALSE(gm->CurrentGallery);
  EXPECT_FALSE(gallery);
  EXPECT_TRUE(gm->CurrentLevel);
}

TEST_F(GameManagerTest, AStartThatIsSupersededWhileLoadingPutsNothingOnTheBoard) {
  // Two level starts in flight: only the later one's picture lands.
  auto first = gm->StartLevelAsync(1);
  // No frame runs between the two calls, so the first load is still pending when the second
  // replaces it.
  auto second = gm->StartLevelAsync(2);
  Frames(3);
  // The superseded start completes normally, without a fault, so its caller has to look at the
  // board to learn whether its level landed.
  ASSERT_TRUE(first.IsCompletedSuccessfully());
  ASSERT_TRUE(second.IsCompletedSuccessfully());
  ASSERT_TRUE(gm->CurrentLevel);
  EXPECT_EQ(gm->CurrentLevel->gameObject()->name(), "Level_2(Clone)");
  EXPECT_EQ(platform::Object::FindObjectsOfType<Level>().size(), 1u);
  EXPECT_EQ(started, std::vector<int>{2});
  EXPECT_FALSE(gm->IsLoadingLevel);

  // A gallery started while a level loads: the level never lands and nothing stays loading.
  auto level = gm->StartLevelAsync(3);
  auto gallery = gm->StartGalleryAsync(2);
  Frames(3);
  ASSERT_TRUE(level.IsCompletedSuccessfully());
  ASSERT_TRUE(gallery.IsCompletedSuccessfully());
  EXPECT_FALSE(gm->CurrentLevel);
  EXPECT_TRUE(gm->CurrentGallery);
  // The extra frame lets pending destruction finish and would show a level that landed late,
  // before the scene is searched.
  Frames(1);
  EXPECT_TRUE(platform::Object::FindObjectsOfType<Level>().empty());
  // Level 3 was never announced: the started signal is sent for a level that lands, not for each
  // request.
  EXPECT_EQ(started, std::vector<int>{2});
  EXPECT_FALSE(gm->IsLoadingLevel) << "the start button must not stay blocked";
}

TEST_F(GameManagerTest, DisposingAnEmptyBoardFiresOneLevelEnded) {
  // The signal is sent even though there was nothing to remove, so listeners cannot take it as
  // proof that a level was on the board.
  gm->DisposeLevel();
  EXPECT_EQ(ended, 1);
}

TEST_F(GameManagerTest, ASecondPendingAskIsRefusedAndTheSlotClearsAfterTheAnswer) {
  auto first = gm->AskForCompletePaintingAsync();
  auto second = gm->AskForCompletePaintingAsync();
  // The refusal is immediate: no frame has run, the second task is already complete with false,
  // and the screen was shown only once.
  ASSERT_TRUE(second.IsCompleted());
  EXPECT_FALSE(second.Result());
  EXPECT_EQ(screens->completeShown, 1);
  screens->confirm = true;
  Frames(2);
  EXPECT_TRUE(first.Result());
  EXPECT_FALSE(gm->IsAskingForCompletePainting());
  platform::CancellationTokenSource cancel;
  // The first answer was used up when it was read, so this question really waits. Cancelling must
  // give false and also free the slot, or later questions would all be refused.
  auto third = gm->AskForCompletePaintingAsync(cancel.Token());
  EXPECT_EQ(screens->completeShown, 2);
  cancel.Cancel();
  Frames(2);
  EXPECT_FALSE(third.Result());
  EXPECT_FALSE(gm->IsAskingForCompletePainting());
}

TEST_F(GameManagerTest, TheColourWaitAndTheGalleryAskGoToTheScreens) {
  // A gallery has to be on the board first, because the question takes the gallery id, 3, from it;
  // the caller passes only the index 4.
  auto b = gm->StartGalleryAsync(3);
  Frames(2);
  auto asking = gm->AskForCompletePaintingGalleryAsync(4);
  EXPECT_EQ(screens->askedGallery, 3);
  EXPECT_EQ(screens->askedIndex, 4);
  screens->confirm = true;
  auto colour = gm->WaitForColorAsync({Color{1, 0, 0, 1}, Color{0, 1, 0, 1}, Color{0, 0, 1, 1}}, 2);
  // The pick is 1 while the correct index is 2, and the second colour comes back unchanged. The
  // wait hands over what was picked and leaves judging it to the caller.
  screens->pick = 1;
  Frames(2);
  EXPECT_TRUE(asking.Result());
  EXPECT_EQ(colour.Result(), (Color{0, 1, 0, 1}));
  EXPECT_EQ(screens->offeredCorrect, 2);
}

TEST_F(GameManagerTest, ALoadFailureFaultsTheStartLogsItAndLeavesTheStartButtonWorking) {
  // The manager holds this same table object, so loading new rows into it changes what level 1
  // points to: a template that does not exist.
  table->DeserializeFromCsv("Level,TemplateName,Description,Rewards,AltReward\n1,Level_404,x,,\n");
  platform::ConsoleCapture console;
  auto starting = gm->StartLevelAsync(1);
  Frames(2);
  EXPECT_TRUE(starting.IsFaulted());
  // The flag has to come down on the failure path too, or the start button would stay blocked
  // after one bad load.
  EXPECT_FALSE(gm->IsLoadingLevel);
  EXPECT_FALSE(gm->CurrentLevel);
  EXPECT_GE(console.Count(platform::ConsoleLevel::Error, "Level_404"), 1);
  EXPECT_TRUE(started.empty());
  // Galleries have no table here; the address is built from the id, so 99 leads to the missing
  // Gallery_99.
  auto gallery = gm->StartGalleryAsync(99);
  Frames(2);
  EXPECT_TRUE(gallery.IsFaulted());
  EXPECT_GE(console.Count(platform::ConsoleLevel::Error, "Gallery_99"), 1);
}

TEST_F(GameManagerTest, SoundHandlesPlayUntilDisposedAndVolumesFollowTheSettings) {
  auto handle = gm->UseDrawingHaptic();
  // A source without a clip has nothing to play, so a missing clip is accepted here as well.
  EXPECT_TRUE(gm->DrawingAudioSource->isPlaying() || gm->DrawingAudioSource->clip == nullptr);
  handle->Dispose();
  // A second dispose of the same handle must do nothing, as owners may release it on more than one
  // path.
  handle->Dispose();
  EXPECT_FALSE(gm->DrawingAudioSource->isPlaying());
  // The volumes are checked without running a frame, so the manager must react to the change
  // itself. Music drives the background source, while sound drives both the drawing and the
  // painting source.
  sound->MusicValue.SetValue(0.25f);
  sound->SoundValue.SetValue(0.5f);
  EXPECT_FLOAT_EQ(gm->BgmAudioSource->volume(), 0.25f);
  EXPECT_FLOAT_EQ(gm->DrawingAudioSource->volume(), 0.5f);
  EXPECT_FLOAT_EQ(gm->PaintingAudioSource->volume(), 0.5f);
}

TEST_F(GameManagerTest, NoConnectionOpensThePopupEveryFrameUntilItComesBack) {
  // The analytics layer's connectivity service over the device's reachability, as the game registers it.
  using platform::sdk::NetworkReachability;
  using platform::sdk::Reachability;
  // The override is in place before the service starts, so it begins with a connection whatever
  // the machine running the test has.
  Reachability::SetOverride(NetworkReachability::ReachableViaLocalAreaNetwork);
  auto net = std::make_shared<analytics::InternetService>();
  gm->InternetService = net;
  net->Initialize();
  Frames(3);
  EXPECT_EQ(screens->noInternetOpened, 0);
  Reachability::SetOverride(NetworkReachability::NotReachable);
  // The service polls every 2 s of unscaled time: frames before its next poll still see a connection.
  const int framesToPoll = static_cast<int>(analytics::InternetService::kPollSeconds / 0.1f) + 1;
  for (int i = 0; i < framesToPoll && net->IsInternetAvailable(); ++i) platform::Engine::Step(0.1f);
  ASSERT_FALSE(net->IsInternetAvailable());
  // The popup may already have opened during the polling steps, so the count is taken here and
  // exactly one more is expected for each of the three frames.
  const int before = screens->noInternetOpened;
  Frames(3);
  EXPECT_EQ(screens->noInternetOpened, before + 3);
  Reachability::SetOverride(NetworkReachability::ReachableViaCarrierDataNetwork);
  for (int i = 0; i < framesToPoll && !net->IsInternetAvailable(); ++i) platform::Engine::Step(0.1f);
  // The override is global and is removed before the assertion, so a failure on the next line
  // cannot leave it set for other tests.
  Reachability::SetOverride(std::nullopt);
  ASSERT_TRUE(net->IsInternetAvailable());
  const int after = screens->noInternetOpened;
  Frames(3);
  EXPECT_EQ(screens->noInternetOpened, after);
}

TEST_F(GameManagerTest, ThumbnailAlphasFollowTheSavedStep) {
  auto* parent = platform::GameObject::Create("Cell");
  parent->AddComponent<platform::RectTransform>()->setSizeDelta({300, 300});
  // Step 0 shows no region, step 2 shows the regions at index 0 and 1, and 99 is beyond the number
  // of regions and simply shows them all.
  for (int step : {0, 2, 99}) {
    gm->SpawnGalleryUI(1, step, parent->transform());
    // The frame lets the thumbnail of the previous pass disappear before the views are counted.
    Frames(1);
    auto views = parent->GetComponentsInChildren<GalleryImageView>();
    ASSERT_EQ(views.size(), 1u) << "earlier thumbnails are cleared";
    auto images = views.front()->GetAllPaintingRegionsImage();
    // At least three regions are needed for step 2 to have both a visible and a hidden one.
    ASSERT_GE(images.size(), 3u);
    for (std::size_t i = 0; i < images.size(); ++i)
      EXPECT_EQ(images[i]->color.a, static_cast<int>(i) < step ? 1.f : 0.f) << step << " " << i;
    // The thumbnail is scaled to its cell: a width of 300 gives 300 / 200.1, about 1.499.
    EXPECT_NEAR(views.front()->transform()->localScale().x, 300 / 200.1f, 1e-3f);
  }
}

// ---------------------------------------------------------------- broken content

TEST(PictureCheck, BrokenPicturesAreRefusedWithTheTemplateAndPartNamed) {
  // Builds a part named Roof with a three-point outline. The caller supplies the extra LevelPart
  // fields and says whether the outline is closed, so each case can break one rule and leave the
  // rest intact.
  auto part = [](const std::string& fields, bool closed) {
    return R"({"name": "Roof", "components": [{"type": "PathComponent", "fields": {"path": {"points": [[0,0,0],[1,0,0],[1,1,0]], "closed": )" +
           std::string(closed ? "true" : "false") + R"(}}}, {"type": "LevelPart", "fields": {)" + fields + "}}]}";
  };
  struct Case {
    std::string part, fault;
  };
  // The faults are a reference to a part that does not exist, an open outline, a list of two
  // colours and a correct index of 3. The open outline is passed with no extra fields, so nothing
  // else can be the cause.
  for (const auto& [json, fault] :
       {Case{part(R"("ExcludeParts": [{"$ref": "Chimney", "component": "PathComponent"}])", true), "\"Chimney\""},
        Case{part("", false), "outline is open"}, Case{part(R"("Colors": [[1,0,0],[0,1,0]])", true), "2 colours"},
        Case{part(R"("CorrectIndex": 3)", true), "CorrectIndex 3"}}) {
    auto tpl = platform::ObjectTemplate::Parse(
        R"({"name": "Level_X", "components": [{"type": "Level"}], "children": [)" + json + "]}", "Level_X");
    try {
      CheckLevelPicture(*tpl);
      // Reached only if the check let the picture through. Without it, a case that throws nothing
      // would pass unnoticed.
      ADD_FAILURE() << "accepted: " << fault;
    } catch (const std::invalid_argument& e) {
      // The message has to name the template and the part as well as the fault, so that someone
      // editing content can find the place.
      EXPECT_NE(std::string(e.what()).find("Level picture 'Level_X': part 'Roof'"), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(fault), std::string::npos) << e.what();
    }
  }
  auto gallery =
      platform::ObjectTemplate::Parse(R"({"name": "Gallery_9", "components": [{"type": "Gallery"}]})", "Gallery_9");
  // A gallery with its component but no parts under it is refused too.
  EXPECT_THROW(CheckGalleryPicture(*gallery), std::invalid_argument);
}

}  // namespace
}  // namespace gameplay
