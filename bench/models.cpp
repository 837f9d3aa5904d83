// Time to load the game's art (bench/HouseArt.h): every model and picture
// read from disk into a fresh resource cache, as a scene load does the
// first time it names them (pictures are decoded when a renderer asks for
// their pixels, not here). Goal: under 100 ms for all together.
//   build/bench/bench_models
#include <benchmark/benchmark.h>

#include "bench/BenchMain.h"
#include "bench/HouseArt.h"
#include "engine/core/Engine.h"
#include "engine/core/Resources.h"
#include "engine/geometry/Model.h"

namespace {

void BM_LoadModelsAndTextures(benchmark::State& state) {
  const bench::HouseArt art;
  engine::Engine e;
  size_t triangles = 0;
  for (auto _ : state) {
    engine::ResourceCache cache({art.root});
    triangles = 0;
    for (const std::string& path : art.models) {
      auto model = cache.Load<engine::Model>(path);
      if (!model) {
        state.SkipWithError(("could not load " + path).c_str());
        return;
      }
      triangles += model->MeshOf("")->indices.size() / 3;
    }
    for (const std::string& path : art.pictures) {
      if (!cache.Load(path)) {
        state.SkipWithError(("could not load " + path).c_str());
        return;
      }
    }
  }
  state.counters["models"] = static_cast<double>(art.models.size());
  state.counters["pictures"] = static_cast<double>(art.pictures.size());
  state.counters["triangles"] = static_cast<double>(triangles);
  state.SetLabel(art.standIn ? "generated stand-ins" : "scenes/resources");
}
BENCHMARK(BM_LoadModelsAndTextures)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) { return bench::RunBenchmarks(argc, argv); }
