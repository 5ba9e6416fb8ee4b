// Loading a shipped level to ready, against only decoding its template file (the stored region rasters
// included, since they are part of the file). Ready is what the first frame of play needs (see
// `LevelReady`); the regions, first needed when the painting phase starts, are made on the worker pool
// meanwhile, and each stroke samples its outline when it is first drawn. `BM_LevelEverything` makes the
// whole picture at once. `BM_DecodeTemplate` decodes in a tight loop (everything hot);
// `BM_DecodeTemplateInGame` decodes from the state `BM_LevelReady` starts from, after the level before.
// Wall time: on a busy machine the pool's share varies; callgrind's instruction counts of
// `BM_LevelPhases` are steadier.
// Argument: the level number.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <utility>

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
#include "tests/support/ShippedAssets.h"

namespace {

struct BenchScope : foundation::SceneScope {
  void Configure(platform::ContainerBuilder& b) override {
    using platform::Container;
    using platform::Lifetime;
    b.Register<foundation::ContainerWrapper>(Lifetime::Scoped).AsImplementedInterfaces();
    testsupport::RegisterGameAssets(b);
    testsupport::RegisterObjectPools(b);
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

// One frame after a level is destroyed, as the game has between two levels: the engine forgets the dead
// objects then. Without it every round's objects stay half-freed and the heap only grows.
void NextFrame() { platform::Engine::Step(1.f / 60.f); }

void BM_DecodeTemplate(benchmark::State& state) {
  const std::string text = TemplateText(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    auto tpl = platform::ObjectTemplate::Parse(text, "Level");
    benchmark::DoNotOptimize(tpl);
  }
  state.SetLabel(std::to_string(text.size() / 1024) + " KiB");
}

// The same decode as the game meets it: right after the level before was loaded, its regions made and
// the level destroyed (untimed), as `BM_LevelReady` runs, so both start from the same caches and heap.
// Decoding over and over in a tight loop keeps the parser's data and the allocator's free lists hot,
// which no level load ever sees.
void BM_DecodeTemplateInGame(benchmark::State& state) {
  Scene();
  const std::string text = TemplateText(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    auto tpl = platform::ObjectTemplate::Parse(text, "Level");
    benchmark::DoNotOptimize(tpl);
    state.PauseTiming();
    auto before = platform::ObjectTemplate::Parse(text, "Level");
    auto* obj = platform::Object::Instantiate(*before);
    obj->GetComponent<gameplay::Level>()->CreatePaintingRegions();
    platform::Object::DestroyImmediate(obj);
    before.reset();
    NextFrame();
    state.ResumeTiming();
  }
}

std::size_t RegionPixels(gameplay::Level& level) {
  std::size_t pixels = 0;
  for (auto& part : level.LevelParts)
    if (part->PaintingRegion) {
      auto tex = part->PaintingRegion->SpriteRenderer()->sprite()->texture();
      pixels += static_cast<std::size_t>(tex->width()) * static_cast<std::size_t>(tex->height());
    }
  return pixels;
}

// Ready for the first frame of play, as the game starts a level: the template decoded, the picture built
// (its regions started on the worker pool), every stroke reset to 0 and its mesh made, the first part's
// dotted guide made. `everything`: instead, every stroke's full mesh and every region made (waiting for
// the workers where they are not done): the whole picture at once, as the last frame of a level has it.
void LevelReady(benchmark::State& state, bool everything) {
  const std::string text = TemplateText(static_cast<int>(state.range(0)));
  std::size_t regionPixels = 0;
  for (auto _ : state) {
    auto tpl = platform::ObjectTemplate::Parse(text, "Level");
    auto* obj = platform::Object::Instantiate(*tpl);
    auto* level = obj->GetComponent<gameplay::Level>();
    if (everything) {
      for (auto& part : level->LevelParts) part->CorrectLine->UpdateMesh();
      level->CreatePaintingRegions();
    } else {
      for (auto& part : level->LevelParts) {
        part->ResetPercent();
        part->CorrectLine->UpdateMesh();
        part->WrongLine->UpdateMesh();
      }
      auto& first = level->LevelParts.front();
      first->ResetDrawing();
      first->CreateDotLine();
      first->DotLine->UpdateMesh();
    }
    state.PauseTiming();
    if (!everything) level->CreatePaintingRegions();  // no worker left busy for the next round
    regionPixels = RegionPixels(*level);
    platform::Object::DestroyImmediate(obj);
    NextFrame();
    state.ResumeTiming();
  }
  state.counters["region_px"] = static_cast<double>(regionPixels);
}

// The scene is made outside the measured function, so instruction counts of it leave the set-up out.
void BM_LevelReady(benchmark::State& state) {
  Scene();
  LevelReady(state, false);
}
void BM_LevelEverything(benchmark::State& state) {
  Scene();
  LevelReady(state, true);
}

// Where the time goes, all on this thread: each phase's mean, in microseconds, as counters. "regions" is
// the work the workers do in the game (from the stored rasters).
void BM_LevelPhases(benchmark::State& state) {
  Scene();
  const std::string text = TemplateText(static_cast<int>(state.range(0)));
  using Clock = std::chrono::steady_clock;
  double parse = 0, inst = 0, meshes = 0, regions = 0;
  auto us = [](Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); };
  for (auto _ : state) {
    auto t0 = Clock::now();
    auto tpl = platform::ObjectTemplate::Parse(text, "Level");
    auto t1 = Clock::now();
    auto* obj = platform::Object::Instantiate(*tpl);
    auto* level = obj->GetComponent<gameplay::Level>();
    auto t2 = Clock::now();
    for (auto& part : level->LevelParts) part->CorrectLine->UpdateMesh();
    auto t3 = Clock::now();
    for (auto& part : level->LevelParts)
      if (part->CreatePaintRegion)
        benchmark::DoNotOptimize(gameplay::PaintingRegion::Prepare(part->CorrectLine->PathSource()->path(),
                                                                   part->RegionExcludes(), part->BakedRegion));
    auto t4 = Clock::now();
    parse += us(t1 - t0);
    inst += us(t2 - t1);
    meshes += us(t3 - t2);
    regions += us(t4 - t3);
    state.PauseTiming();
    level->CreatePaintingRegions();
    platform::Object::DestroyImmediate(obj);
    NextFrame();
    state.ResumeTiming();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["parse"] = parse / n;
  state.counters["instantiate"] = inst / n;
  state.counters["meshes"] = meshes / n;
  state.counters["regions"] = regions / n;
}

}  // namespace

// TINTORA_BENCH_ITERATIONS=N runs every case exactly N times (for instruction counts under callgrind,
// where the library's own trial runs would otherwise be counted too).
int main(int argc, char** argv) {
  const char* fixed = std::getenv("TINTORA_BENCH_ITERATIONS");
  const long long iterations = fixed ? std::atoll(fixed) : 0;
  const std::pair<const char*, void (*)(benchmark::State&)> cases[] = {
      {"BM_LevelPhases", BM_LevelPhases},
      {"BM_DecodeTemplate", BM_DecodeTemplate},
      {"BM_DecodeTemplateInGame", BM_DecodeTemplateInGame},
      {"BM_LevelReady", BM_LevelReady},
      {"BM_LevelEverything", BM_LevelEverything},
  };
  for (const auto& [name, fn] : cases) {
    auto* b = benchmark::RegisterBenchmark(name, fn)->DenseRange(1, 9)->Unit(benchmark::kMicrosecond);
    if (iterations > 0) b->Iterations(iterations);
  }
  // Ready again with the CPU time of every thread (the workers making regions included).
  auto* all = benchmark::RegisterBenchmark("BM_LevelReadyAllThreads", BM_LevelReady)
                  ->DenseRange(1, 9)
                  ->Unit(benchmark::kMicrosecond)
                  ->MeasureProcessCPUTime();
  if (iterations > 0) all->Iterations(iterations);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
