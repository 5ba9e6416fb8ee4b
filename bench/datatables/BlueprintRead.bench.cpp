#include <benchmark/benchmark.h>

#include <thread>

#include "bench/datatables/BenchFixtures.h"
#include "datatables/blueprints/Blueprints.h"

namespace {

constexpr int kRows = 20'000;

struct BenchLevelRecord {
  int Id = 0;
  std::string TemplateName;
  std::map<std::string, int> Reward;
  std::vector<int> Colors;
  platform::Vector2 Position;
  std::string Note;
  float Weight = 0;
};
class BenchLevelBlueprint : public datatables::GenericBlueprintReaderByRow<int, BenchLevelRecord> {};

void Register() {
  platform::TypeRegistry::Instance().RegisterModule("BlueprintReadBench", [](platform::TypeRegistry& r) {
    datatables::BlueprintType(r.Register<BenchLevelRecord>("BenchLevelRecord"))
        .Member("Id", &BenchLevelRecord::Id)
        .Member("TemplateName", &BenchLevelRecord::TemplateName)
        .Member("Reward", &BenchLevelRecord::Reward)
        .Member("Colors", &BenchLevelRecord::Colors)
        .Member("Position", &BenchLevelRecord::Position)
        .Member("Note", &BenchLevelRecord::Note)
        .Member("Weight", &BenchLevelRecord::Weight);
    r.Register<BenchLevelBlueprint>("BenchLevelBlueprint");
  });
}

const std::string& Text() {
  static const std::string text = bench_tables::GenerateLevelTable(kRows);
  return text;
}

void BM_ReadTable_SingleThread(benchmark::State& state) {
  Register();
  for (auto _ : state) {
    BenchLevelBlueprint table;
    table.DeserializeFromCsv(Text());
    benchmark::DoNotOptimize(table.Count());
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_ReadTable_SingleThread)->Unit(benchmark::kMillisecond);

/// Several tables read at once, one per thread, as loading does.
void BM_ReadTables_Parallel(benchmark::State& state) {
  Register();
  const int tables = static_cast<int>(state.range(0));
  for (auto _ : state) {
    std::vector<BenchLevelBlueprint> read(static_cast<size_t>(tables));
    std::vector<std::thread> threads;
    for (auto& t : read) threads.emplace_back([&t] { t.DeserializeFromCsv(Text()); });
    for (auto& t : threads) t.join();
    benchmark::DoNotOptimize(read.front().Count());
  }
  state.SetItemsProcessed(state.iterations() * kRows * tables);
}
BENCHMARK(BM_ReadTables_Parallel)->Arg(4)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
