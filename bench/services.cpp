// The service stand-ins inside a frame: what one analytics event or one
// attribution impression costs on the services log file (SQLite, WAL), and a
// frame with many answers pending and the inbox polled every frame.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "bench/BenchMain.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "services/Services.h"
#include "services/ServicesTypes.h"

namespace {
namespace fs = std::filesystem;

struct DataDir {
  fs::path path = fs::temp_directory_path() / ("hushaby-bench-services-" + std::to_string(getpid()));
  DataDir() { fs::create_directories(path); }
  ~DataDir() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

engine::EngineOptions Options(const DataDir& dir) {
  engine::Log::SetEcho(false);
  engine::EngineOptions o;
  o.dataDir = dir.path;
  o.seed = 1;
  return o;
}

void BM_LogEventToFile(benchmark::State& state) {
  DataDir dir;
  engine::Engine e(Options(dir));
  auto& analytics = services::Services::Get().analytics();
  const std::vector<services::Parameter> parameters = {{"ad_platform", "AppLovin"}, {"ad_source", "Hushaby Local"},
                                                       {"ad_unit_name", "YOUR_INTERTIAL_UNIT_ID"},
                                                       {"ad_format", "INTER"}, {"value", 0.0025},
                                                       {"currency", "USD"}};
  for (auto _ : state) analytics.LogEvent("ad_impression", parameters);
}
BENCHMARK(BM_LogEventToFile)->Unit(benchmark::kMicrosecond);

void BM_TrackImpressionToFile(benchmark::State& state) {
  DataDir dir;
  engine::Engine e(Options(dir));
  auto& attribution = services::Services::Get().attribution();
  services::ImpressionRecord r;
  r.ad_platform = "Hushaby Local";
  r.mediation_platform = "MAX";
  r.ad_id = "local/YOUR_INTERTIAL_UNIT_ID";
  r.ad_type = 3;
  r.ad_ecpm = 2.5;
  r.currency_type = "USD";
  r.is_rendered = true;
  attribution.PreInitialize("b9e2a06f1c8d7e3b");
  attribution.Initialize("b9e2a06f1c8d7e3b", {}, {});
  for (auto _ : state) attribution.TrackAdImpression(r);
}
BENCHMARK(BM_TrackImpressionToFile)->Unit(benchmark::kMicrosecond);

// 1,000 answers due in an hour, a message handler listening and the inbox
// folder read every frame: the services' share of a frame.
void BM_FrameWithPendingAnswersAndInboxPoll(benchmark::State& state) {
  DataDir dir;
  engine::Engine e(Options(dir));
  auto& s = services::Services::Get();
  auto& owner = e.scenes().active().CreateObject("Owner").AddComponent<engine::Component>();
  s.localAnalytics().settings().inboxPollSeconds = 0;
  s.localAnalytics().settings().requestLatency = 3600;
  s.analytics().OnMessageReceived({owner, [](const services::Message&) {}});
  for (int i = 0; i < 1000; ++i) s.analytics().RequestPermission();
  e.Frames(2);
  for (auto _ : state) e.Frame(1.0 / 60.0);
}
BENCHMARK(BM_FrameWithPendingAnswersAndInboxPoll)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  services::RegisterServicesTypes();
  return bench::RunBenchmarks(argc, argv);
}
