// One frame of the engine core: 1,000 active objects with three idle
// components each, and 1,000 routines waiting on seconds of game time.
#include <benchmark/benchmark.h>

#include "bench/BenchMain.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"

namespace {

// DoNotOptimize gives the override a side effect the compiler must keep, so each component costs a
// real Update call.
class Idle : public engine::Component {
 protected:
  void Update() override { benchmark::DoNotOptimize(this); }
};

// At 1/60 s a frame, one wait lasts 60,000 frames. The loop then starts another, so a routine
// never finishes and the number waiting stays at 1,000 however long the benchmark runs.
engine::Routine Waiting() {
  for (;;) co_await engine::WaitForSeconds(1000.0);
}

void Populate(engine::Engine& e, int objects) {
  auto& scene = e.scenes().active();
  for (int i = 0; i < objects; ++i) {
    auto& o = scene.CreateObject("Object" + std::to_string(i));
    for (int c = 0; c < 3; ++c) o.AddComponent<Idle>();
  }
}

void BM_FrameWithIdleComponents(benchmark::State& state) {
  engine::Log::SetEcho(false);
  engine::Engine e;
  Populate(e, 1000);
  e.Frames(2);  // Starts done, Update order built
  for (auto _ : state) e.Frame(1.0 / 60.0);
  // An item is one component's update: 1,000 objects of three components make 3,000 a frame.
  state.SetItemsProcessed(state.iterations() * 3000);
}
BENCHMARK(BM_FrameWithIdleComponents)->Unit(benchmark::kMicrosecond);

void BM_FrameWithWaitingRoutines(benchmark::State& state) {
  engine::Log::SetEcho(false);
  engine::Engine e;
  // A plain Component owns all the routines, so no Update override of the benchmark's own adds to
  // the frame.
  auto& runner = e.scenes().active().CreateObject("Runner").AddComponent<engine::Component>();
  for (int i = 0; i < 1000; ++i) runner.StartRoutine(Waiting());
  e.Frames(2);
  for (auto _ : state) e.Frame(1.0 / 60.0);
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_FrameWithWaitingRoutines)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return bench::RunBenchmarks(argc, argv); }
