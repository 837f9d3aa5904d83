/*
 * Decodes a scene's "render" section into a RenderSettingsState and forwards run-time access to
 * the settings held by the current RenderSystem. FromSection starts from the defaults and
 * overwrites them key by key through Read, so a faulty value costs only its own key. Fog is the
 * exception: its values are gathered apart and taken over together, once they have passed a joint
 * check.
 */
#include "engine/render/RenderSettings.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Codecs.h"
#include "engine/core/TypeBuilder.h"
#include "engine/render/RenderSystem.h"

namespace engine {
namespace {

// Decode needs a Resolver, but these settings are plain values. A value that asks for an object or
// asset raises LoadError, which Read catches and logs like any other decoding fault.
struct NoReferences : Resolver {
  SceneObject& Object(std::string_view path) override {
    throw LoadError(fmt::format("render settings cannot refer to '@{}'", path));
  }
  std::shared_ptr<Resource> Asset(std::string_view path) override {
    throw LoadError(fmt::format("render settings cannot refer to '{}'", path));
  }
};

// One key of a section: decoded into `out`, or logged and skipped.
// `label` names the section in messages ("settings.render.fog").
template <class T>
void Read(const nlohmann::json& section, const char* key, T& out, const std::string& where, const char* label) {
  if (!section.contains(key)) return;
  NoReferences none;
  try {
    // Decode finishes before the assignment, so on a LoadError `out` keeps the value it came with.
    out = Decode<T>(section[key], none);
  } catch (const LoadError& e) {
    Log::Error(fmt::format("{}: {}.{}: {}", where, label, key, e.what()));
  }
}

// Only logs the keys; the section is still used and the unknown ones have no effect.
void RejectUnknown(const nlohmann::json& section, std::initializer_list<const char*> keys, const std::string& where,
                   const char* label) {
  for (auto& [key, value] : section.items()) {
    bool known = false;
    for (const char* k : keys) known = known || key == k;
    if (!known) Log::Error(fmt::format("{}: {}: unknown key '{}'", where, label, key));
  }
}

constexpr const char* kRender = "settings.render";
constexpr const char* kFog = "settings.render.fog";

}  // namespace

Color RenderSettings::ambientLight() { return RenderSystem::Current().settings().ambientLight; }
void RenderSettings::SetAmbientLight(const Color& color) { RenderSystem::Current().SetAmbientLight(color); }
// Refers to the live settings, so the result changes with a later SetFog or scene load; copy it to
// keep a value.
const Fog& RenderSettings::fog() { return RenderSystem::Current().settings().fog; }
void RenderSettings::SetFog(const Fog& fog) { RenderSystem::Current().SetFog(fog); }

RenderSettingsState RenderSettings::FromSection(const nlohmann::json& section, const std::string& where) {
  RenderSettingsState s;
  if (!section.is_object()) {
    Log::Error(fmt::format("{}: settings.render must be an object; the defaults are used", where));
    return s;
  }
  RejectUnknown(section, {"ambientLight", "fog"}, where, kRender);
  Read(section, "ambientLight", s.ambientLight, where, kRender);
  if (!section.contains("fog")) return s;
  const nlohmann::json& fog = section["fog"];
  if (!fog.is_object()) {
    Log::Error(fmt::format("{}: settings.render.fog must be an object; there is no fog", where));
    return s;
  }
  RejectUnknown(fog, {"enabled", "mode", "color", "density", "start", "end"}, where, kFog);
  // Kept apart from `s` so that a refused fog leaves the default there, which is disabled.
  Fog f;
  f.enabled = true;  // a fog section means fog unless it says otherwise
  Read(fog, "enabled", f.enabled, where, kFog);
  Read(fog, "mode", f.mode, where, kFog);
  Read(fog, "color", f.color, where, kFog);
  Read(fog, "density", f.density, where, kFog);
  Read(fog, "start", f.start, where, kFog);
  Read(fog, "end", f.end, where, kFog);
  // Tested whatever the mode, and after defaults have filled the gaps: "start": 400 alone meets
  // the default end of 300 and is refused, even for exponential fog. An end equal to the start
  // passes.
  if (f.density < 0.f || f.end < f.start) {
    Log::Error(fmt::format("{}: settings.render.fog: density {} from {} to {} m is not drawable; there is no fog",
                           where, f.density, f.start, f.end));
    return s;
  }
  s.fog = f;
  return s;
}

}  // namespace engine
