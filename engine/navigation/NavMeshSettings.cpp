/*
 * Turns a scene's JSON section into navigation settings. One table pairs each key with a member
 * pointer and its limits, so a single loop can look up, check and store the values. The result
 * starts as the defaults and is overwritten key by key, so a fault is logged and costs only the
 * key it concerns.
 */
#include "engine/navigation/NavMeshSettings.h"

#include <cmath>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace engine {
namespace {

// Each key, where it goes and the values Recast can build with.
struct Key {
  const char* name;
  float NavMeshSettings::*member;
  float least;
  bool leastAllowed;
  float most;
};

constexpr Key kKeys[] = {
    {"agentRadius", &NavMeshSettings::agentRadius, 0.f, true, 10.f},
    {"agentHeight", &NavMeshSettings::agentHeight, 0.f, false, 20.f},
    {"maxClimb", &NavMeshSettings::maxClimb, 0.f, true, 10.f},
    {"maxSlope", &NavMeshSettings::maxSlope, 0.f, true, 89.f},
    {"cellSize", &NavMeshSettings::cellSize, 0.01f, true, 2.f},
    {"cellHeight", &NavMeshSettings::cellHeight, 0.005f, true, 1.f},
    {"snapDistance", &NavMeshSettings::snapDistance, 0.f, true, 100.f},
};

constexpr const char* kSection = "settings.navigation";

}  // namespace

// The cellHeight rule has to follow the loop because it needs the final cellSize: 0.2 alone gives
// 0.1. A cellHeight that is present but rejected still counts as present and stays at 0.05.
NavMeshSettings NavMeshSettings::FromSection(const nlohmann::json& section, const std::string& where) {
  NavMeshSettings s;
  if (!section.is_object()) {
    Log::Error(fmt::format("{}: {} must be an object; the defaults are used", where, kSection));
    return s;
  }
  for (auto& [name, value] : section.items()) {
    const Key* key = nullptr;
    for (const Key& k : kKeys)
      if (name == k.name) key = &k;
    if (!key) {
      Log::Error(fmt::format("{}: {}: unknown key '{}'", where, kSection, name));
      continue;
    }
    // NAN sends strings, booleans and null down the same rejection path as a number out of range.
    const float v = value.is_number() ? value.get<float>() : NAN;
    // An agentHeight of 0 fails because its lower limit is exclusive, while an agentRadius of 0
    // passes.
    const bool fits = std::isfinite(v) && (key->leastAllowed ? v >= key->least : v > key->least) && v <= key->most;
    if (!fits) {
      Log::Error(fmt::format("{}: {}.{}: {} is not a number {} {} and at most {}; it stays {}", where, kSection, name,
                             value.dump(), key->leastAllowed ? "of at least" : "above", key->least, key->most,
                             s.*key->member));
      continue;
    }
    s.*key->member = v;
  }
  // Recast's advice: voxels half as tall as they are wide.
  if (!section.contains("cellHeight")) s.cellHeight = s.cellSize / 2.f;
  return s;
}

}  // namespace engine
