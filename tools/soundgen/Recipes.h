#pragma once
// How each of the game's sound clips is made. The build asks for clips by
// name (tools/CMakeLists.txt lists them); each recipe returns its samples,
// already at the level the clip should play at.
#include <string_view>
#include <vector>

#include "tools/soundgen/Synth.h"

namespace soundgen {

struct Recipe {
  const char* name;
  Buffer (*make)();
};

const std::vector<Recipe>& Recipes();
const Recipe* FindRecipe(std::string_view name);

}  // namespace soundgen
