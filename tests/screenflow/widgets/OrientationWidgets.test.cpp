/*
 * Checks widgets that adapt to the device or screen: a watcher that polls the orientation, a
 * rotator that turns listed objects to match, a stack of cameras under one base, and a canvas
 * scaler setting chosen from the screen ratio. Orientation flows from the device to the watcher's
 * state and from there to the rotator, which tweens the objects, so enough frames must pass for
 * both the poll and the turn. Device, screen and tween manager are global, so tests set them first
 * and put them back.
 */
#include "screenflow/widgets/OrientationWidgets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "platform/core/Console.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Canvas.h"
#include "screenflow/widgets/ScaleScreenRatio.h"
#include "tests/support/EngineFixture.h"

namespace screenflow {
namespace {

using platform::DeviceOrientation;

class OrientationTest : public testsupport::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    platform::TweenManager::Instance().Reset();
    platform::Device::setOrientation(DeviceOrientation::Portrait);
  }
  void TearDown() override {
    EngineFixture::TearDown();
    platform::TweenManager::Instance().Reset();
    platform::Device::setOrientation(DeviceOrientation::Unknown);
  }
  static void Frames(int n, float dt = 0.05f) { platform::Engine::StepFrames(n, dt); }
  // Brings the angle into one turn so that equal directions compare equal: -90 becomes 270.
  static float Z(platform::GameObject* go) {
    float z = std::fmod(go->transform()->localEulerAngles().z, 360.f);
    return z < 0 ? z + 360 : z;
  }
};

TEST_F(OrientationTest, ListedObjectsTurnWithTheDeviceWithinHalfASecond) {
  auto* watcher = platform::GameObject::Create("Watcher")->AddComponent<DetectRotateOrientation>();
  platform::GameObject* panel = platform::GameObject::Create("Panel");
  platform::GameObject* host = platform::GameObject::Create("Rotator");
  // Kept inactive while the list is filled, so the rotator wakes with its objects in place. It
  // then finds the watcher by itself, since nothing here assigns one.
  host->SetActive(false);
  auto* rotator = host->AddComponent<RotateUIFollowOrientation>();
  rotator->listObjects = {platform::Ref<platform::GameObject>(panel)};
  host->SetActive(true);
  EXPECT_EQ(rotator->detectRotateOrientation.get(), watcher);
  Frames(2);
  EXPECT_NEAR(Z(panel), 0, 0.01);

  platform::Device::setOrientation(DeviceOrientation::PortraitUpsideDown);
  Frames(3);  // the poll sees it within 0.1 s
  EXPECT_EQ(watcher->state->Value(), DeviceOrientation::PortraitUpsideDown);
  // 11 frames of 0.05 s are 0.55 s, just over the half second a turn may take. The later waits of
  // 14 frames, 0.7 s, cover the poll and the turn together.
  Frames(11);
  EXPECT_NEAR(Z(panel), 180, 0.01);

  platform::Device::setOrientation(DeviceOrientation::FaceUp);  // lying flat: back to 0
  Frames(14);
  EXPECT_NEAR(Z(panel), 0, 0.01);

  platform::Device::setOrientation(DeviceOrientation::LandscapeLeft);
  Frames(14);
  EXPECT_NEAR(Z(panel), 270, 0.01);  // -90

  // A forced orientation lasts until the next poll puts the device's own back.
  rotator->RotateScreen(DeviceOrientation::LandscapeRight);
  EXPECT_EQ(watcher->state->Value(), DeviceOrientation::LandscapeRight);
  Frames(3);
  EXPECT_EQ(watcher->state->Value(), DeviceOrientation::LandscapeLeft);
}

TEST_F(OrientationTest, TargetAnglesAndTheWatcherStopsWhenDestroyed) {
  struct Case {
    DeviceOrientation o;
    float z;
  } cases[] = {{DeviceOrientation::Portrait, 0},        {DeviceOrientation::PortraitUpsideDown, 180},
               {DeviceOrientation::LandscapeLeft, -90}, {DeviceOrientation::LandscapeRight, 90},
               {DeviceOrientation::FaceDown, 0},        {DeviceOrientation::Unknown, 0}};
  for (const auto& c : cases) EXPECT_EQ(RotateUIFollowOrientation::TargetAngle(c.o), c.z);

  auto* watcher = platform::GameObject::Create("Watcher")->AddComponent<DetectRotateOrientation>();
  // The state is held separately so that its value can still be read once the watcher is
  // destroyed.
  auto state = watcher->state;
  platform::Object::Destroy(watcher->gameObject());
  Frames(1);
  platform::Device::setOrientation(DeviceOrientation::LandscapeRight);
  // 0.25 s is more than two polling periods, so a watcher still running would have replaced the
  // Portrait set in SetUp.
  Frames(5);
  EXPECT_EQ(state->Value(), DeviceOrientation::Portrait);
}

