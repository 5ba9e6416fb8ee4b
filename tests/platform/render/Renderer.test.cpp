#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/assets/PngImage.h"
#include "platform/core/Console.h"
#include "platform/engine/Engine.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/ParticleSystem.h"
#include "platform/graphics/Renderers.h"
#include "platform/graphics/SortingLayer.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/SceneRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/HeadlessGL.h"
#include "tests/support/UiBoxes.h"

namespace platform::render {
namespace {

// Goldens match when every channel of every pixel is within this many levels (of 255).
constexpr int kGoldenTolerance = 3;

std::filesystem::path GoldenDir() { return std::filesystem::path(TINTORA_TEST_SOURCE_DIR) / "golden"; }

std::shared_ptr<Texture2D> Solid(int w, int h, Color32 c, const char* name = "solid") {
  auto t = Texture2D::Create(w, h);
  t->name = name;
  for (auto& p : t->GetPixelData()) p = c;
  return t;
}

/// A disc texture (opaque inside, clear outside), for masks.
std::shared_ptr<Texture2D> Disc(int n) {
  auto t = Texture2D::Create(n, n);
  t->name = "disc";
  auto px = t->GetPixelData();
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      float dx = static_cast<float>(x) + 0.5f - static_cast<float>(n) / 2,
            dy = static_cast<float>(y) + 0.5f - static_cast<float>(n) / 2;
      bool in = dx * dx + dy * dy <= static_cast<float>(n * n) / 4;
      px[static_cast<std::size_t>(y * n + x)] = in ? Color32{255, 255, 255, 255} : Color32{0, 0, 0, 0};
    }
  return t;
}

class RenderFixture : public ::testsupport::EngineFixture {
 protected:
  void SetUp() override {
    if (!testsupport::HeadlessBackend())
      GTEST_SKIP() << "no headless OpenGL ES 3 (EGL surfaceless with Mesa); render tests skipped";
    ResetScene();
  }
  /// An empty world drawn by the shared backend at 270 x 480 (a reset puts the null renderer back).
  static void ResetScene() {
    ::testsupport::ResetEngine();
    Screen::SetResolution(270, 480);
    Engine::SetRenderBackend(std::shared_ptr<IRenderBackend>(testsupport::HeadlessBackend(), [](IRenderBackend*) {}));
  }
  void TearDown() override {
    EngineFixture::TearDown();
    Engine::SetRenderBackend(std::make_shared<NullRenderBackend>());
  }
  Camera* MakeCamera(float size = 5) {
    GameObject* go = GameObject::Create("Main Camera");
    go->setTag("MainCamera");
    go->transform()->setPosition({0, 0, -10});
    auto* cam = go->AddComponent<Camera>();
    cam->orthographicSize = size;
    cam->backgroundColor = {0.1f, 0.1f, 0.15f, 1};
    return cam;
  }
  SpriteRenderer* MakeSprite(const char* name, std::shared_ptr<Texture2D> tex, Vector3 at, int order = 0,
                             Color tint = Color::white()) {
    GameObject* go = GameObject::Create(name);
    go->transform()->setPosition(at);
    auto* r = go->AddComponent<SpriteRenderer>();
    r->setSprite(Sprite::Create(tex, {0, 0, static_cast<float>(tex->width()), static_cast<float>(tex->height())},
                                {0.5f, 0.5f}, 100));
    r->setSortingOrder(order);
    r->setColor(tint);
    return r;
  }
  std::shared_ptr<Texture2D> Frame() {
    Engine::Step(1 / 60.f);
    return testsupport::HeadlessBackend()->ReadFrame();
  }
  static Color32 At(const Texture2D& t, int x, int y) { return t.GetPixel(x, y); }
};

TEST_F(RenderFixture, ClearsToTheCameraColourAndDrawsATintedSprite) {
  MakeCamera();
  auto white = Solid(100, 100, {255, 255, 255, 255});
  MakeSprite("Tinted", white, {0, 0, 0}, 0, {1, 0.5f, 0, 1});
  auto f = Frame();
  ASSERT_TRUE(f);
  ASSERT_EQ(f->width(), 270);
  // 48 pixels per unit: the 1-unit sprite covers the centre 48 x 48.
  Color32 c = At(*f, 135, 240);
  EXPECT_EQ(c.r, 255);
  EXPECT_NEAR(c.g, 128, 1);
  EXPECT_EQ(c.b, 0);
  Color32 bg = At(*f, 5, 5);
  EXPECT_NEAR(bg.r, 26, 1);
  EXPECT_NEAR(bg.b, 38, 1);
}

/// Per-channel comparison with a golden PNG; TINTORA_UPDATE_GOLDENS=1 writes the golden instead.
void ExpectMatchesGolden(const Texture2D& frame, const std::string& name) {
  std::filesystem::path file = GoldenDir() / (name + ".png");
  const char* update = std::getenv("TINTORA_UPDATE_GOLDENS");
  if (update && std::string(update) == "1") {
    ASSERT_TRUE(SavePngFile(frame, file));
    GTEST_SKIP() << "golden written: " << file;
  }
  std::string error;
  auto golden = LoadPngFile(file, &error);
  ASSERT_TRUE(golden) << error << " (run with TINTORA_UPDATE_GOLDENS=1 to write it)";
  ASSERT_EQ(golden->width(), frame.width());
  ASSERT_EQ(golden->height(), frame.height());
  int worst = 0, bad = 0, wx = 0, wy = 0;
  for (int y = 0; y < frame.height(); ++y)
    for (int x = 0; x < frame.width(); ++x) {
      Color32 a = frame.GetPixel(x, y), b = golden->GetPixel(x, y);
      int d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b), std::abs(a.a - b.a)});
      if (d > kGoldenTolerance) ++bad;
      if (d > worst) worst = d, wx = x, wy = y;
    }
  if (bad) {
    auto out = std::filesystem::temp_directory_path() / (name + ".actual.png");
    (void)SavePngFile(frame, out);
    ADD_FAILURE() << bad << " pixels differ by more than " << kGoldenTolerance << "; worst " << worst << " at (" << wx
                  << ", " << wy << "); this frame is in " << out;
  }
}

