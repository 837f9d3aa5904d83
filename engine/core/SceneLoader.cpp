/*
 * Turns scene and prefab JSON into object trees in two passes. The first pass creates objects and
 * components depth first, applies names, flags and transforms at once, and only queues component
 * field values. The second pass sets those fields when the whole tree exists, so a reference may
 * name an object that comes later in the file. One Builder carries the state of a load: the queue,
 * the prefabs read so far, the nesting depth and the prefabs being expanded. Load fills a new
 * scene, while Build adds one instance to an existing scene and removes the partial result on
 * failure.
 */
#include "engine/core/SceneLoader.h"

#include <map>
#include <set>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/JsonFile.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Codecs.h"
#include "engine/core/TypeRegistry.h"

namespace engine {
namespace fs = std::filesystem;
namespace {

using Json = nlohmann::json;

// Far beyond any house, well within the stack of every walk of the tree.
constexpr int kMaxObjectDepth = 48;

// The root that "@Path" references of one file start from: a prefab's own
// instance root, or the scene (null).
struct Origin {
  // Used in error messages, and its folder is where the search for prefabs begins.
  std::string file;
  SceneObject* base = nullptr;
};

// A field value waiting for the second pass. The JSON and the Origin are copies because the Origin
// that Instance passes down is a temporary, gone before ResolveFields runs.
struct PendingField {
  Component* component;
  const FieldInfo* field;
  Json value;
  Origin origin;
};

// Holds the state of a single load and is also the Resolver that field setters call back in the
// second pass.
class Builder : public Resolver {
  Scene& scene_;
  std::vector<fs::path> prefabDirs_;
  // Holds at most one entry for each pair of component and field; ApplyComponent keeps it so.
  std::vector<PendingField> pending_;
  // Files whose Instance call is still running, outermost first.
  std::vector<std::string> prefabStack_;
  // The prefab files read so far by this load: a house instances the same
  // wall and door dozens of times.
  std::map<fs::path, std::shared_ptr<Prefab>> prefabs_;
  // Origin of the field being set, null outside ResolveFields. It points into pending_, so nothing
  // may be queued while fields are resolved.
  const Origin* resolving_ = nullptr;
  SceneObject* first_ = nullptr;  // the first object built, for clean-up after an error
  int depth_ = 0;                 // objects inside one another, prefab instances included

 public:
  Builder(Scene& scene, std::vector<fs::path> prefabDirs) : scene_(scene), prefabDirs_(std::move(prefabDirs)) {}

  // Gives messages of the form "file: object path: reason". Since it never returns, callers can
  // use the checked value on the next line, and FindPrefab can end with it.
  [[noreturn]] void Fail(const Origin& o, const SceneObject* object, const std::string& reason) {
    std::string where = object ? object->path() : std::string("(scene)");
    throw SceneLoadError(fmt::format("{}: {}: {}", o.file, where, reason));
  }

  SceneObject& Create(const std::string& name, SceneObject* parent) {
    SceneObject& o = parent ? parent->CreateChild(name) : scene_.CreateObject(name);
    // Recorded before the object's content is applied, so an error inside that content still finds
    // it. In Build this is the instance root, and all later objects hang below it.
    if (!first_) first_ = &o;
    return o;
  }

  SceneObject* first() const { return first_; }

  // One object entry: a plain object, or a prefab instance with overrides.
  SceneObject& BuildObject(const Json& j, SceneObject* parent, const Origin& origin) {
    // The entry has no object yet, so errors here name the parent.
    if (!j.is_object()) Fail(origin, parent, "an object entry must be a JSON object");
    if (j.contains("prefab")) {
      const Json& name = j["prefab"];
      if (!name.is_string()) Fail(origin, parent, "\"prefab\" must be a prefab name");
      std::shared_ptr<Prefab> prefab = FindPrefab(name.get<std::string>(), origin, parent);
      SceneObject& root = Instance(*prefab, parent);
      // The prefab's own values are in place by now and the entry goes on top. It keeps its own
      // origin, so "@Path" in an override starts from the file that holds the entry, not from the
      // prefab's root.
      Apply(j, root, origin, /*overriding=*/true);
      return root;
    }
    // Only a plain object must bring a name; a prefab instance starts with the prefab's.
    if (!j.contains("name") || !j["name"].is_string()) Fail(origin, parent, "an object needs a \"name\"");
    SceneObject& object = Create(j["name"].get<std::string>(), parent);
    Apply(j, object, origin, /*overriding=*/false);
    return object;
  }

