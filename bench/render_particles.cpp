// Particle simulation of the game's effects on the CPU, and gathering a frame
// for the renderer.
//   build/bench/bench_render_particles
#include <benchmark/benchmark.h>

#include "bench/BenchMain.h"
#include "engine/core/Engine.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/RenderSystem.h"

namespace {

// One emitter in steady state at `rate` particles a second living `lifetime`
// seconds, stepped at 60 frames a second.
void Steady(benchmark::State& state, float rate, float lifetime, float gravity) {
  engine::Engine e;
  auto& object = e.scenes().active().CreateObject("Effect");
  auto& emitter = object.AddComponent<engine::ParticleEmitter>();
  emitter.rate = rate;
  emitter.lifetime = lifetime;
  emitter.gravity = gravity;
  emitter.maxParticles = 100000;
  engine::QualitySettings::SetLevel(3, true);
  for (int i = 0; i < 600; ++i) emitter.Simulate(1.f / 60.f);
  for (auto _ : state) {
    emitter.Simulate(1.f / 60.f);
    benchmark::DoNotOptimize(emitter.particles().data());
  }
  state.counters["live"] = emitter.particleCount();
}

// Tears: a few drops a second that fall.
void BM_Tears(benchmark::State& state) { Steady(state, 12.f, 1.5f, 9.81f); }
// The ghost's mist at the High level's full budget.
void BM_GhostMist(benchmark::State& state) { Steady(state, 128.f, 2.f, 0.f); }
BENCHMARK(BM_Tears);
BENCHMARK(BM_GhostMist);

// A room's worth of things to draw: 200 boxes, 8 emitters of 10 particles
// and a guide line; the time to gather them for one frame.
void BM_BuildFrame(benchmark::State& state) {
  engine::Engine e;
  auto& scene = e.scenes().active();
  for (int i = 0; i < 200; ++i) scene.CreateObject("Box").AddComponent<engine::MeshRenderer>();
  for (int i = 0; i < 8; ++i) {
    auto& emitter = scene.CreateObject("Effect").AddComponent<engine::ParticleEmitter>();
    for (int k = 0; k < 60; ++k) emitter.Simulate(1.f / 60.f);
  }
  scene.CreateObject("Guide").AddComponent<engine::LineRenderer>().SetPositions({{0, 0, 0}, {1, 0, 0}, {1, 0, 4}});
  auto* render = e.Get<engine::RenderSystem>();
  for (auto _ : state) benchmark::DoNotOptimize(render->BuildFrame());
}
BENCHMARK(BM_BuildFrame);

}  // namespace
int main(int argc, char** argv) { return bench::RunBenchmarks(argc, argv); }
