// Headless frames at 1080 x 1920: (a) a clear and one full-screen textured quad; (b) a level in play:
// about 200 sprites and stroke meshes, one painting-region mask re-uploaded per frame, 300 particles, and a
// home-screen UI with 20 texts; (c) a scrolling list clipped by a rect mask: 40 rows of a sliced background,
// a tiled badge and two texts, moving every frame, with the UI batching pass on (batching:1) and off
// (batching:0). The draw-call count of each is reported as a counter.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/ParticleSystem.h"
#include "platform/graphics/Renderers.h"
#include "platform/render/RenderBackend.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"
#include "tests/support/UiBoxes.h"

namespace {
using namespace platform;

// Created on first use and then shared by all benchmarks here. A failed creation is kept as null
// too, so the error is printed once and there is no second attempt.
std::shared_ptr<render::HeadlessRenderBackend> Backend() {
  static auto b = [] {
    std::string error;
    auto backend = render::HeadlessRenderBackend::Create(&error);
    if (!backend) std::fprintf(stderr, "no headless GL: %s\n", error.c_str());
    return backend;
  }();
  return b;
}

// The casts wrap at 256, so the gradients repeat: with seed 1, x = 100 gives a red of 301 - 256 =
// 45. Different seeds give textures with different contents.
std::shared_ptr<Texture2D> Pattern(int w, int h, std::uint8_t seed) {
  auto t = Texture2D::Create(w, h);
  auto px = t->GetPixelData();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      px[static_cast<std::size_t>(y * w + x)] = {static_cast<std::uint8_t>(x * 3 + seed),
                                                 static_cast<std::uint8_t>(y * 5), static_cast<std::uint8_t>(seed * 7),
                                                 255};
  return t;
}

Camera* MakeCamera() {
  GameObject* go = GameObject::Create("Main Camera");
  go->setTag("MainCamera");
  go->transform()->setPosition({0, 0, -10});
  auto* cam = go->AddComponent<Camera>();
  cam->orthographicSize = 10;
  return cam;
}

// On false the state is already marked as skipped and the caller must return at once. The reset
// comes before the camera is made, so that the camera and the benchmark's own objects go into a
// fresh engine.
bool Start(benchmark::State& state) {
  if (!Backend()) {
    state.SkipWithError("no headless OpenGL ES 3");
    return false;
  }
  Engine::Reset();
  Screen::SetResolution(1080, 1920);
  Engine::SetRenderBackend(Backend());
  MakeCamera();
  return true;
}

// The backend outlives each benchmark, so batching is switched back on here for the next one;
// otherwise the list run with batching off would change later results. The counters are read
// before the engine is reset.
void Finish(benchmark::State& state) {
  state.counters["draw_calls"] = Backend()->stats().drawCalls;
  state.counters["uploaded_rows"] = static_cast<double>(Backend()->stats().uploadedRows);
  state.counters["ui_moved"] = Backend()->stats().uiMoved;
  Backend()->sceneRenderer().SetUiBatching(true);
  Engine::Reset();
  Engine::SetRenderBackend(std::make_shared<NullRenderBackend>());
}

/// One warm-up frame, then per timed frame `update(frame number)`, the frame and a wait for the GPU; then
/// the counters and the engine reset.
template <class Update>
void RunFrames(benchmark::State& state, Update update) {
  Engine::Step(1 / 60.f);
  int frame = 0;
  for (auto _ : state) {
    // The update is inside the timed loop, so its own cost, such as rewriting a band of the mask,
    // is part of the frame time.
    update(frame);
    ++frame;
    Engine::Step(1 / 60.f);
    Backend()->WaitIdle();
  }
  Finish(state);
}

void BM_ClearAndFullScreenQuad(benchmark::State& state) {
  if (!Start(state)) return;
  auto* r = GameObject::Create("Background")->AddComponent<SpriteRenderer>();
  // At 96 pixels per unit the sprite is 11.25 by 20 units, which fills the 1080 x 1920 view when
  // an orthographic size of 10 is half the height.
  r->setSprite(Sprite::Create(Pattern(1080, 1920, 1), {0, 0, 1080, 1920}, {0.5f, 0.5f}, 96));
  RunFrames(state, [](int) {});
}
BENCHMARK(BM_ClearAndFullScreenQuad)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LevelInPlay(benchmark::State& state) {
  if (!Start(state)) return;
  // The picture: 160 part sprites over a few atlases and 40 stroke meshes.
  std::shared_ptr<Texture2D> atlases[] = {Pattern(256, 256, 2), Pattern(256, 256, 3), Pattern(256, 256, 4)};
  // Positions are spread by remainders, the same on every run: i = 10 gives x = 13.7 - 10 - 5 =
  // -1.3 and y = 21.1 - 16 - 8 = -2.9. Sorting orders run from 0 to 7 with 20 sprites each, and
  // neighbours within an order use different atlases.
  for (int i = 0; i < 160; ++i) {
    auto* r = GameObject::Create("Part")->AddComponent<SpriteRenderer>();
    r->transform()->setPosition(
        {std::fmod(static_cast<float>(i) * 1.37f, 10.f) - 5, std::fmod(static_cast<float>(i) * 2.11f, 16.f) - 8, 0});
    r->setSprite(Sprite::Create(atlases[i % 3], {0, 0, 128, 128}, {0.5f, 0.5f}, 100));
    r->setSortingOrder(i / 20);
  }
  auto material = Material::Create("stroke", {0.1f, 0.1f, 0.1f, 1});
  for (int i = 0; i < 40; ++i) {
    GameObject* go = GameObject::Create("Stroke");
    auto mesh = Mesh::Create();
    std::vector<Vector3> v;
    std::vector<int> t;
    // Each of the 32 points adds a lower and an upper vertex, 0.1 units apart, giving a strip of
    // 31 quads.
    for (int k = 0; k < 32; ++k) {
      float x = static_cast<float>(k) * 0.2f - 3,
            y = std::sin(static_cast<float>(k + i) * 0.3f) + static_cast<float>(i % 10) - 5;
      v.push_back({x, y - 0.05f, 0});
      v.push_back({x, y + 0.05f, 0});
      // The first point has nothing to join to. For k = 1, b is 2 and the triangles are 0, 1, 3
      // and 0, 3, 2, the quad between points 0 and 1.
      if (k) {
        int b = 2 * k;
        t.insert(t.end(), {b - 2, b - 1, b + 1, b - 2, b + 1, b});
      }
    }
    mesh->SetVertices(v);
    mesh->SetTriangles(t);
    // Has to follow SetVertices, since the bounds are worked out from the vertices.
    mesh->RecalculateBounds();
    go->AddComponent<MeshFilter>()->setSharedMesh(mesh);
    auto* mr = go->AddComponent<MeshRenderer>();
    mr->setSharedMaterial(material);
    // Above the parts, which end at 7, and below the particles at 10.
    mr->setSortingOrder(9);
  }
  // The painting region: a 512 x 512 mask and sprite, with 300 particles shown only inside it.
  auto regionTex = Pattern(512, 512, 9);
  GameObject* region = GameObject::Create("PaintingRegion");
  // The visible sprite and the mask share this sprite and its texture, so one write to the pixels
  // changes both.
  auto regionSprite = Sprite::Create(regionTex, {0, 0, 512, 512}, {0.5f, 0.5f}, 100);
  region->AddComponent<SpriteRenderer>()->setSprite(regionSprite);
  auto* mask = region->AddComponent<SpriteMask>();
  mask->setSprite(regionSprite);
  // The custom range is placed at the particles' sorting order of 10, set further down, apart from
  // the parts and strokes.
  mask->isCustomRangeActive = true;
  mask->backSortingOrder = 10;
  mask->frontSortingOrder = 11;
  GameObject* paint = GameObject::Create("PaintingPoint");
  auto* ps = paint->AddComponent<ParticleSystem>();
  // With no automatic emission and a lifetime of a million seconds, the particle count stays the
  // same however many frames are timed.
  ps->rateOverTime = 0;
  ps->startLifetime = 1e6f;
  ps->startSizeMultiplier = 0.3f;
  Engine::Step(1 / 60.f);
  // Clears out anything the first step may have produced, so that the 300 emitted by hand are the
  // whole set.
  ps->Stop();
  ps->Clear();
  for (int i = 0; i < 300; ++i) {
    // The emitter moves before each single emission. Both coordinates stay between -2.5 and 2.5,
    // inside the region, which reaches 2.56 units from its centre.
    paint->transform()->setPosition({std::fmod(static_cast<float>(i) * 0.37f, 5.f) - 2.5f,
                                     std::fmod(static_cast<float>(i) * 0.61f, 5.f) - 2.5f, 0});
    ps->Emit(1);
  }
  auto* psr = paint->GetComponent<ParticleSystemRenderer>();
  psr->setSortingOrder(10);
  psr->maskInteraction = SpriteMaskInteraction::VisibleInsideMask;
  // The home screen: a few panels and buttons and 20 texts.
  GameObject* canvasObject = GameObject::Create("Canvas");
  canvasObject->AddComponent<Canvas>();
  auto rect = [&](const char* name, Rect r) { return testsupport::BoxAt(name, r, canvasObject->transform()); };
  auto uiAtlas = Pattern(128, 128, 5);
  // Five columns by two rows: i = 7 lands at x = 440, y = 200.
  for (int i = 0; i < 10; ++i) {
    auto* img =
        rect("Button", {40.f + static_cast<float>(i % 5) * 200, 40.f + static_cast<float>(i / 5) * 160, 180, 140})
            ->AddComponent<Image>();
    img->sprite = Sprite::Create(uiAtlas, {0, 0, 128, 128}, {0.5f, 0.5f}, 100);
  }
  // Four columns by five rows: i = 6 lands at x = 540, y = 1580.
  for (int i = 0; i < 20; ++i) {
    auto* text =
        rect("Text", {40.f + static_cast<float>(i % 4) * 250, 1500.f + static_cast<float>(i / 4) * 80, 240, 70})
            ->AddComponent<Text>();
    text->text = "Level " + std::to_string(i + 1) + " {0} coins";
    text->fontSize = 36;
  }
  RunFrames(state, [&](int frame) {
    // The brush paints a band of the mask each frame; the region applies the whole mask, as painting does.
    auto px = regionTex->GetPixelData();
    // The band moves down the rows by 8 per frame. Frame 62 writes rows 496 to 503 and frame 63
    // starts again at 0, so the writes never leave the 512 rows.
    int y0 = (frame * 8) % 504;
    for (int y = y0; y < y0 + 8; ++y)
      for (int x = 0; x < 512; ++x) px[static_cast<std::size_t>(y * 512 + x)].a = static_cast<std::uint8_t>(frame);
    regionTex->Apply();
  });
}
BENCHMARK(BM_LevelInPlay)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ClippedScrollingList(benchmark::State& state) {
  if (!Start(state)) return;
  // Comes after Start, which has made sure that the backend is not null. Finish sets batching back
  // to on.
  Backend()->sceneRenderer().SetUiBatching(state.range(0) != 0);
  GameObject* canvasObject = GameObject::Create("Canvas");
  canvasObject->AddComponent<Canvas>();
  auto rect = [](const char* name, Transform* parent, Rect r) { return testsupport::BoxAt(name, r, parent); };
  GameObject* list = rect("List", canvasObject->transform(), {90, 360, 900, 1200});
  list->AddComponent<Image>()->color = {0.9f, 0.88f, 0.8f, 1};
  list->AddComponent<RectMask2D>();
  GameObject* content = rect("Content", list->transform(), {0, 0, 900, 1200});
  auto atlas = Pattern(128, 128, 9);
  auto row = Sprite::Create(atlas, {0, 0, 96, 96}, {0.5f, 0.5f}, 100);
  // Borders of 24 on a 96-pixel sprite leave a 48-pixel centre for the sliced rows.
  row->SetBorder({24, 24, 24, 24});
  auto badge = Sprite::Create(atlas, {96, 96, 32, 32}, {0.5f, 0.5f}, 100);
  // Rows are 80 high and 90 apart, so the 40 of them take up 3590 in a 1200-high list and most lie
  // outside the clip rect at any moment.
  for (int i = 0; i < 40; ++i) {
    GameObject* r = rect("Row", content->transform(), {20, static_cast<float>(i) * 90.f, 860, 80});
    auto* back = r->AddComponent<Image>();
    back->sprite = row;
    back->type = Image::Type::Sliced;
    auto* tiles = rect("Badge", r->transform(), {700, 10, 140, 60})->AddComponent<Image>();
    tiles->sprite = badge;
    tiles->type = Image::Type::Tiled;
    rect("Rank", r->transform(), {20, 0, 200, 80})->AddComponent<Text>()->text = "#" + std::to_string(35140 + i);
    rect("Name", r->transform(), {240, 0, 440, 80})->AddComponent<Text>()->text =
        "Player " + std::to_string(1000 + i * 37);
  }
  RunFrames(state, [&](int frame) {
    // Moving the parent shifts all rows at once. The offset grows by 7 per frame and wraps at
    // 2400: frame 342 gives -2394, frame 343 gives -1.
    content->GetComponent<RectTransform>()->setAnchoredPosition({0, -static_cast<float>((frame * 7) % 2400)});
  });
}
BENCHMARK(BM_ClippedScrollingList)->ArgName("batching")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
