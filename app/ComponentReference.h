#pragma once
// The component reference at the end of scenes/README.md: every registered
// type with its fields and operations, laid out as Markdown from the QA
// console's `types` answer. `hushaby --component-reference` prints it;
// scripts/component-reference puts it into the README, and a test fails when
// the committed text differs from what the code registers.
#include <string>

#include <nlohmann/json.hpp>

namespace app {

// `types`: the array the console's `types` answers with.
std::string ComponentReference(const nlohmann::json& types);

}  // namespace app
