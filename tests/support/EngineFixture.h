#pragma once
// Helpers shared by the test programs: an engine on the manual clock that
// finds fixture scenes in the test folder first, and a journal that test
// components write their hook calls to.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"

namespace testsupport {

// A fresh temporary folder, removed when the object goes.
class TempDir {
  std::filesystem::path path_;

 public:
  TempDir();
  ~TempDir();
  const std::filesystem::path& path() const { return path_; }
};

inline std::filesystem::path TestDir() { return HUSHABY_TEST_DIR; }

// An engine whose scene search path starts with `fixtures` (relative to the
// test folder, e.g. "core/fixtures"), with preferences in memory unless a
// data folder is given.
std::unique_ptr<engine::Engine> MakeEngine(const std::string& fixtures,
                                           const std::filesystem::path& dataDir = {});

// Hook calls in order, as "Name.Hook" strings.
std::vector<std::string>& Journal();

// Registers the Probe (Probe.h) that fixture scenes of every folder use;
// the test main calls it.
void RegisterTestTypes();

}  // namespace testsupport
