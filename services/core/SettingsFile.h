#pragma once
// <dataDir>/services.json: how the local services behave (fill rate,
// latencies, revenue, dependency status, ...). Each service reads its own
// section where its settings struct is defined; the file is optional.
//
//   {
//     "seed": 7,                                  // every service's random source
//     "ads": { "fillRate": 0.9, "loadLatency": 1 },
//     "analytics": { "dependencyStatus": "Available" },
//     "attribution": { "resultDelay": 2 }
//   }
//
// Comments are allowed. A file that cannot be parsed is logged as an error
// line and every default is used; a value of the wrong type or out of range
// is logged and its default kept; an unknown key gets a warning line (a
// typo should not pass silently).
#include <filesystem>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

namespace services {

// The whole file; an empty object when absent or broken.
nlohmann::json ReadSettingsFile(const std::filesystem::path& file);

// One section of the file. Each Read leaves `value` alone unless the file
// gives a fitting one; the destructor warns about keys nothing read.
class SettingsSection {
  std::string name_;
  nlohmann::json section_;
  std::set<std::string, std::less<>> read_;

 public:
  SettingsSection(const nlohmann::json& file, std::string name);
  ~SettingsSection();
  SettingsSection(const SettingsSection&) = delete;
  SettingsSection& operator=(const SettingsSection&) = delete;

  void Read(const char* key, double& value, double min, double max);
  void Read(const char* key, int& value, int min, int max);
  void Read(const char* key, bool& value);
  void Read(const char* key, std::string& value);
  // Any JSON value (records handed on as they are).
  void Read(const char* key, nlohmann::json& value);
  // The raw value, or nullptr when absent, for a reader of its own.
  const nlohmann::json* Find(const char* key);
  void Reject(const char* key, const std::string& why) const;
};

}  // namespace services
