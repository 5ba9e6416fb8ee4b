// The shipped brushes as the player sees them: the state's tint shows on the tip only, the body keeps the
// brush's own colours. Drawn by the renderer; skips where headless GL is missing.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "gameplay/brush/Brush.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Transform.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/Sprite.h"
#include "platform/graphics/Texture2D.h"
#include "platform/render/RenderBackend.h"
#include "tests/gameplay/world/WorldScene.h"
#include "tests/support/HeadlessGL.h"

namespace gameplay {
namespace {

using platform::Color;
using platform::Color32;
using platform::Vector3;

class BrushLook : public testkit::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    if (!testsupport::HeadlessBackend()) GTEST_SKIP() << "headless GL unavailable";
    platform::Screen::SetResolution(120, 240);
    platform::Engine::SetRenderBackend(
        std::shared_ptr<platform::IRenderBackend>(testsupport::HeadlessBackend(), [](platform::IRenderBackend*) {}));
    auto* camObj = platform::GameObject::Create("Main Camera");
    camObj->setTag("MainCamera");
    camObj->transform()->setPosition({0, 1.6f, -10});
    camera = camObj->AddComponent<platform::Camera>();
    camera->orthographicSize = 1.8f;
    camera->backgroundColor = {1, 1, 1, 1};
    // As the main scene holds it: the base and the coloured sprite on two children, both at sorting order
    // 0; the brush wakes with its renderers in place.
    auto* obj = platform::GameObject::Create("Brush");
    obj->SetActive(false);
    brush = obj->AddComponent<Brush>();
    brush->baseRenderer = platform::Ref<platform::SpriteRenderer>(
        platform::GameObject::Create("Base", obj->transform())->AddComponent<platform::SpriteRenderer>());
    brush->coloredRenderer = platform::Ref<platform::SpriteRenderer>(
        platform::GameObject::Create("Colored", obj->transform())->AddComponent<platform::SpriteRenderer>());
    obj->SetActive(true);
  }
  void TearDown() override {
    platform::Engine::SetRenderBackend(std::make_shared<platform::NullRenderBackend>());
    platform::Screen::Reset();
    WorldFixture::TearDown();
  }
  /// The rendered colour at a point of the brush, `up` world units above its pivot.
  Color32 At(float up) {
    Vector3 p = camera->WorldToScreenPoint(brush->transform()->position() + Vector3{0, up, 0});
    auto frame = testsupport::HeadlessBackend()->ReadFrame();
    EXPECT_NE(frame, nullptr);
    return frame ? frame->GetPixel(static_cast<int>(p.x), static_cast<int>(p.y)) : Color32{};
  }
  static int Distance(Color32 a, Color32 b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }
  platform::Camera* camera = nullptr;
  Brush* brush = nullptr;
};

TEST_F(BrushLook, TheTintShowsOnTheTipAndTheBodyKeepsTheBrushColours) {
  // (image address, body colour of the shipped picture)
  const std::pair<const char*, Color32> brushes[] = {{"Icon_Brush_1", {231, 111, 81, 255}},
                                                     {"Icon_Brush_2", {58, 134, 255, 255}},
                                                     {"Icon_Brush_6", {6, 214, 160, 255}}};
  const Color32 black{0, 0, 0, 255}, red{255, 0, 0, 255};
  constexpr float kTip = 0.85f + 1.65f, kHandle = -0.3f + 1.65f;  // sprite rows of the tip and the handle
  for (const auto& [address, body] : brushes) {
    SCOPED_TRACE(address);
    brush->SetBrushData(assets->ForceLoadAsset<platform::Sprite>(std::string(address) + ".colored"),
                        assets->ForceLoadAsset<platform::Sprite>(std::string(address) + ".base"));
    brush->SetBrushColor({0, 0, 0, 1});  // tracing
    Frames(2);
    EXPECT_LT(Distance(At(kTip), black), 30) << "the tip takes the tracing tint";
    EXPECT_LT(Distance(At(kHandle), body), 30) << "the handle keeps the brush's colour while tracing";
    brush->SetBrushColor({1, 0, 0, 1});  // painting in red
    Frames(2);
    EXPECT_LT(Distance(At(kTip), red), 30) << "the tip takes the paint colour";
    EXPECT_LT(Distance(At(kHandle), body), 30);
  }
}

}  // namespace
}  // namespace gameplay
