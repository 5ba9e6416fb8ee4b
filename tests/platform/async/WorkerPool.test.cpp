/*
 * Checks parallel loops, run through the free ParallelFor and through WorkerPool objects, against
 * results known from serial code. Loop bodies write to the caller's locals by reference, so the
 * tests depend on ParallelFor returning after its bodies have finished. The pool tests add
 * simultaneous callers, a throwing body and nested loops.
 */
#include "platform/async/WorkerPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace platform {
namespace {

std::uint32_t Mix(int i) {
  std::uint32_t x = static_cast<std::uint32_t>(i) * 2654435761u;
  x ^= x >> 13;
  return x * 0x5bd1e995u;
}

struct RangeCase {
  int begin, end, batch;
};

class ParallelForTest : public ::testing::TestWithParam<RangeCase> {};

TEST_P(ParallelForTest, GivesTheSameBufferAsASerialLoop) {
  const auto c = GetParam();
  const int size = c.end > 0 ? c.end : 0;
  // The extra slot keeps the buffers non-empty for empty ranges, and the fill value 7 exposes a
  // write outside the range.
  std::vector<std::uint32_t> serial(static_cast<std::size_t>(size) + 1, 7), parallel = serial;
  for (int i = c.begin; i < c.end; ++i) serial[static_cast<std::size_t>(i)] = Mix(i);
  // Mix returns the same value when repeated, so equal buffers would hide an index that ran twice;
  // these counters reveal it.
  std::vector<std::atomic<int>> visits(serial.size());
  ParallelFor(c.begin, c.end, c.batch, [&](int i) {
    parallel[static_cast<std::size_t>(i)] = Mix(i);
    ++visits[static_cast<std::size_t>(i)];
  });
  EXPECT_EQ(parallel, serial);
  for (int i = c.begin; i < c.end; ++i) ASSERT_EQ(visits[static_cast<std::size_t>(i)].load(), 1) << i;
}

// With batches of 64, 64 items fill one batch and 65 leave one item over. A batch of 0 must still
// cover its range.
INSTANTIATE_TEST_SUITE_P(Ranges, ParallelForTest,
                         ::testing::Values(RangeCase{0, 0, 64}, RangeCase{5, 5, 64}, RangeCase{0, 1, 64},
                                           RangeCase{0, 64, 64}, RangeCase{0, 65, 64}, RangeCase{3, 1000, 64},
                                           RangeCase{0, 100, 0}, RangeCase{0, 100000, 1}, RangeCase{0, 250000, 64}));

TEST(WorkerPool, ManySmallParallelForsFromSeveralThreadsAtOnce) {
  WorkerPool pool(4);
  std::vector<std::thread> callers;
  std::atomic<long long> total{0};
  for (int t = 0; t < 4; ++t)
    callers.emplace_back([&] {
      for (int round = 0; round < 50; ++round) {
        std::atomic<long long> sum{0};
        pool.ParallelFor(0, 1000, 7, [&](int i) { sum += i; });
        // 0 to 999 sums to 999 * 1000 / 2 = 499500. A correct round counts 1, so 4 callers with 50
        // rounds give 200.
        total += sum == 499500 ? 1 : 0;
      }
    });
  for (auto& c : callers) c.join();
  EXPECT_EQ(total.load(), 200);
}

TEST(WorkerPool, BatchExceptionIsRethrownToTheCaller) {
  WorkerPool pool(3);
  std::atomic<int> ran{0};
  EXPECT_THROW(pool.ParallelFor(0, 10000, 64,
                                [&](int i) {
                                  ++ran;
                                  if (i == 5000) throw std::runtime_error("batch failed");
                                }),
               std::runtime_error);
  // The pool keeps working afterwards.
  std::atomic<int> count{0};
  pool.ParallelFor(0, 500, 64, [&](int) { ++count; });
  EXPECT_EQ(count.load(), 500);
}

TEST(WorkerPool, NestedParallelForOnAWorkerDoesNotDeadlock) {
  WorkerPool pool(2);
  std::atomic<int> count{0};
  // Both workers can be inside an outer body waiting for an inner loop, and the work must still
  // advance to 8 * 100 = 800.
  pool.ParallelFor(0, 8, 1, [&](int) { pool.ParallelFor(0, 100, 10, [&](int) { ++count; }); });
  EXPECT_EQ(count.load(), 800);
}

TEST(WorkerPool, DefaultSizeIsTheHardwareConcurrency) {
  WorkerPool pool;
  // hardware_concurrency() may return 0 when the count is unknown, hence the floor of 1.
  EXPECT_EQ(pool.ThreadCount(), static_cast<int>(std::max(1u, std::thread::hardware_concurrency())));
}

}  // namespace
}  // namespace platform