/// A stroke of width w along the points, with round joins and caps (discs at each point).
std::shared_ptr<Mesh> RoundStroke(const std::vector<Vector2>& pts, float w) {
  std::vector<Vector3> v;
  std::vector<int> tri;
  float h = w / 2;
  for (std::size_t i = 1; i < pts.size(); ++i) {
    Vector2 a = pts[i - 1], b = pts[i];
    Vector2 d = (b - a).normalized(), n{-d.y * h, d.x * h};
    int base = static_cast<int>(v.size());
    v.insert(v.end(), {Vector3(a + n), Vector3(b + n), Vector3(b - n), Vector3(a - n)});
    tri.insert(tri.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
  for (Vector2 p : pts) {
    int c = static_cast<int>(v.size());
    v.push_back(Vector3(p));
    constexpr int kSeg = 16;
    for (int k = 0; k <= kSeg; ++k) {
      float a = static_cast<float>(k) * 2 * kPi / kSeg;
      v.push_back({p.x + std::cos(a) * h, p.y + std::sin(a) * h, 0});
      if (k > 0) tri.insert(tri.end(), {c, c + k, c + k + 1});
    }
  }
  auto m = Mesh::Create();
  m->SetVertices(v);
  m->SetTriangles(tri);
  m->RecalculateBounds();
  return m;
}

RectTransform* UiRect(const char* name, Transform* parent, Rect r) {
  return testsupport::BoxAt(name, r, parent)->GetComponent<RectTransform>();
}

TEST_F(RenderFixture, SmallSceneMatchesTheGolden) {
  MakeCamera();
  // A tinted sprite.
  MakeSprite("Tinted", Solid(64, 64, {255, 255, 255, 255}), {-1.4f, 2.6f, 0}, 0, {0.9f, 0.3f, 0.2f, 1});
  // A sprite revealed by a disc mask with a custom range (orders 4..5); a sprite at order 9 is out of range.
  GameObject* maskObject = GameObject::Create("Mask");
  maskObject->transform()->setPosition({1.2f, 2.6f, 0});
  auto* mask = maskObject->AddComponent<SpriteMask>();
  mask->setSprite(Sprite::Create(Disc(120), {0, 0, 120, 120}, {0.5f, 0.5f}, 100));
  mask->isCustomRangeActive = true;
  mask->backSortingOrder = 4;
  mask->frontSortingOrder = 5;
  auto* revealed = MakeSprite("Revealed", Solid(200, 120, {40, 160, 255, 255}), {1.6f, 2.6f, 0}, 5);
  revealed->maskInteraction = SpriteMaskInteraction::VisibleInsideMask;
  auto* outOfRange = MakeSprite("OutOfRange", Solid(40, 160, {250, 220, 40, 255}), {0.2f, 2.6f, 0}, 9);
  outOfRange->maskInteraction = SpriteMaskInteraction::VisibleInsideMask;
  // A rounded stroke mesh with the material's colour.
  GameObject* stroke = GameObject::Create("Stroke");
  stroke->AddComponent<MeshFilter>()->setSharedMesh(RoundStroke({{-2, 0.6f}, {-0.5f, 1.3f}, {1.5f, 0.5f}}, 0.3f));
  auto* mr = stroke->AddComponent<MeshRenderer>();
  mr->setSharedMaterial(Material::Create("stroke", {0.2f, 0.85f, 0.4f, 1}));
  // Particles inside a mask (the painting region's set-up: the mask's range is the emitter's order to +1).
  GameObject* region = GameObject::Create("Region");
  region->transform()->setPosition({0, -1, 0});
  auto* regionMask = region->AddComponent<SpriteMask>();
  regionMask->setSprite(Sprite::Create(Disc(100), {0, 0, 100, 100}, {0.5f, 0.5f}, 100));
  regionMask->isCustomRangeActive = true;
  regionMask->backSortingOrder = 20;
  regionMask->frontSortingOrder = 21;
  GameObject* paint = GameObject::Create("Paint");
  paint->transform()->setPosition({0.5f, -1, 0});
  auto* ps = paint->AddComponent<ParticleSystem>();
  ps->startColor = {0.95f, 0.4f, 0.8f, 1};
  ps->startSizeMultiplier = 0.6f;
  ps->rateOverTime = 0;
  ps->startLifetime = 100;
  auto* psr = paint->GetComponent<ParticleSystemRenderer>();
  psr->setSortingOrder(20);
  psr->maskInteraction = SpriteMaskInteraction::VisibleInsideMask;

  // The UI: a panel with an image, a bar filled to 0.35 and two lines of text.
  GameObject* canvasObject = GameObject::Create("Canvas");
  canvasObject->AddComponent<Canvas>();
  Transform* panel = UiRect("Panel", canvasObject->transform(), {20, 20, 230, 130})->transform();
  panel->gameObject()->AddComponent<Image>()->color = {1, 1, 1, 0.85f};
  auto* icon = UiRect("Icon", panel, {10, 70, 50, 50})->gameObject()->AddComponent<Image>();
  icon->sprite = Sprite::Create(Disc(32), {0, 0, 32, 32}, {0.5f, 0.5f}, 100);
  icon->color = {0.9f, 0.6f, 0.1f, 1};
  auto* bar = UiRect("Bar", panel, {10, 15, 210, 20})->gameObject()->AddComponent<Image>();
  bar->color = {0.2f, 0.5f, 0.9f, 1};
  bar->type = Image::Type::Filled;
  bar->fillMethod = Image::FillMethod::Horizontal;
  bar->setFillAmount(0.35f);
  auto* text = UiRect("Text", panel, {70, 45, 150, 80})->gameObject()->AddComponent<Text>();
  text->text = "Level 12\nColour 3 of 5";
  text->fontSize = 18;
  text->color = {0.1f, 0.1f, 0.1f, 1};
  text->alignment = TextAnchor::MiddleLeft;

  Engine::Step(1 / 60.f);  // awake the emitter, then lay down a fixed set of paint
  ps->Clear();
  ps->Stop();
  auto frame0 = Frame();
  for (int i = 0; i < 12; ++i) {
    paint->transform()->setPosition({-1.1f + 0.2f * static_cast<float>(i), -1 + 0.08f * static_cast<float>(i % 3), 0});
    ps->Emit(1);
  }
  auto frame = Frame();
  ASSERT_TRUE(frame);
  ExpectMatchesGolden(*frame, "small_scene");
  // The particles stay inside the disc of radius 0.5 around (0, -1): outside it the background shows.
  Color32 outside = At(*frame, 135 + 36, 240 - 48);  // (0.75, -1) in world units
  EXPECT_NEAR(outside.r, 26, 2);
  Color32 inside = At(*frame, 135 - 10, 240 - 48);
  EXPECT_GT(inside.r, 200);
}

TEST_F(RenderFixture, SortingTableDecidesWhichSpriteIsOnTop) {
  int front = SortingLayer::NameToID("RenderTestFront");
  struct Case {
    const char* what;
    int redLayer, redOrder;
    float redZ;
    int blueLayer, blueOrder;
    float blueZ;
    bool redOnTop;
  } cases[] = {
      {"higher order wins", 0, 3, 0, 0, 2, 0, true},
      {"lower order loses", 0, -1, 0, 0, 0, 0, false},
      {"later layer beats higher order", 0, 100, 0, front, -100, 0, false},
      {"same order: nearer the camera wins", 0, 1, -1, 0, 1, 2, true},
      {"same order: farther loses", 0, 1, 3, 0, 1, 0, false},
  };
  for (const auto& c : cases) {
    ResetScene();
    MakeCamera();
    auto* red = MakeSprite("Red", Solid(100, 100, {255, 0, 0, 255}, "red"), {0, 0, c.redZ}, c.redOrder);
    red->setSortingLayerID(c.redLayer);
    auto* blue = MakeSprite("Blue", Solid(100, 100, {0, 0, 255, 255}, "blue"), {0.1f, 0, c.blueZ}, c.blueOrder);
    blue->setSortingLayerID(c.blueLayer);
    auto f = Frame();
    Color32 p = At(*f, 137, 240);
    EXPECT_EQ(p.r > 128, c.redOnTop) << c.what;
    EXPECT_EQ(p.b > 128, !c.redOnTop) << c.what;
  }
}

TEST_F(RenderFixture, TextureChangedAfterItsFirstDrawShowsInTheNextFrameRowsOnly) {
  MakeCamera();
  auto tex = Solid(100, 100, {0, 0, 0, 255}, "paint mask");
  MakeSprite("Region", tex, {0, 0, 0});
  auto f1 = Frame();
  EXPECT_EQ(At(*f1, 135, 240).r, 0);
  // Paint a band of rows and apply only those, as the painting region does.
  for (int y = 40; y < 60; ++y)
    for (int x = 0; x < 100; ++x) tex->SetPixel(x, y, {255, 255, 255, 255});
  tex->ApplyRows(40, 60);
  auto f2 = Frame();
  EXPECT_EQ(At(*f2, 135, 240).r, 255) << "the painted band shows the next frame";
  EXPECT_EQ(testsupport::HeadlessBackend()->stats().textureUploads, 1);
  EXPECT_EQ(testsupport::HeadlessBackend()->stats().uploadedRows, 20);
  // Without an apply, changes stay on the CPU side.
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x) tex->SetPixel(x, y, {0, 0, 0, 255});
  auto f3 = Frame();
  EXPECT_EQ(At(*f3, 135, 240).r, 255);
  tex->Apply();
  auto f4 = Frame();
  EXPECT_EQ(At(*f4, 135, 240).r, 0);
  EXPECT_EQ(testsupport::HeadlessBackend()->stats().uploadedRows, 100);
}

TEST_F(RenderFixture, SpritesOfOneTextureBatchIntoOneDrawCall) {
  MakeCamera();
  auto a = Solid(8, 8, {255, 255, 255, 255}, "a");
  auto b = Solid(8, 8, {255, 0, 255, 255}, "b");
  for (int i = 0; i < 50; ++i)
    MakeSprite("A", a, {static_cast<float>(i % 10) * 0.3f - 1.5f, static_cast<float>(i / 10) * 0.3f, 0});
  (void)Frame();
  EXPECT_EQ(testsupport::HeadlessBackend()->stats().drawCalls, 1);
  EXPECT_EQ(testsupport::HeadlessBackend()->stats().worldItems, 50);
  // Interleaved textures at one order sort by texture: two batches, not fifty.
  for (int i = 0; i < 50; ++i) MakeSprite("B", i % 2 ? a : b, {0, -1, 0});
  (void)Frame();
  EXPECT_EQ(testsupport::HeadlessBackend()->stats().drawCalls, 2);
}

TEST_F(RenderFixture, BadInputLogsAndTheFrameGoesOn) {
  MakeCamera();
  ConsoleCapture log;
  int limit = testsupport::HeadlessBackend()->device().maxTextureSize();
  MakeSprite("Huge", Solid(limit + 1, 1, {255, 0, 0, 255}, "huge"), {-1, 0, 0});
  auto* broken = MakeSprite("Broken", Solid(10, 10, {255, 0, 0, 255}), {1, 0, 0});
  broken->setSharedMaterial(Material::Create("broken"));
  broken->sharedMaterial()->shader = "Broken";
  EXPECT_FALSE(testsupport::HeadlessBackend()->sceneRenderer().AddShader("Broken", "void main() { oColor = nope; }"));
  MakeSprite("Fine", Solid(10, 10, {0, 255, 0, 255}), {0, 0, 0});
  testsupport::HeadlessBackend()->sceneRenderer().SetFontPath("/nonexistent/font.ttf");
  GameObject* canvasObject = GameObject::Create("Canvas");
  canvasObject->AddComponent<Canvas>();
  UiRect("Label", canvasObject->transform(), {0, 0, 100, 30})->gameObject()->AddComponent<Text>()->text = "Hi";
  auto f = Frame();
  (void)Frame();
  testsupport::HeadlessBackend()->sceneRenderer().SetFontPath("");
  EXPECT_EQ(At(*f, 135, 240).g, 255) << "the good sprite is still drawn";
  EXPECT_NEAR(At(*f, 135 - 48, 240).r, 26, 1) << "the oversized texture is not drawn";
  EXPECT_NEAR(At(*f, 135 + 48, 240).r, 26, 1) << "the broken shader's draw is skipped";
  std::string all;
  int errors = 0;
  for (const auto& line : log.Texts(ConsoleLevel::Error)) {
    all += line + "\n";
    ++errors;
  }
  EXPECT_NE(all.find("texture \"huge\" is " + std::to_string(limit + 1) + " x 1, larger than the device limit"),
            std::string::npos)
      << all;
  EXPECT_NE(all.find("shader \"Broken\" failed to compile"), std::string::npos) << all;
  EXPECT_NE(all.find("cannot open font \"/nonexistent/font.ttf\"; text is not drawn"), std::string::npos) << all;
  EXPECT_EQ(errors, 3) << "each problem is reported once, not every frame:\n" << all;
}

TEST_F(RenderFixture, ScreenshotGoesToAPng) {
  MakeCamera();
  MakeSprite("S", Solid(10, 10, {0, 255, 0, 255}), {0, 0, 0});
  auto file = std::filesystem::temp_directory_path() / "tintora-render-test" / "shot.png";
  std::filesystem::remove(file);
  ScreenCapture::CaptureScreenshot(file);
  (void)Frame();
  std::string error;
  auto png = LoadPngFile(file, &error);
  ASSERT_TRUE(png) << error;
  EXPECT_EQ(png->width(), 270);
  EXPECT_EQ(png->GetPixel(135, 240).g, 255);
}

TEST_F(RenderFixture, FilledImagesDrawTheirFractionOnly) {
  struct Probe {
    Vector2 at;  // in the 100 x 100 image, from its bottom-left
    bool drawn;
  };
  struct Case {
    Image::FillMethod method;
    float amount;
    std::vector<Probe> probes;
  } cases[] = {
      {Image::FillMethod::Horizontal, 0.35f, {{{20, 50}, true}, {{40, 50}, false}}},
      {Image::FillMethod::Vertical, 0.5f, {{{50, 25}, true}, {{50, 75}, false}}},
      // From the bottom, clockwise: a quarter is the bottom-left quadrant.
      {Image::FillMethod::Radial360, 0.25f, {{{25, 25}, true}, {{75, 25}, false}, {{25, 75}, false}}},
  };
  for (const auto& c : cases) {
    ResetScene();
    GameObject* canvasObject = GameObject::Create("Canvas");
    canvasObject->AddComponent<Canvas>();
    auto* img = UiRect("Fill", canvasObject->transform(), {50, 50, 100, 100})->gameObject()->AddComponent<Image>();
    img->type = Image::Type::Filled;
    img->fillMethod = c.method;
    img->setFillAmount(c.amount);
    auto f = Frame();
    for (const auto& p : c.probes)
      EXPECT_EQ(At(*f, 50 + static_cast<int>(p.at.x), 50 + static_cast<int>(p.at.y)).r == 255, p.drawn)
          << static_cast<int>(c.method) << " at " << p.at.x << "," << p.at.y;
  }
}

TEST_F(RenderFixture, RectMasksClipByScissorAndKeepBatches) {
  GameObject* canvasObject = GameObject::Create("Canvas");
  canvasObject->AddComponent<Canvas>();
  // The outer mask shows 40..140 on both axes; the inner one 90..190, so its child shows 90..140 only.
  RectTransform* clip = UiRect("Clip", canvasObject->transform(), {40, 40, 100, 100});
  auto* outer = clip->gameObject()->AddComponent<RectMask2D>();
  UiRect("Big", clip->transform(), {-20, -20, 140, 140})->gameObject()->AddComponent<Image>();
  for (int i = 0; i < 8; ++i)  // more of the same texture under the same mask: still the one batch
    UiRect("Dot", clip->transform(), {static_cast<float>(i) * 10, 0, 4, 4})->gameObject()->AddComponent<Image>();
  RectTransform* inner = UiRect("Inner", clip->transform(), {50, 50, 100, 100});
  inner->gameObject()->AddComponent<RectMask2D>();
  auto* red = UiRect("Red", inner->transform(), {-50, -50, 200, 200})->gameObject()->AddComponent<Image>();
  red->color = {1, 0, 0, 1};
  auto* text = UiRect("Text", clip->transform(), {-30, 75, 200, 20})->gameObject()->AddComponent<Text>();
  text->text = "MMMMMMMMMMMMMMMMMMMM";
  text->fontSize = 24;
  text->alignment = TextAnchor::MiddleLeft;

  auto f = Frame();
  struct Probe {
    int x, y;
    std::uint8_t r, g;
  } probes[] = {
      {30, 30, 0, 0},       // under Big, outside every mask
      {50, 50, 255, 255},   // Big inside the outer mask
      {150, 60, 0, 0},      // Big is wider than the mask
      {100, 100, 255, 0},   // Red inside both
      {80, 100, 255, 255},  // Red is cut to the inner mask: Big shows
      {145, 145, 0, 0},     // Red outside the outer mask
  };
  for (const auto& p : probes) {
    EXPECT_EQ(At(*f, p.x, p.y).r, p.r) << p.x << "," << p.y;
    EXPECT_EQ(At(*f, p.x, p.y).g, p.g) << p.x << "," << p.y;
  }
  // The text runs past the mask: nothing of it left or right of 40..140.
  for (int y = 117; y < 134; ++y) {
    EXPECT_EQ(At(*f, 30, y).r, 0) << y;
    EXPECT_EQ(At(*f, 150, y).r, 0) << y;
  }
  const int clippedDraws = testsupport::HeadlessBackend()->stats().drawCalls;
  // Big and the dots share a batch; Red (another clip), the text (the atlas): two more.
  EXPECT_EQ(clippedDraws, 3);

  outer->setEnabled(false);
  auto open = Frame();
  EXPECT_EQ(At(*open, 150, 60).g, 255) << "without the outer mask Big shows whole";
  EXPECT_EQ(At(*open, 80, 100).g, 255) << "the inner mask still cuts Red";
  EXPECT_EQ(At(*open, 100, 100).g, 0);
}

TEST_F(RenderFixture, SlicedAndTiledImagesMatchTheGolden) {
  // A 24 x 24 sprite with an 8 px border: red corners, green edges, blue centre.
  auto frame9 = Texture2D::Create(24, 24);
  frame9->name = "nine";
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 24; ++x) {
      const int edges = (x < 8 || x >= 16 ? 1 : 0) + (y < 8 || y >= 16 ? 1 : 0);
      frame9->SetPixel(x, y,
                       edges == 2   ? Color32{230, 40, 40, 255}
                       : edges == 1 ? Color32{40, 200, 60, 255}
                                    : Color32{40, 90, 230, 255});
    }
  frame9->Apply(false);
  auto nine = Sprite::Create(frame9, {0, 0, 24, 24}, {0.5f, 0.5f}, 100);
  nine->SetBorder({8, 8, 8, 8});
  // A 16 x 16 tile: a yellow left half, a magenta right half.
  auto halves = Texture2D::Create(16, 16);
  halves->name = "halves";
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      halves->SetPixel(x, y, x < 8 ? Color32{250, 210, 30, 255} : Color32{200, 40, 200, 255});
  halves->Apply(false);
  auto tile = Sprite::Create(halves, {0, 0, 16, 16}, {0.5f, 0.5f}, 100);

  GameObject* canvasObject = GameObject::Create("Canvas");
  canvasObject->AddComponent<Canvas>();
  auto image = [&](const char* name, Rect r, Image::Type type, std::shared_ptr<Sprite> sprite) {
    auto* img = UiRect(name, canvasObject->transform(), r)->gameObject()->AddComponent<Image>();
    img->type = type;
    img->sprite = std::move(sprite);
    return img;
  };
  // Sliced, its border doubled on screen: corners 16 units, edges and centre stretched.
  image("Sliced", {10, 340, 250, 120}, Image::Type::Sliced, nine)->pixelsPerUnitMultiplier = 0.5f;
  image("Hollow", {10, 220, 120, 100}, Image::Type::Sliced, nine)->fillCenter = false;
  // Too small for its border: the corners share the rect.
  image("Squeezed", {150, 220, 10, 100}, Image::Type::Sliced, nine);
  // Tiled without a border: 100 = 6 tiles of 16 and a cut one of 4.
  image("Tiles", {10, 150, 100, 40}, Image::Type::Tiled, tile);
  // Tiled with a border: the corners stay, the middle repeats.
  image("TiledFrame", {10, 20, 200, 110}, Image::Type::Tiled, nine);

  auto f = Frame();
  ASSERT_TRUE(f);
  auto is = [&](int x, int y, Color32 want) {
    Color32 got = At(*f, x, y);
    return std::abs(got.r - want.r) < 8 && std::abs(got.g - want.g) < 8 && std::abs(got.b - want.b) < 8;
  };
  const Color32 red{230, 40, 40, 255}, green{40, 200, 60, 255}, blue{40, 90, 230, 255};
  const Color32 yellow{250, 210, 30, 255}, magenta{200, 40, 200, 255};
  struct Probe {
    int x, y;
    Color32 want;
    const char* what;
  } probes[] = {
      {14, 344, red, "sliced corner at double size"},
      {22, 352, red, "still the corner 12 units in"},
      {14, 400, green, "sliced left edge"},
      {135, 344, green, "sliced bottom edge"},
      {135, 400, blue, "sliced centre, stretched"},
      {250, 450, red, "sliced top-right corner"},
      {70, 270, Color32{0, 0, 0, 255}, "a hollow centre shows what is behind"},
      {14, 270, green, "the hollow one keeps its edges"},
      {14, 155, yellow, "first tile, left half"},
      {22, 155, magenta, "first tile, right half"},
      {30, 155, yellow, "second tile"},
      {108, 155, yellow, "the last tile is cut, not squeezed"},
      {14, 24, red, "tiled frame corner"},
      {22, 70, blue, "tiled frame: the first centre tile"},
      {26, 70, blue, "tiled frame: another centre tile"},
  };
  for (const auto& p : probes) {
    Color32 got = At(*f, p.x, p.y);
    EXPECT_TRUE(is(p.x, p.y, p.want)) << p.what << " at " << p.x << "," << p.y << ": " << int(got.r) << ","
                                      << int(got.g) << "," << int(got.b);
  }
  ExpectMatchesGolden(*f, "sliced_tiled");
}

