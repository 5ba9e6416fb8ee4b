/*
 * Compares the platform's CSV reader with libcsv on the same generated text. The reader is pulled
 * row by row, while libcsv pushes cells and rows into callbacks; both add to the same kind of
 * Tally, so each has to deliver its cells and the rates are comparable.
 */
#include <benchmark/benchmark.h>
#include <csv.h>

#include "bench/datatables/BenchFixtures.h"
#include "platform/csv/CsvReader.h"

namespace {

constexpr int kRows = 20'000;

const std::string& Text() {
  static const std::string text = bench_tables::GenerateLevelTable(kRows);
  return text;
}

struct Tally {
  size_t cells = 0;
  size_t bytes = 0;
  size_t rows = 0;
};

void BM_CsvReader_Tokenise(benchmark::State& state) {
  const std::string& text = Text();
  for (auto _ : state) {
    Tally tally;
    // The header line is read as an ordinary row, as libcsv does, hence kRows + 1 items: 20,001
    // rows per pass.
    platform::CsvReader reader(text, platform::CsvOptions{.hasHeader = false});
    while (reader.Read()) {
      ++tally.rows;
      for (std::string_view cell : reader.Cells()) {
        ++tally.cells;
        tally.bytes += cell.size();
      }
    }
    benchmark::DoNotOptimize(tally);
  }
  state.SetItemsProcessed(state.iterations() * (kRows + 1));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_CsvReader_Tokenise)->Unit(benchmark::kMillisecond);

// libcsv hands back the pointer given to csv_parse as the last argument, which is how the tally
// gets here.
void OnCell(void*, size_t size, void* data) {
  auto* tally = static_cast<Tally*>(data);
  ++tally->cells;
  tally->bytes += size;
}
void OnRow(int, void* data) { ++static_cast<Tally*>(data)->rows; }

void BM_LibCsv_Tokenise(benchmark::State& state) {
  const std::string& text = Text();
  for (auto _ : state) {
    Tally tally;
    csv_parser parser;
    csv_init(&parser, 0);
    csv_parse(&parser, text.data(), text.size(), OnCell, OnRow, &tally);
    // Delivers a last cell and row that no newline has ended; the generated text ends with one, so
    // nothing is pending here.
    csv_fini(&parser, OnCell, OnRow, &tally);
    csv_free(&parser);
    benchmark::DoNotOptimize(tally);
  }
  state.SetItemsProcessed(state.iterations() * (kRows + 1));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_LibCsv_Tokenise)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