  SceneObject& Instance(const Prefab& prefab, SceneObject* parent) {
    const std::string file = prefab.file().string();
    // If A holds B and B holds A, the stack is [A, B] when A comes up again, and the load stops
    // instead of recursing. Two instances of A side by side are fine, as the first is popped
    // before the second starts.
    if (std::find(prefabStack_.begin(), prefabStack_.end(), file) != prefabStack_.end())
      Fail({file, nullptr}, parent, "a prefab contains itself");
    prefabStack_.push_back(file);
    const Json& j = prefab.object();
    if (!j.is_object() || !j.contains("name") || !j["name"].is_string())
      Fail({file, nullptr}, parent, "a prefab's object needs a \"name\"");
    SceneObject& root = Create(j["name"].get<std::string>(), parent);
    // With the new root as base, references inside the prefab stay within this instance, however
    // many copies the scene has.
    Apply(j, root, Origin{file, &root}, /*overriding=*/false);
    prefabStack_.pop_back();
    return root;
  }

  std::shared_ptr<Prefab> FindPrefab(const std::string& name, const Origin& origin, SceneObject* parent) {
    // A subfolder such as "doors/Front" is allowed. A leading slash is not, because joining an
    // absolute path with operator/ would discard the search folder.
    if (name.empty() || name.find("..") != std::string::npos || name.front() == '/')
      Fail(origin, parent, fmt::format("'{}' is not a prefab name", name));
    std::vector<fs::path> dirs;
    // For a prefab nested in "scenes/prefabs/House.json", the name "Door" is tried as
    // "scenes/prefabs/prefabs/Door.json", then as "scenes/prefabs/Door.json", then in prefabDirs_.
    dirs.push_back(fs::path(origin.file).parent_path() / "prefabs");
    dirs.push_back(fs::path(origin.file).parent_path());
    dirs.insert(dirs.end(), prefabDirs_.begin(), prefabDirs_.end());
    for (const fs::path& dir : dirs) {
      fs::path file = dir / (name + ".json");
      std::error_code ec;
      // The cache is asked per candidate path, so the folder order still decides which of two
      // files with the same name wins.
      if (auto read = prefabs_.find(file); read != prefabs_.end()) return read->second;
      if (!fs::is_regular_file(file, ec)) continue;
      try {
        Json doc = ResourceCache::ReadJson(file);
        // A file that exists but is no prefab ends the search with an error; later folders are not
        // tried.
        if (!doc.is_object() || StringOr(doc, "kind", "", file.string()) != "prefab" || !doc.contains("object"))
          Fail(origin, parent, fmt::format("{} is not a prefab file", file.string()));
        return prefabs_[file] = std::make_shared<Prefab>(std::move(doc["object"]), file);
      } catch (const SceneLoadError&) {
        // Errors from Fail already carry the file and object path; the handler below would wrap
        // them a second time.
        throw;
      } catch (const std::exception& e) {
        Fail(origin, parent, e.what());
      }
    }
    Fail(origin, parent, fmt::format("no prefab named '{}'", name));
  }

  void Apply(const Json& j, SceneObject& object, const Origin& origin, bool overriding) {
    // A top-level object arrives with depth_ 0 and the 48th level with 47; the 49th arrives with
    // 48 and is refused.
    if (depth_ >= kMaxObjectDepth)
      Fail(origin, &object, fmt::format("objects are nested deeper than {} levels", kMaxObjectDepth));
    ++depth_;
    // Takes the level back on return and on exceptions alike.
    struct Leave {
      int& depth;
      ~Leave() { --depth; }
    } leave{depth_};
    // "prefab" is listed because BuildObject passes the whole instance entry here, though the key
    // itself is handled there.
    static const std::set<std::string> keys = {"name",      "tag",        "layer",    "active",
                                               "transform", "components", "children", "prefab"};
    for (auto& [key, value] : j.items()) {
      if (!keys.count(key)) Fail(origin, &object, fmt::format("unknown key '{}'", key));
    }
    // A LoadError from a setter or decoder does not name the file or object, so it is caught and
    // passed to Fail. The SceneLoadError that Fail throws is not a LoadError and goes straight
    // through.
    try {
      if (j.contains("name")) {
        if (!j["name"].is_string()) Fail(origin, &object, "\"name\" must be a string");
        // Set first, so errors found further on show the new name in their path.
        object.SetName(j["name"].get<std::string>());
      }
      if (j.contains("tag")) {
        if (!j["tag"].is_string()) Fail(origin, &object, "\"tag\" must be a string");
        object.SetTag(j["tag"].get<std::string>());
      }
      if (j.contains("layer")) object.SetLayer(LayerFromJson(j["layer"]));
      if (j.contains("active")) {
        if (!j["active"].is_boolean()) Fail(origin, &object, "\"active\" must be true or false");
        object.SetActive(j["active"].get<bool>());
      }
      if (j.contains("transform")) ApplyTransform(j["transform"], object, origin);
    } catch (const LoadError& e) {
      Fail(origin, &object, e.what());
    }
    if (j.contains("components")) {
      const Json& list = j["components"];
      if (!list.is_array()) Fail(origin, &object, "\"components\" must be a list");
      for (const Json& c : list) ApplyComponent(c, object, origin, overriding);
    }
    if (j.contains("children")) {
      const Json& list = j["children"];
      if (!list.is_array()) Fail(origin, &object, "\"children\" must be a list");
      // Children already paired with an entry of this list. If the prefab has one "Window" and the
      // override lists three, the first entry changes it and the other two each create a new one,
      // since created children are added here too.
      std::set<SceneObject*> matched;
      for (const Json& c : list) {
        SceneObject* existing = nullptr;
        // An entry with "prefab" adds a new instance even when a child of that name exists.
        if (overriding && c.is_object() && c.contains("name") && c["name"].is_string() && !c.contains("prefab")) {
          for (SceneObject* child : object.children()) {
            if (child->name() == c["name"].get<std::string>() && !matched.count(child)) {
              existing = child;
              break;
            }
          }
        }
        if (existing) {
          matched.insert(existing);
          Apply(c, *existing, origin, /*overriding=*/true);
        } else {
          matched.insert(&BuildObject(c, &object, origin));
        }
      }
    }
  }

