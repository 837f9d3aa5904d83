#pragma once
// Quality levels: a named list from the project settings
// (scenes/settings/project.json, "quality"), chosen by index. Each level
// carries what drawing it costs:
//   "quality": {
//     "default": 2,                      // the level the engine starts at;
//                                        // absent: the last
//     "levels": [
//       {"name": "Low", "shadowMapResolution": 512, "renderScale": 0.75,
//        "particleBudget": 64, "postProcessing": false,
//        "trilinearFiltering": false},
//       ...                              // at least four levels
//     ]
//   }
// shadowMapResolution: texels per side, 0 for no shadows; renderScale: the
// fraction of the screen's size drawn into (0.25..2); particleBudget: live
// particles per emitter; postProcessing: the full-screen post pass;
// trilinearFiltering (default true): surfaces blend two mipmap levels;
// false reads the nearer level only, which shows a seam where the level
// changes across a floor but spares a software rasteriser about a tenth of
// its shading at the lowest levels.
// A broken section is logged and the built-in four levels are used.
//
// Shadow maps, render scale, the post pass and the texture filtering change
// the renderer's buffers and textures: SetLevel applies them at once when
// asked to, otherwise at the next scene load. The particle budget always
// follows at once.
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

struct QualityLevel {
  std::string name;
  int shadowMapResolution = 1024;
  float renderScale = 1.f;
  int particleBudget = 256;
  bool postProcessing = true;
  bool trilinearFiltering = true;

  friend bool operator==(const QualityLevel&, const QualityLevel&) = default;
};

class QualitySettings {
 public:
  static const std::vector<QualityLevel>& levels();
  static std::vector<std::string> names();
  static int level();
  static const QualityLevel& current();
  // An index outside levels() is logged and changes nothing; returns whether
  // the level was set.
  static bool SetLevel(int index, bool applyExpensiveChanges = true);

  // 0: no wait for the display (the target frame rate governs); 1..4: present
  // on every n-th vertical blank. Other values are logged and ignored.
  static int vSyncCount();
  static void SetVSyncCount(int count);

  // The levels of a "quality" section; throws std::runtime_error naming the
  // fault. `defaultLevel` receives its "default".
  static std::vector<QualityLevel> ParseLevels(const nlohmann::json& section, int& defaultLevel);
  // Used when the project settings have no usable section.
  static std::vector<QualityLevel> BuiltInLevels();
  static constexpr int kBuiltInDefault = 2;
  static constexpr int kMinimumLevels = 4;
};

}  // namespace engine
