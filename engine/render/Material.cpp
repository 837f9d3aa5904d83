/*
 * Builds materials from JSON documents for the resource cache, and holds the one default material.
 * Registration gives the cache the loader, which decodes key by key and stops at the first key it
 * cannot accept.
 */
#include "engine/render/Material.h"

#include <stdexcept>

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/core/Codecs.h"
#include "engine/core/TypeRegistry.h"

namespace engine {
namespace {
namespace fs = std::filesystem;

// Decode needs a resolver; this one turns any reference to an object or asset into a load error.
struct NoReferences : Resolver {
  SceneObject& Object(std::string_view path) override {
    throw LoadError(fmt::format("a material cannot refer to '@{}'", path));
  }
  std::shared_ptr<Resource> Asset(std::string_view path) override {
    throw LoadError(fmt::format("a material cannot refer to '{}'", path));
  }
};

// Keys left out keep the defaults of Material.
std::shared_ptr<Resource> LoadMaterial(const fs::path& file, const nlohmann::json* doc) {
  auto material = std::make_shared<Material>();
  NoReferences none;
  for (auto& [key, value] : doc->items()) {
    try {
      if (key == "kind") continue;
      if (key == "color") {
        material->color = Decode<Color>(value, none);
      } else if (key == "emission") {
        material->emission = Decode<Color>(value, none);
      } else if (key == "texture") {
        material->texture = Decode<std::string>(value, none);
        // Checked now so that a misspelt texture fails where it is written.
        if (!Engine::Current().resources().Locate(material->texture))
          throw LoadError(fmt::format("no resource '{}'", material->texture));
      } else if (key == "blend") {
        material->blend = Decode<bool>(value, none);
      } else {
        // Unknown keys are errors, so a misspelt one cannot be silently ignored.
        throw LoadError("unknown key");
      }
    } catch (const LoadError& e) {
      // Adds the file and key to the message, which the inner error lacks.
      throw std::runtime_error(fmt::format("{}: \"{}\": {}", file.string(), key, e.what()));
    }
  }
  return material;
}

}  // namespace

std::shared_ptr<const Material> Material::Default() {
  // Created on first call and shared from then on; const because all its users see the same
  // object.
  static const auto material = std::make_shared<const Material>();
  return material;
}

void RegisterMaterialResources() {
  ResourceCache::RegisterKind("material", LoadMaterial);
}

}  // namespace engine
