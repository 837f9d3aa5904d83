#pragma once
// What the QA console's `types` and the component reference in
// scenes/README.md show of a registered type: its name, base, fields (name,
// kind, default, description) and operations (name, parameter kinds).
#include <nlohmann/json_fwd.hpp>

namespace engine {

struct TypeInfo;

// A field's default is its value on a fresh instance (for an abstract type,
// of the first registered type derived from it); null when there is none.
nlohmann::json DescribeType(const TypeInfo& type);

}  // namespace engine