TEST_F(OrientationTest, CameraStackerKeepsOneBaseAndOrdersTheOthers) {
  // Returns the stacker on an inactive object, so its role and order are set before the caller
  // activates it.
  auto stacker = [](const char* name, bool base, int order) {
    platform::GameObject* go = platform::GameObject::Create(name);
    go->SetActive(false);
    go->AddComponent<platform::Camera>();
    auto* s = go->AddComponent<CameraStacker>();
    s->isBaseCameraStack = base;
    s->orderInCameraStack = order;
    return s;
  };
  auto* ui = stacker("UI", false, 2);
  auto* fx = stacker("FX", false, 1);
  ui->gameObject()->SetActive(true);
  fx->gameObject()->SetActive(true);
  EXPECT_EQ(CameraStacker::baseCamera(), nullptr);
  // Without a base there is no stack to update, and the call throws instead of doing nothing.
  EXPECT_THROW(ui->UpdateCameraStack(), std::logic_error);

  auto* base = stacker("Main", true, 0);
  base->gameObject()->SetActive(true);
  EXPECT_EQ(CameraStacker::baseCamera(), base);
  // The base gathers the stackers already active and sorts them: FX with order 1 comes before UI
  // with order 2, although UI was activated first. The base itself is not in the list.
  ASSERT_EQ(CameraStacker::CameraStackers().size(), 2u);
  EXPECT_EQ(CameraStacker::CameraStackers()[0].get(), fx);
  EXPECT_EQ(CameraStacker::CameraStackers()[1].get(), ui);
  EXPECT_EQ(base->curCamera.get(), base->GetComponent<platform::Camera>());

  auto* late = stacker("Late", false, 0);
  late->gameObject()->SetActive(true);  // appended, not re-sorted
  EXPECT_EQ(CameraStacker::CameraStackers().back().get(), late);
  // Late is in the list already, so adding it again must leave the count at 3.
  base->AddToCameraStack(late);
  EXPECT_EQ(CameraStacker::CameraStackers().size(), 3u);

  auto* second = stacker("Second", true, 0);
  second->gameObject()->SetActive(true);
  EXPECT_EQ(CameraStacker::baseCamera(), second);
  EXPECT_EQ(CameraStacker::CameraStackers().size(), 4u);  // every other stacker with a camera, the old base too

  // Switching off the current base empties the list and leaves no base. The earlier one, though
  // still active, does not take over.
  second->gameObject()->SetActive(false);
  EXPECT_EQ(CameraStacker::baseCamera(), nullptr);
  EXPECT_TRUE(CameraStacker::CameraStackers().empty());
}

TEST_F(OrientationTest, ScreenRatioPicksTheScalerMatchAtCreation) {
  // In landscape the match is 0 at a ratio of 1.6 and 1 at 1.8 and 2. In portrait it is 0 at 0.5
  // and 1 at 0.56 and 0.6.
  struct Case {
    int w, h;
    float match;
  } cases[] = {{2000, 1000, 1}, {1600, 1000, 0}, {1800, 1000, 1}, {500, 1000, 0}, {600, 1000, 1}, {560, 1000, 1}};
  for (const auto& c : cases) {
    platform::Screen::SetResolution(c.w, c.h);
    platform::GameObject* go = platform::GameObject::Create("Canvas");
    go->SetActive(false);
    go->AddComponent<platform::Canvas>();
    auto* scaler = go->AddComponent<platform::CanvasScaler>();
    // 0.5 is neither of the two outcomes, so a scaler left untouched fails every case.
    scaler->matchWidthOrHeight = 0.5f;
    go->AddComponent<ScaleScreenRatio>();
    go->SetActive(true);
    EXPECT_EQ(scaler->matchWidthOrHeight, c.match) << c.w << "x" << c.h;
  }
  platform::Screen::Reset();
}

}  // namespace
}  // namespace screenflow
