// One level played headless by the scripted player at 60 simulated frames per second, rendering off:
// the CPU time of one simulated frame (the player's look and the engine step) while tracing and while painting.

#include <benchmark/benchmark.h>

#include <ctime>

#include "tests/gameplay/flow/FlowTestKit.h"

namespace {

// Counts only the CPU time of the calling thread, so waiting and work on other threads stay out of
// the result. 2 s and 500000 ns give 2000500.
double ThreadCpuMicros() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

// Lets a benchmark drive the test fixture by hand: the empty TestBody makes it possible to create
// one, and Up and Down stand in for the calls a test runner would make around a test.
struct Harness : gameplay::testkit::FlowFixture {
  void TestBody() override {}
  void Up() { SetUp(); }
  void Down() { TearDown(); }
  using FlowFixture::In;
  using FlowFixture::Launch;
  using FlowFixture::Player;
};

void BM_PlayOneLevel(benchmark::State& state) {
  double tracing = 0, painting = 0;
  long tracingFrames = 0, paintingFrames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Harness h;
    h.Up();
    h.Launch();
    gameplay::AutoplayOptions options;
    options.levels = 1;
    auto player = h.Player(options);
    state.ResumeTiming();
    // The cap of 20000 frames, about 333 simulated seconds, ends a run in which the player gets
    // stuck.
    for (int n = 0; n < 20000 && !player->Finished(); ++n) {
      // The state is sampled before the update, so a frame that switches state is charged to the
      // one it began in. Frames in neither state enter no average.
      const bool isTracing = h.In<gameplay::GameDrawingState>();
      const bool isPainting = h.In<gameplay::GamePaintingState>();
      const double t0 = ThreadCpuMicros();
      player->Update();
      platform::Engine::Step(1.f / 60);
      const double dt = ThreadCpuMicros() - t0;
      if (isTracing) tracing += dt, ++tracingFrames;
      if (isPainting) painting += dt, ++paintingFrames;
    }
    state.PauseTiming();
    if (!player->Finished()) state.SkipWithError("the level was not finished");
    h.Down();
    state.ResumeTiming();
  }
  // Averages run over the frames of all iterations together, with 0 if there were none.
  state.counters["tracing_us_per_frame"] = tracingFrames ? tracing / static_cast<double>(tracingFrames) : 0;
  state.counters["painting_us_per_frame"] = paintingFrames ? painting / static_cast<double>(paintingFrames) : 0;
  state.counters["tracing_frames"] = static_cast<double>(tracingFrames) / static_cast<double>(state.iterations());
  state.counters["painting_frames"] = static_cast<double>(paintingFrames) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PlayOneLevel)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
