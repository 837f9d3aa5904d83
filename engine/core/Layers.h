#pragma once
// The project's layer table (scenes/settings/project.json, "layers") and
// layer masks. An object's colliders are on the object's layer; the physics
// queries take a mask.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace engine {

struct LayerMask {
  std::uint32_t bits = 0;

  bool Contains(int layer) const { return layer >= 0 && layer < 32 && (bits >> layer) & 1u; }
  static LayerMask Everything() { return {0xFFFFFFFFu}; }
  // Unknown names are logged and left out.
  static LayerMask FromNames(std::initializer_list<std::string_view> names);
  friend bool operator==(const LayerMask&, const LayerMask&) = default;
};

class Layers {
 public:
  static constexpr int kCount = 32;
  // -1 when no layer has that name.
  static int NameToLayer(std::string_view name);
  // Empty for an unnamed layer.
  static std::string LayerToName(int layer);
  // Back to the built-in table: 0 "Default" only.
  static void Reset();
  // {"3": "Baby", "6": "Interactable"}: names by layer number.
  static void Load(const nlohmann::json& table);
  static void SetName(int layer, std::string name);
};

}  // namespace engine
