// A whole game played headless by the autoplay (app/autoplay/): the splash,
// the menu and the four levels on the manual clock at 60 fps, from an empty
// data folder, as `hushaby --headless --autoplay` plays it. One iteration is
// one run; the counters are the simulation time of its frames.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <vector>

#include "app/autoplay/Autoplay.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace {

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  return v[static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5)];
}

void BM_HeadlessAutoplay(benchmark::State& state) {
  engine::Log::SetEcho(false);  // the game's lines are not what is measured
  std::vector<double> frames;  // milliseconds, every frame of every run
  size_t runs = 0;
  for (auto _ : state) {
    const auto data = std::filesystem::temp_directory_path() / ("hushaby-bench-autoplay-" + std::to_string(runs++));
    std::filesystem::remove_all(data);
    engine::EngineOptions options;
    options.dataDir = data;
    options.seed = 1;
    engine::Engine engine(options);
    engine.scenes().LoadNow("Splash");
    const int status = autoplay::PlayHeadless(engine, autoplay::Autoplay::Options{}, [&](double seconds) {
      const auto start = std::chrono::steady_clock::now();
      engine.Frame(seconds);
      frames.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    });
    if (status != 0) state.SkipWithError("the autoplay did not complete the game");
    std::filesystem::remove_all(data);
  }
  state.counters["frames"] = static_cast<double>(frames.size()) / static_cast<double>(std::max<size_t>(runs, 1));
  state.counters["frame_p50_ms"] = Percentile(frames, 0.50);
  state.counters["frame_p99_ms"] = Percentile(frames, 0.99);
  state.counters["frame_max_ms"] = frames.empty() ? 0.0 : *std::max_element(frames.begin(), frames.end());
}
BENCHMARK(BM_HeadlessAutoplay)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
