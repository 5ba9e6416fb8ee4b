/*
 * Measures reading tables in three ways: one generated table into records on a single thread,
 * several at once on the worker pool, and the shipped CSV files merely split into cells. The first
 * two depend on the type registration made by Register, which therefore comes before their loops,
 * and they parse one shared text. Items are rows in all three, so the rates can be set side by
 * side.
 */
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "bench/datatables/BenchFixtures.h"
#include "datatables/blueprints/Blueprints.h"
#include "platform/assets/AssetPaths.h"
#include "platform/async/WorkerPool.h"

namespace {

constexpr int kTableRows = 20'000;

// The fields cover the kinds of cell the generator writes. Row 4, for example, has the reward
// "Coin:40", the colours "1,2,4", the position "4.5|-4.25" and a quoted note.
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

// Called at the start of both table benchmarks, which the library may enter several times, so it
// relies on the registry accepting the same module name again.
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

// C++ lets a single thread run a local static's initialiser while others wait, so the pool's jobs
// can call this at once and share one text.
const std::string& TableText() {
  static const std::string text = bench_tables::GenerateLevelTable(kTableRows);
  return text;
}

void BM_ReadTable_SingleThread(benchmark::State& state) {
  Register();
  for (auto _ : state) {
    // A new table each time keeps rows from piling up across iterations; building and destroying
    // it is part of the measured time.
    BenchLevelBlueprint table;
    table.DeserializeFromCsv(TableText());
    benchmark::DoNotOptimize(table.Count());
  }
  state.SetItemsProcessed(state.iterations() * kTableRows);
}
BENCHMARK(BM_ReadTable_SingleThread)->Unit(benchmark::kMillisecond);

/// Several tables read at once on the worker pool, one job per table, as loading does.
void BM_ReadTables_WorkerPool(benchmark::State& state) {
  Register();
  const int tables = static_cast<int>(state.range(0));
  platform::WorkerPool& pool = platform::WorkerPool::Shared();
  for (auto _ : state) {
    // Sized up front with one reader per job, so the jobs write to separate elements and need no
    // lock.
    std::vector<BenchLevelBlueprint> read(static_cast<size_t>(tables));
    // The next line uses a result, and the lambda refers to a local, so this depends on
    // ParallelFor returning only once the jobs are done.
    pool.ParallelFor(0, tables, 1, [&read](int i) { read[static_cast<size_t>(i)].DeserializeFromCsv(TableText()); });
    benchmark::DoNotOptimize(read.front().Count());
  }
  state.SetItemsProcessed(state.iterations() * kTableRows * tables);
  state.counters["threads"] = pool.ThreadCount();
}
// The work happens on pool threads, whose CPU time the calling thread's clock would miss, so wall
// time is used.
BENCHMARK(BM_ReadTables_WorkerPool)->Arg(4)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime();

/// The CSV files shipped under Resources/BlueprintData, tokenised; rows per second.
std::vector<std::string> ShippedTables() {
  std::vector<std::string> texts;
  // With an error code, a missing folder gives an empty range instead of an exception, and the
  // caller then skips the benchmark.
  std::error_code ec;
  for (const auto& entry :
       std::filesystem::directory_iterator(platform::AssetsRoot() / "Resources" / "BlueprintData", ec)) {
    if (entry.path().extension() != ".csv") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    texts.push_back(text.str());
  }
  return texts;
}

void BM_ShippedTables_Tokenise(benchmark::State& state) {
  static const std::vector<std::string> texts = ShippedTables();
  if (texts.empty()) {
    state.SkipWithError("no shipped tables under Resources/BlueprintData");
    return;
  }
  size_t rows = 0;
  for (auto _ : state) {
    // Reset on each pass so that it ends as the count of a single pass, which is multiplied by the
    // iterations below.
    rows = 0;
    for (const std::string& text : texts) {
      platform::CsvReader reader(text, datatables::CsvHelper::CsvDataReaderOptions());
      while (reader.Read()) ++rows;
    }
    benchmark::DoNotOptimize(rows);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(rows));
  state.counters["tables"] = static_cast<double>(texts.size());
}
BENCHMARK(BM_ShippedTables_Tokenise)->Unit(benchmark::kMicrosecond);

}  // namespace
