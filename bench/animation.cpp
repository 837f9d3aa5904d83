// One frame's animator update: N rigs, each an animator playing a looping
// clip on its own transform and two children (hands, doors, a baby's pose),
// with a clip event per pass. The second benchmark also fires a trigger on
// one rig a frame, so states change and blend while the rest play on.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "bench/BenchMain.h"
#include "engine/animation/AnimationSystem.h"
#include "engine/animation/Animator.h"
#include "engine/core/Engine.h"

namespace {

namespace fs = std::filesystem;

const char* kController = R"({
  "kind": "animator",
  "states": [
    {"name": "Idle", "clip": {"loop": true, "length": 2, "events": [{"time": 1, "name": "Beat"}], "tracks": [
      {"property": "position", "interpolation": "smooth",
       "keys": [[0, [0, 0, 0]], [0.5, [0, 0.05, 0]], [1.5, [0, -0.05, 0]], [2, [0, 0, 0]]]},
      {"path": "Arm", "property": "rotation",
       "keys": [[0, [0, 0, 0]], [0.7, [10, 20, 0]], [1.4, [-10, 5, 0]], [2, [0, 0, 0]]]},
      {"path": "Arm/Hand", "property": "scale", "interpolation": "step",
       "keys": [[0, [1, 1, 1]], [1, [1.1, 1.1, 1.1]]]}]}},
    {"name": "Pick", "clip": {"length": 0.5, "tracks": [
      {"path": "Arm", "property": "rotation", "keys": [[0, [0, 0, 0]], [0.5, [45, 0, 0]]]}]}}
  ],
  "transitions": [
    {"from": "Idle", "to": "Pick", "trigger": "pick", "duration": 0.1},
    {"from": "Pick", "to": "Idle", "atEnd": true, "duration": 0.1}
  ]
})";

// A content folder with N rigs and their controller.
fs::path WriteContent(int rigs) {
  const fs::path dir = fs::temp_directory_path() / ("hushaby_bench_animation_" + std::to_string(rigs));
  fs::create_directories(dir / "resources" / "animators");
  std::ofstream(dir / "resources" / "animators" / "rig.json") << kController;
  std::ofstream scene(dir / "Rigs.json");
  scene << R"({"name": "Rigs", "objects": [)";
  for (int i = 0; i < rigs; ++i) {
    scene << (i ? "," : "") << R"({"name": "Rig)" << i << R"(", "components": [
      {"type": "Animator", "controller": "animators/rig"},
      {"type": "AnimationEvents", "eventName": "Beat"}],
      "children": [{"name": "Arm", "children": [{"name": "Hand"}]}]})";
  }
  scene << "]}";
  return dir;
}

void Run(benchmark::State& state, bool triggers) {
  const int rigs = static_cast<int>(state.range(0));
  engine::EngineOptions options;
  options.content = WriteContent(rigs);
  engine::Engine e(options);
  if (!e.scenes().LoadNow("Rigs").empty()) {
    state.SkipWithError("the scene did not load");
    return;
  }
  e.Frames(1);
  auto& animation = *e.Get<engine::AnimationSystem>();
  std::vector<engine::Animator*> animators;
  for (int i = 0; i < rigs; ++i)
    animators.push_back(e.scenes().active().Find("Rig" + std::to_string(i))->GetComponent<engine::Animator>());
  size_t next = 0;
  for (auto _ : state) {
    if (triggers) animators[next++ % animators.size()]->SetTrigger("pick");
    e.time().deltaTime = 1.f / 60.f;
    animation.LateUpdate();
  }
  state.SetItemsProcessed(state.iterations() * rigs);
}

void BM_AnimatorUpdate(benchmark::State& state) { Run(state, false); }
void BM_AnimatorUpdateWithTriggers(benchmark::State& state) { Run(state, true); }

BENCHMARK(BM_AnimatorUpdate)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AnimatorUpdateWithTriggers)->Arg(50)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return bench::RunBenchmarks(argc, argv); }