  // Touches only the keys present, so an override with just "position" keeps the prefab's rotation
  // and scale.
  void ApplyTransform(const Json& t, SceneObject& object, const Origin& origin) {
    if (!t.is_object()) Fail(origin, &object, "\"transform\" must be an object");
    // Transforms are applied in the first pass, when the target of a reference may not exist yet,
    // so references are refused.
    NoRefs none;
    for (auto& [key, value] : t.items()) {
      try {
        if (key == "position") {
          object.transform().SetLocalPosition(Decode<Vec3>(value, none));
        } else if (key == "rotation") {
          object.transform().SetLocalEulerAngles(Decode<Vec3>(value, none));
        } else if (key == "scale") {
          object.transform().SetLocalScale(Decode<Vec3>(value, none));
        } else {
          Fail(origin, &object, fmt::format("transform has no key '{}'", key));
        }
      } catch (const LoadError& e) {
        Fail(origin, &object, fmt::format("transform.{}: {}", key, e.what()));
      }
    }
  }

  void ApplyComponent(const Json& c, SceneObject& object, const Origin& origin, bool overriding) {
    if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
      Fail(origin, &object, "a component needs a \"type\"");
    const std::string typeName = c["type"].get<std::string>();
    const TypeInfo* type = TypeRegistry::Find(typeName);
    if (!type) Fail(origin, &object, fmt::format("unknown component type '{}'", typeName));
    Component* component = nullptr;
    // An override goes to the first component of exactly this type; a derived type does not match.
    // Without a match, or outside an override, a new component is added, so a plain object may
    // list the same type twice.
    if (overriding) {
      for (Component* existing : object.components())
        if (existing->type() == type) {
          component = existing;
          break;
        }
    }
    if (!component) {
      // Checked only when a component must be created; an existing one can still be overridden.
      if (!type->create) Fail(origin, &object, fmt::format("{} cannot be placed in a scene", typeName));
      component = &object.AddComponent(*type);
    }
    for (auto& [key, value] : c.items()) {
      if (key == "type") continue;
      if (key == "enabled") {
        if (!value.is_boolean()) Fail(origin, &object, fmt::format("{}.enabled must be true or false", typeName));
        // Applied at once rather than queued, since a boolean needs no references.
        component->SetEnabled(value.get<bool>());
        continue;
      }
      const FieldInfo* field = type->FindField(key);
      if (!field) Fail(origin, &object, fmt::format("{} has no field '{}'", typeName, key));
      // Later values for the same field (an override) replace earlier ones.
      std::erase_if(pending_, [&](const PendingField& p) { return p.component == component && p.field == field; });
      // If a prefab gives a field 2 and the instance gives it 5, only the 5 is left, along with
      // the override's origin, and the field is set once.
      pending_.push_back({component, field, value, origin});
    }
  }