/// What a text inks in a region: the share of its pixels off the background that are neither the background
/// nor the text's white (the soft rim of the glyphs), and the total coverage in pixels.
struct Ink {
  double rim = 0, coverage = 0;
};
Ink InkOf(const Texture2D& f, int x0, int y0, int x1, int y1, Color32 bg) {
  int inked = 0, rim = 0;
  double coverage = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      Color32 c = f.GetPixel(x, y);
      if (std::abs(c.r - bg.r) <= 24 && std::abs(c.g - bg.g) <= 24 && std::abs(c.b - bg.b) <= 24) continue;
      ++inked;
      if (c.r < 231 || c.g < 231 || c.b < 231) ++rim;
      coverage += (c.g - bg.g) / double(255 - bg.g);
    }
  return {inked ? double(rim) / inked : 1.0, coverage};
}

TEST_F(RenderFixture, TextUnderAHalfScaleCanvasIsAsSharpAsTextDrawnAtItsScreenSize) {
  // The same line on screen twice: once at 1:1 in a 20 px font, once in a 40 px font on a canvas scaled to half.
  auto draw = [&](bool scaled) {
    ResetScene();
    MakeCamera();
    GameObject* canvasObject = GameObject::Create("Canvas");
    canvasObject->AddComponent<Canvas>();
    float k = 1;
    if (scaled) {
      canvasObject->AddComponent<CanvasScaler>()->referenceResolution = {540, 960};
      k = 2;
    }
    auto* text = UiRect("Text", canvasObject->transform(), {10 * k, 200 * k, 250 * k, 40 * k})
                     ->gameObject()
                     ->AddComponent<Text>();
    text->text = "Level 12: Brushes & Galleries";
    text->fontSize = 20 * k;
    text->alignment = TextAnchor::MiddleLeft;
    auto f = Frame();
    return InkOf(*f, 5, 195, 265, 245, {26, 26, 38, 255});
  };
  const Ink plain = draw(false), half = draw(true);
  EXPECT_GT(plain.coverage, 500) << "the text is drawn";
  EXPECT_NEAR(half.coverage, plain.coverage, plain.coverage * 0.05) << "the same text at the same size on screen";
  EXPECT_LE(half.rim, plain.rim + 0.03) << "a glyph rim no softer than the 1:1 text's: " << half.rim << " vs "
                                        << plain.rim;
}

