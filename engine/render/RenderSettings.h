#pragma once
// Scene-wide lighting: the ambient light colour and fog. Each scene file sets
// its own in "settings": {"render": {...}}, applied when the scene loads
// (a scene without the section gets the defaults):
//   "render": {
//     "ambientLight": "#1A1A24",
//     "fog": {"enabled": true, "mode": "Exponential", "color": [0, 0, 0],
//             "density": 0.05, "start": 0, "end": 30}
//   }
// A "fog" section turns fog on unless it says "enabled": false. Game code may
// change both at run time (the ambient light pulses).
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/math/Math.h"

namespace engine {

enum class FogMode { Linear, Exponential, ExponentialSquared };

struct Fog {
  bool enabled = false;
  FogMode mode = FogMode::ExponentialSquared;
  Color color{0.5f, 0.5f, 0.5f, 1.f};
  float density = 0.01f;  // exponential modes
  float start = 0.f;      // linear mode, metres from the camera
  float end = 300.f;

  friend bool operator==(const Fog&, const Fog&) = default;
};

struct RenderSettingsState {
  Color ambientLight{0.2f, 0.2f, 0.2f, 1.f};
  Fog fog;

  friend bool operator==(const RenderSettingsState&, const RenderSettingsState&) = default;
};

class RenderSettings {
 public:
  static Color ambientLight();
  static void SetAmbientLight(const Color& color);
  static const Fog& fog();
  // Negative densities and an end before the start are logged and ignored.
  static void SetFog(const Fog& fog);

  // A scene's "render" section over the defaults. Faulty keys are logged
  // (naming `where`) and skipped; the rest applies.
  static RenderSettingsState FromSection(const nlohmann::json& section, const std::string& where);
};

}  // namespace engine
