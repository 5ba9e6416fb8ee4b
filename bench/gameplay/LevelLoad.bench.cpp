// Loading a shipped level to ready (template decoded, picture built, every stroke mesh and every region's
// raster made, the regions rasterised side by side on the worker pool), against only decoding the template
// file. Wall time: on a busy machine the pool's share varies; callgrind's instruction counts are steadier.
// Argument: the level number.

#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>

#include "foundation/assets/GameAssets.h"
#include "foundation/di/ContainerWrapper.h"
#include "foundation/di/DIExtensions.h"
#include "foundation/di/SceneScope.h"
#include "foundation/pools/ObjectPoolManager.h"
#include "gameplay/common/UserLocalData.h"
#include "gameplay/level/Level.h"
#include "gameplay/module/GameplayModule.h"
#include "platform/assets/AssetCatalogue.h"
#include "platform/assets/AssetPaths.h"
#include "platform/async/MainThreadScheduler.h"
#include "platform/engine/Engine.h"
#include "platform/engine/ObjectTemplate.h"

namespace {

struct BenchScope : foundation::SceneScope {
  void Configure(platform::ContainerBuilder& b) override {
    using platform::Container;
    using platform::Lifetime;
    b.Register<foundation::ContainerWrapper>(Lifetime::Scoped).AsImplementedInterfaces();
    auto loader = std::make_shared<platform::AddressLoader>(platform::AssetCatalogue::Build(platform::AssetsRoot()));
    b.Register<foundation::IGameAssets>(
        std::function<std::shared_ptr<foundation::IGameAssets>(Container&)>(
            [loader](Container&) { return std::make_shared<foundation::GameAssets>(loader); }),
        Lifetime::Singleton);
    b.Register<foundation::ObjectPoolManager>(
        std::function<std::shared_ptr<foundation::ObjectPoolManager>(Container&)>([](Container& c) {
          return std::make_shared<foundation::ObjectPoolManager>(c.Resolve<foundation::IGameAssets>());
        }),
        Lifetime::Singleton);
    b.RegisterInstance(std::make_shared<gameplay::UserLocalData>());
  }
};

std::string TemplateText(int level) {
  std::ifstream in(platform::AssetsRoot() / "Content" / "Levels" / ("Level_" + std::to_string(level) + ".json"));
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void Scene() {
  static bool made = false;
  if (made) return;
  made = true;
  gameplay::UseGameplay();
  platform::Engine::Reset();
  platform::MainThreadScheduler::Install();
  platform::GameObject::Create("SceneScope")->AddComponent<BenchScope>()->GetContainer();
}

void BM_DecodeTemplate(benchmark::State& state) {
  const std::string text = TemplateText(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    auto tpl = platform::ObjectTemplate::Parse(text, "Level");
    benchmark::DoNotOptimize(tpl);
  }
  state.SetLabel(std::to_string(text.size() / 1024) + " KiB");
}

// `parallel`: the regions side by side on the worker pool (as the painting phase makes them), else one
// after the other on this thread.
void LevelReady(benchmark::State& state, bool parallel) {
  Scene();
  const std::string text = TemplateText(static_cast<int>(state.range(0)));
  std::size_t regionPixels = 0;
  for (auto _ : state) {
    auto tpl = platform::ObjectTemplate::Parse(text, "Level");
    auto* obj = platform::Object::Instantiate(*tpl);
    auto* level = obj->GetComponent<gameplay::Level>();
    regionPixels = 0;
    for (auto& part : level->LevelParts) part->CorrectLine->UpdateMesh();
    if (parallel) {
      level->CreatePaintingRegions();
    } else {
      for (auto& part : level->LevelParts) part->CreatePaintingRegion();
    }
    for (auto& part : level->LevelParts) {
      if (part->PaintingRegion) {
        auto tex = part->PaintingRegion->SpriteRenderer()->sprite()->texture();
        regionPixels += static_cast<std::size_t>(tex->width()) * static_cast<std::size_t>(tex->height());
      }
    }
    state.PauseTiming();
    platform::Object::DestroyImmediate(obj);
    state.ResumeTiming();
  }
  state.counters["region_px"] = static_cast<double>(regionPixels);
}

BENCHMARK(BM_DecodeTemplate)->DenseRange(1, 9)->Unit(benchmark::kMicrosecond);
void BM_LevelReady(benchmark::State& state) { LevelReady(state, true); }
void BM_LevelReadyOneThread(benchmark::State& state) { LevelReady(state, false); }

BENCHMARK(BM_LevelReady)->DenseRange(1, 9)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LevelReadyOneThread)->DenseRange(1, 9)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
