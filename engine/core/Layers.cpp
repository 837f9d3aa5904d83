/*
 * Keeps one process-wide table of 32 layer names and turns names into numbers and bit masks. The
 * index in the table is the layer number, and an empty string marks an unnamed layer. Loading
 * replaces the whole table, while masks made earlier keep their bits.
 */
#include "engine/core/Layers.h"

#include <array>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace engine {
namespace {
std::array<std::string, Layers::kCount>& Table() {
  static std::array<std::string, Layers::kCount> table = [] {
    std::array<std::string, Layers::kCount> t;
    t[0] = "Default";
    return t;
  }();
  return table;
}
}  // namespace

LayerMask LayerMask::FromNames(std::initializer_list<std::string_view> names) {
  LayerMask mask;
  for (auto name : names) {
    int layer = Layers::NameToLayer(name);
    if (layer < 0) {
      Log::Error(fmt::format("No layer is named '{}'", name));
      continue;
    }
    // Names on layers 0 and 3 give binary 1001, which is 9; a repeated name changes nothing.
    mask.bits |= 1u << layer;
  }
  return mask;
}

int Layers::NameToLayer(std::string_view name) {
  const auto& t = Table();
  // The lowest number wins when two layers share a name.
  for (int i = 0; i < kCount; ++i)
    if (!t[i].empty() && t[i] == name) return i;
  return -1;
}

std::string Layers::LayerToName(int layer) {
  if (layer < 0 || layer >= kCount) return {};
  return Table()[layer];
}

void Layers::Reset() {
  auto& t = Table();
  t.fill({});
  t[0] = "Default";
}

void Layers::Load(const nlohmann::json& table) {
  Reset();
  for (auto& [key, value] : table.items()) {
    int layer = -1;
    try {
      // Throws for text that is no number; `layer` then stays -1 and the range check reports the
      // key.
      layer = std::stoi(key);
    } catch (...) {
    }
    if (layer < 0 || layer >= kCount || !value.is_string()) {
      Log::Error(fmt::format("Layer table: '{}' is not a layer number with a name", key));
      continue;
    }
    Table()[layer] = value.get<std::string>();
  }
}

void Layers::SetName(int layer, std::string name) {
  if (layer >= 0 && layer < kCount) Table()[layer] = std::move(name);
}

}  // namespace engine