TEST_F(RenderFixture, UiBatchingReordersOnlyWhatOverlapsNothingAndDrawsTheSamePicture) {
  // A list of rows, each a see-through background, a badge (one texture) and a text (the font atlas); half of
  // the rows under a rect mask; one text wraps to two big lines that run over the backgrounds of the rows
  // around it, so the rows after it must not pass it; a strip of the badge's texture crosses the clipped rows
  // last.
  auto badgeTexture = Solid(8, 8, {255, 255, 255, 255}, "badge");
  auto badgeSprite = Sprite::Create(badgeTexture, {0, 0, 8, 8}, {0.5f, 0.5f}, 100);
  auto build = [&] {
    ResetScene();
    MakeCamera();
    GameObject* canvasObject = GameObject::Create("Canvas");
    canvasObject->AddComponent<Canvas>();
    RectTransform* clip = UiRect("Clip", canvasObject->transform(), {0, 0, 270, 190});
    clip->gameObject()->AddComponent<RectMask2D>();
    for (int i = 0; i < 12; ++i) {
      Transform* parent = i < 6 ? clip->transform() : canvasObject->transform();
      const float y = 10 + 36 * static_cast<float>(i);
      auto* bg = UiRect("Row", parent, {10, y, 250, 36})->gameObject()->AddComponent<Image>();
      bg->color = {0.3f + 0.05f * static_cast<float>(i), 0.6f, 0.9f, 0.7f};
      auto* badge = UiRect("Badge", bg->transform(), {4, 6, 24, 24})->gameObject()->AddComponent<Image>();
      badge->sprite = badgeSprite;
      badge->color = {1, 0.8f, 0.2f, 0.9f};
      const bool tall = i == 7;
      auto* text = UiRect("Label", bg->transform(), {36, tall ? -20.f : 4.f, 200, tall ? 56.f : 28.f})
                       ->gameObject()
                       ->AddComponent<Text>();
      text->text = tall ? "Wgjpqy Wgjpqy" : "Row " + std::to_string(i);
      text->fontSize = tall ? 48.f : 18.f;
      text->alignment = tall ? TextAnchor::LowerLeft : TextAnchor::MiddleLeft;
    }
    auto* strip = UiRect("Strip", canvasObject->transform(), {0, 150, 270, 20})->gameObject()->AddComponent<Image>();
    strip->sprite = badgeSprite;
    strip->color = {0.2f, 1, 0.4f, 0.5f};
  };
  auto& renderer = testsupport::HeadlessBackend()->sceneRenderer();
  build();
  renderer.SetUiBatching(false);
  auto plain = Frame();
  const int plainDraws = testsupport::HeadlessBackend()->stats().drawCalls;
  build();
  renderer.SetUiBatching(true);
  auto batched = Frame();
  const RenderStats stats = testsupport::HeadlessBackend()->stats();
  ASSERT_TRUE(plain && batched);
  const auto a = plain->GetPixelData(), b = batched->GetPixelData();
  ASSERT_EQ(a.size(), b.size());
  std::size_t differing = 0;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i].r != b[i].r || a[i].g != b[i].g || a[i].b != b[i].b || a[i].a != b[i].a) ++differing;
  EXPECT_EQ(differing, 0u) << "the reordered frame is byte for byte the hierarchy-order frame";
  EXPECT_GT(stats.uiMoved, 10);
  // In hierarchy order every row switches texture twice. Batched: three draws for the clipped rows, three for
  // the open rows up to the big text, three for the rows after it (the strip joins their badges).
  EXPECT_GE(plainDraws, 30);
  EXPECT_EQ(stats.drawCalls, 9) << "from " << plainDraws;
}

TEST_F(RenderFixture, TextInARectOfNoSizeStillDrawsItsGlyphsSideBySide) {
  MakeCamera();
  GameObject* canvasObject = GameObject::Create("Canvas");
  canvasObject->AddComponent<Canvas>();
  auto* text = UiRect("Label", canvasObject->transform(), {135, 240, 0, 0})->gameObject()->AddComponent<Text>();
  text->text = "Brushes";
  text->fontSize = 24;
  auto f = Frame();
  // Centred on the rect's point: about 90 px of ink across, not every glyph on one spot.
  int left = 270, right = -1;
  for (int y = 220; y < 260; ++y)
    for (int x = 0; x < 270; ++x)
      if (At(*f, x, y).r > 128) {
        left = std::min(left, x);
        right = std::max(right, x);
      }
  EXPECT_GT(right - left, 70);
  EXPECT_NEAR((left + right) / 2.0, 135, 4);
}

}  // namespace
}  // namespace platform::render
