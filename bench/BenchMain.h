#pragma once
// The main of every benchmark program: the engine's registration (nothing
// registers itself), then Google Benchmark's own steps.
#include <benchmark/benchmark.h>

#include "engine/EngineTypes.h"

namespace bench {

inline int RunBenchmarks(int argc, char** argv) {
  engine::RegisterEngineTypes();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace bench
