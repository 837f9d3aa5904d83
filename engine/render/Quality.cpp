/*
 * Checks a JSON "quality" section and turns it into a list of levels, and passes run-time queries
 * and changes on to the current RenderSystem, which owns the list and the chosen index.
 * ParseLevels tests the section's shape and hands each entry to ParseLevel; the first fault
 * throws, so a caller gets a complete list or none. Nothing is stored here, so the forwarding
 * calls throw when there is no render system.
 */
#include "engine/render/Quality.h"

#include <stdexcept>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/render/RenderSystem.h"

namespace engine {
namespace {
using Json = nlohmann::json;

[[noreturn]] void Fault(const std::string& where, const std::string& what) {
  throw std::runtime_error(fmt::format("{}: {}", where, what));
}

// Both bounds are allowed. The range is tested as long long before narrowing, so 3000000000 is
// refused instead of wrapping into an int. 512.0 is refused too, as JSON holds it as a float.
int WholeIn(const Json& v, int lo, int hi, const std::string& where) {
  if (!v.is_number_integer() || v.get<long long>() < lo || v.get<long long>() > hi)
    Fault(where, fmt::format("expected a whole number in {}..{}, found {}", lo, hi, v.dump()));
  return v.get<int>();
}

// Keys left out keep the defaults of QualityLevel, so a level with only a name is valid.
QualityLevel ParseLevel(const Json& j, const std::string& where) {
  if (!j.is_object()) Fault(where, "a level is an object");
  QualityLevel level;
  // Tested before the loop, which can then read the name without checking its type again.
  if (!j.contains("name") || !j["name"].is_string() || j["name"].get<std::string>().empty())
    Fault(where, "a level needs a \"name\"");
  for (auto& [key, v] : j.items()) {
    // Gives messages a path such as "levels[1].renderScale".
    const std::string at = where + "." + key;
    if (key == "name") {
      level.name = v.get<std::string>();
    } else if (key == "shadowMapResolution") {
      level.shadowMapResolution = WholeIn(v, 0, 8192, at);
    } else if (key == "renderScale") {
      if (!v.is_number() || v.get<float>() < 0.25f || v.get<float>() > 2.f)
        Fault(at, fmt::format("expected a number in 0.25..2, found {}", v.dump()));
      level.renderScale = v.get<float>();
    } else if (key == "particleBudget") {
      level.particleBudget = WholeIn(v, 0, 1 << 20, at);
    } else if (key == "postProcessing") {
      if (!v.is_boolean()) Fault(at, "expected true or false");
      level.postProcessing = v.get<bool>();
    } else if (key == "trilinearFiltering") {
      if (!v.is_boolean()) Fault(at, "expected true or false");
      level.trilinearFiltering = v.get<bool>();
    } else {
      // A misspelt key fails the whole section instead of quietly leaving a default in place.
      Fault(where, fmt::format("unknown key '{}'", key));
    }
  }
  return level;
}

}  // namespace

std::vector<QualityLevel> QualitySettings::ParseLevels(const Json& section, int& defaultLevel) {
  if (!section.is_object()) Fault("quality", "expected an object");
  for (auto& [key, v] : section.items())
    if (key != "levels" && key != "default") Fault("quality", fmt::format("unknown key '{}'", key));
  if (!section.contains("levels") || !section["levels"].is_array()) Fault("quality", "needs a list \"levels\"");
  const Json& list = section["levels"];
  if (list.size() < kMinimumLevels)
    Fault("levels", fmt::format("{} levels given, at least {} are needed", list.size(), kMinimumLevels));
  std::vector<QualityLevel> levels;
  for (size_t i = 0; i < list.size(); ++i) levels.push_back(ParseLevel(list[i], fmt::format("levels[{}]", i)));
  // With four levels the default may be 0..3, and is 3 when absent. It is written only after the
  // whole list has parsed, so a throw leaves the caller's variable untouched.
  defaultLevel = section.contains("default")
                     ? WholeIn(section["default"], 0, static_cast<int>(levels.size()) - 1, "default")
                     : static_cast<int>(levels.size()) - 1;
  return levels;
}

std::vector<QualityLevel> QualitySettings::BuiltInLevels() {
  // Values follow the field order of QualityLevel. kBuiltInDefault is an index into this list, so
  // 2 means "Medium"; adding or moving an entry shifts that.
  return {{"Very Low", 0, 0.5f, 32, false, false},
          {"Low", 512, 0.75f, 64, false, false},
          {"Medium", 1024, 1.f, 128, true, true},
          {"High", 2048, 1.f, 256, true, true}};
}

const std::vector<QualityLevel>& QualitySettings::levels() { return RenderSystem::Current().qualityLevels(); }

std::vector<std::string> QualitySettings::names() {
  std::vector<std::string> out;
  for (const QualityLevel& l : levels()) out.push_back(l.name);
  return out;
}

int QualitySettings::level() { return RenderSystem::Current().qualityLevel(); }
// The chosen level, even while its expensive settings still wait to be applied.
const QualityLevel& QualitySettings::current() { return RenderSystem::Current().quality(); }

bool QualitySettings::SetLevel(int index, bool applyExpensiveChanges) {
  return RenderSystem::Current().SetQualityLevel(index, applyExpensiveChanges);
}

int QualitySettings::vSyncCount() { return RenderSystem::Current().vSyncCount(); }
void QualitySettings::SetVSyncCount(int count) { RenderSystem::Current().SetVSyncCount(count); }

}  // namespace engine