  // Second pass: every object exists, so references can be resolved.
  void ResolveFields() {
    for (PendingField& p : pending_) {
      // Must be set before Set, which may call Object below to look up a path.
      resolving_ = &p.origin;
      try {
        p.field->Set(*p.component, p.value, *this);
      } catch (const LoadError& e) {
        Fail(p.origin, &p.component->object(),
             fmt::format("{}.{}: {}", p.component->typeName(), p.field->name, e.what()));
      } catch (const MissingReference& e) {
        Fail(p.origin, &p.component->object(),
             fmt::format("{}.{}: {}", p.component->typeName(), p.field->name, e.what()));
      } catch (const nlohmann::json::exception& e) {
        Fail(p.origin, &p.component->object(),
             fmt::format("{}.{}: {}", p.component->typeName(), p.field->name, e.what()));
      }
    }
    resolving_ = nullptr;
    pending_.clear();
  }

  // In a prefab, paths start below the instance root: "Handle" is a child of the root, and the
  // empty path is the root itself. With no base the whole scene is searched.
  SceneObject& Object(std::string_view path) override {
    SceneObject* base = resolving_ ? resolving_->base : nullptr;
    SceneObject* found = nullptr;
    if (base) {
      found = path.empty() ? base : detail::FindByPath(base->children(), path);
    } else {
      found = scene_.Find(path);
    }
    if (!found) throw LoadError(fmt::format("no object at '@{}'", path));
    return *found;
  }

  std::shared_ptr<Resource> Asset(std::string_view path) override {
    ResourceCache& resources = Engine::Current().resources();
    std::shared_ptr<Resource> r = resources.Load(path);
    if (!r) {
      // Asked after the failed Load, to tell a broken resource from one that does not exist.
      const std::string failure = resources.Failure(path);
      if (!failure.empty()) throw LoadError(fmt::format("resource '{}' is broken: {}", path, failure));
      throw LoadError(fmt::format("no resource '{}'", path));
    }
    return r;
  }

  // Resolver for values that may not contain references: both lookups throw.
  struct NoRefs : Resolver {
    SceneObject& Object(std::string_view p) override { throw LoadError(fmt::format("no reference '@{}' here", p)); }
    std::shared_ptr<Resource> Asset(std::string_view p) override {
      throw LoadError(fmt::format("no resource '{}' here", p));
    }
  };
};

}  // namespace

std::unique_ptr<Scene> SceneLoader::Load(const fs::path& file, const std::vector<fs::path>& prefabDirs) {
  Json doc;
  try {
    doc = ResourceCache::ReadJson(file);
  } catch (const std::exception& e) {
    // Rethrown as SceneLoadError, the one type that SceneManager::LoadNow catches.
    throw SceneLoadError(e.what());
  }
  const Origin origin{file.string(), nullptr};
  if (!doc.is_object()) throw SceneLoadError(file.string() + ": a scene file holds a JSON object");
  for (auto& [key, value] : doc.items()) {
    if (key != "name" && key != "settings" && key != "objects")
      throw SceneLoadError(fmt::format("{}: unknown key '{}'", file.string(), key));
  }
  std::string name;
  try {
    // Without a "name" the file's stem is used: "scenes/House.json" gives "House".
    name = StringOr(doc, "name", file.stem().string(), file.string());
  } catch (const std::runtime_error& e) {
    throw SceneLoadError(e.what());
  }
  auto scene = std::make_unique<Scene>(name, file);
  if (doc.contains("settings")) {
    if (!doc["settings"].is_object()) throw SceneLoadError(file.string() + ": \"settings\" must be an object");
    scene->settings_ = doc["settings"];
  }
  Builder builder(*scene, prefabDirs);
  if (doc.contains("objects")) {
    if (!doc["objects"].is_array()) throw SceneLoadError(file.string() + ": \"objects\" must be a list");
    for (const Json& o : doc["objects"]) builder.BuildObject(o, nullptr, origin);
  }
  // Must come after the loop over all objects, as a field of the first may refer to the last. If
  // anything throws, the unique_ptr drops the half-built scene, so no clean-up is needed as in
  // Build.
  builder.ResolveFields();
  return scene;
}

SceneObject& SceneLoader::Build(const Prefab& prefab, Scene& scene, SceneObject* parent,
                                const std::vector<fs::path>& prefabDirs) {
  // Declared outside the try block, so it is still in force while the catch block destroys a
  // partial instance.
  Lifecycle::Hold hold;
  Builder builder(scene, prefabDirs);
  try {
    SceneObject& root = builder.Instance(prefab, parent);
    builder.ResolveFields();
    return root;
  } catch (...) {
    // Null if the failure came before the root was created. Otherwise destroying the root covers
    // everything built below it.
    if (SceneObject* partial = builder.first()) Destroy(*partial);
    throw;
  }
}

}  // namespace engine
