/*
 * Gives a test its own temporary folder, an engine with a fixed seed, and one journal shared by
 * the whole process. Nothing here empties the journal, so entries stay until a caller clears them.
 * The registration at the end ties the probe's members to the names used for them in scenes.
 */
#include "tests/support/EngineFixture.h"

#include <random>

namespace testsupport {

TempDir::TempDir() {
  std::random_device rd;
  path_ = std::filesystem::temp_directory_path() / ("hushaby-test-" + std::to_string(rd()) + std::to_string(rd()));
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  // With an error code, remove_all reports failure without throwing, which in a destructor would
  // end the program.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::unique_ptr<engine::Engine> MakeEngine(const std::string& fixtures, const std::filesystem::path& dataDir) {
  engine::EngineOptions o;
  o.sceneSearchPath = {TestDir() / fixtures};
  o.dataDir = dataDir;
  o.seed = 1234;
  return std::make_unique<engine::Engine>(o);
}

std::vector<std::string>& Journal() {
  static std::vector<std::string> journal;
  return journal;
}

}  // namespace testsupport

#include "engine/core/TypeBuilder.h"
#include "tests/support/Probe.h"

ENGINE_COMPONENT(testsupport::Probe, "Probe", engine::Component) {
  t.Field("label", &testsupport::Probe::label, "names the probe in the journal");
  t.Field("value", &testsupport::Probe::value, "a float to set and read");
  t.Field("count", &testsupport::Probe::count, "what Add adds up");
  t.Op("Ping", &testsupport::Probe::Ping);
  t.Op("Add", &testsupport::Probe::Add);
}
