#include "app/ComponentReference.h"

#include <algorithm>
#include <vector>

#include <fmt/format.h>

namespace app {
namespace {
using Json = nlohmann::json;

// A value as a scene file writes it, numbers as short as they read back:
// a float field's 0.3 stays 0.3, not its double 0.30000001192092896.
std::string Value(const Json& v) {
  if (v.is_number_float()) {
    const double d = v.get<double>();
    const auto f = static_cast<float>(d);
    return static_cast<double>(f) == d ? fmt::format("{}", f) : fmt::format("{}", d);
  }
  if (v.is_array()) {
    std::string out = "[";
    for (size_t i = 0; i < v.size(); ++i) out += (i ? ", " : "") + Value(v[i]);
    return out + "]";
  }
  if (v.is_object()) {
    std::string out = "{";
    bool first = true;
    for (auto& [key, item] : v.items()) {
      out += (first ? "" : ", ") + Json(key).dump() + ": " + Value(item);
      first = false;
    }
    return out + "}";
  }
  return v.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// A table cell: a '|' would end it.
std::string Cell(std::string text) {
  for (size_t at = text.find('|'); at != std::string::npos; at = text.find('|', at + 2)) text.insert(at, "\\");
  return text;
}

// One type: its heading, then each of base, fields and operations it has.
std::string Type(const Json& type) {
  std::string out = "\n### " + type["name"].get<std::string>() + "\n";
  if (!type["base"].is_null() && type["base"] != "Component")
    out += fmt::format("\nDerived from `{}`.\n", type["base"].get<std::string>());
  if (!type["fields"].empty()) {
    out += "\n| field | kind | default | meaning |\n| --- | --- | --- | --- |\n";
    for (const Json& f : type["fields"])
      out += fmt::format("| `{}` | {} | `{}` | {} |\n", f["name"].get<std::string>(), Cell(f["kind"].get<std::string>()),
                         Cell(Value(f["default"])), Cell(f["description"].get<std::string>()));
  }
  if (!type["operations"].empty()) {
    std::string list;
    for (const Json& op : type["operations"]) {
      std::string params;
      for (const Json& p : op["parameters"]) params += (params.empty() ? "" : ", ") + p.get<std::string>();
      list += fmt::format("{}`{}({})`", list.empty() ? "" : ", ", op["name"].get<std::string>(), params);
    }
    out += "\nOperations: " + list + ".\n";
  }
  return out;
}

}  // namespace

std::string ComponentReference(const Json& types) {
  std::vector<const Json*> sorted;
  for (const Json& t : types) sorted.push_back(&t);
  // By name, whatever order the folders registered them in; the object itself first.
  std::stable_sort(sorted.begin(), sorted.end(), [](const Json* a, const Json* b) {
    const bool objectA = (*a)["name"] == "SceneObject", objectB = (*b)["name"] == "SceneObject";
    if (objectA != objectB) return objectA;
    return (*a)["name"].get<std::string>() < (*b)["name"].get<std::string>();
  });
  std::string out;
  for (const Json* t : sorted) out += Type(*t);
  return out + "\n";
}

}  // namespace app
