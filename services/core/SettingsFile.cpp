/*
 * Loads optional JSON settings and overlays them on defaults that the caller already holds.
 * ReadSettingsFile turns a missing or unreadable file into an empty object, from which
 * SettingsSection copies one named member. The typed Reads go through Find, which notes the key,
 * and the destructor then warns about keys that were never looked up, so a section must live until
 * its last Read.
 */
#include "services/core/SettingsFile.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/JsonFile.h"

namespace services {

nlohmann::json ReadSettingsFile(const std::filesystem::path& file) {
  std::error_code ec;
  // symlink_status does not follow links, so a link whose target is gone still counts as present
  // and reaches the reader with FileLinks::Refuse instead of passing for an absent file.
  if (file.empty() || !std::filesystem::exists(std::filesystem::symlink_status(file, ec))) return nlohmann::json::object();
  try {
    nlohmann::json doc = engine::ReadJsonFile(file, engine::FileLinks::Refuse);
    if (doc.is_object()) return doc;
    engine::Log::Error(fmt::format("{}: the service settings must be one JSON object; using the defaults",
                                   file.string()));
  } catch (const std::exception& e) {
    engine::Log::Error(fmt::format("The service settings could not be read ({}); using the defaults", e.what()));
  }
  return nlohmann::json::object();
}

SettingsSection::SettingsSection(const nlohmann::json& file, std::string name) : name_(std::move(name)) {
  auto it = file.find(name_);
  // `section_` stays null here, so Find returns nullptr, the defaults stand and the destructor has
  // nothing to warn about.
  if (it == file.end()) return;
  if (it->is_object()) {
    section_ = *it;
  } else {
    engine::Log::Error(fmt::format("Service settings: \"{}\" must be an object; its defaults are used", name_));
  }
}

SettingsSection::~SettingsSection() {
  if (!section_.is_object()) return;
  for (const auto& [key, value] : section_.items()) {
    if (!read_.contains(key))
      engine::Log::Warning(fmt::format("Service settings: unknown key \"{}.{}\" is ignored", name_, key));
  }
}

const nlohmann::json* SettingsSection::Find(const char* key) {
  // Noted before the lookup, so a key whose value is rejected gets its error line but no warning
  // as unknown.
  read_.emplace(key);
  if (!section_.is_object()) return nullptr;
  auto it = section_.find(key);
  return it == section_.end() ? nullptr : &*it;
}

void SettingsSection::Reject(const char* key, const std::string& why) const {
  engine::Log::Error(fmt::format("Service settings: \"{}.{}\" {}; its default is used", name_, key, why));
}

void SettingsSection::Read(const char* key, double& value, double min, double max) {
  const nlohmann::json* v = Find(key);
  if (!v) return;
  if (!v->is_number()) return Reject(key, "must be a number");
  const double d = v->get<double>();
  // NaN would pass both comparisons, hence the separate check. Both limits are allowed values.
  if (!std::isfinite(d) || d < min || d > max) return Reject(key, fmt::format("must be from {} to {}", min, max));
  value = d;
}

void SettingsSection::Read(const char* key, int& value, int min, int max) {
  const nlohmann::json* v = Find(key);
  if (!v) return;
  // A number written as 3.0 is parsed as floating point and is rejected here too.
  if (!v->is_number_integer()) return Reject(key, "must be a whole number");
  // Compared as a double: a huge unsigned value must not wrap into range.
  const double d = v->get<double>();
  if (d < min || d > max) return Reject(key, fmt::format("must be from {} to {}", min, max));
  value = v->get<int>();
}

void SettingsSection::Read(const char* key, bool& value) {
  const nlohmann::json* v = Find(key);
  if (!v) return;
  if (!v->is_boolean()) return Reject(key, "must be true or false");
  value = v->get<bool>();
}

void SettingsSection::Read(const char* key, std::string& value) {
  const nlohmann::json* v = Find(key);
  if (!v) return;
  if (!v->is_string()) return Reject(key, "must be a string");
  value = v->get<std::string>();
}

void SettingsSection::Read(const char* key, nlohmann::json& value) {
  if (const nlohmann::json* v = Find(key)) value = *v;
}

}  // namespace services
