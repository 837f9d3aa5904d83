/*
 * Gives tests a temporary folder tied to the life of one object, and a substring search over
 * captured log lines.
 */
#pragma once
// A fresh folder under the system's temporary one, removed afterwards.
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "engine/core/Log.h"

namespace device_test {

class TempDir {
  std::filesystem::path path_;

 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "hushaby-device-XXXXXX").string();
    // mkdtemp fills in the X's in place; if it fails the path stays empty and the destructor
    // removes nothing.
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~TempDir() {
    // With an error code, a failed removal does not throw out of the destructor.
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
};

inline bool Mentions(const engine::LogCapture& log, std::string_view part) {
  for (const auto& line : log.lines())
    if (line.text.find(part) != std::string::npos) return true;
  return false;
}

}  // namespace device_test
