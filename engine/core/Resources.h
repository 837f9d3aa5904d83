#pragma once
// Packaged resources: files under the resource roots (scenes/resources),
// asked for by path without extension ("material/path_mat") or, when the
// path has no folder, by a name that is unique in the tree ("NoVideo").
// JSON resources say what they are with "kind" ("prefab", "material", ...);
// other files are known by extension (.wav, .png, ...). Each engine folder
// registers the kinds it owns. Loading by type yields null for a resource of
// another type, never a crash; loaded resources are kept and shared.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class Resource {
  std::string path_;

 public:
  virtual ~Resource();
  // The path it was loaded by, for messages and the console.
  const std::string& path() const { return path_; }
  void SetPath(std::string path) { path_ = std::move(path); }
};

// An object template: a scene object with components and children, as in a
// scene file. Scene files instance them with overrides; code instantiates
// them with SceneManager::Instantiate.
class Prefab : public Resource {
  std::unique_ptr<const nlohmann::json> object_;  // held apart, so this header needs no JSON library
  std::filesystem::path file_;

 public:
  Prefab(nlohmann::json object, std::filesystem::path file);
  ~Prefab() override;
  const nlohmann::json& object() const { return *object_; }
  const std::filesystem::path& file() const { return file_; }
};

class ResourceCache {
 public:
  // Builds a resource from its file; `document` is the parsed JSON for JSON
  // resources, null otherwise. Throws on a broken file.
  using Loader = std::function<std::shared_ptr<Resource>(const std::filesystem::path& file,
                                                         const nlohmann::json* document)>;

 private:
  std::vector<std::filesystem::path> roots_;
  std::map<std::string, std::shared_ptr<Resource>, std::less<>> cache_;
  std::map<std::string, std::string, std::less<>> failures_;  // why the last load of a path failed

 public:
  explicit ResourceCache(std::vector<std::filesystem::path> roots);

  const std::vector<std::filesystem::path>& roots() const { return roots_; }
  void AddRoot(std::filesystem::path root);

  // Null when there is no such resource; a broken file is logged as an error
  // once, and yields null from then on until Clear.
  std::shared_ptr<Resource> Load(std::string_view path);
  template <class T>
  std::shared_ptr<T> Load(std::string_view path) {
    return std::dynamic_pointer_cast<T>(Load(path));
  }
  std::optional<std::filesystem::path> Locate(std::string_view path) const;
  // Why `path` could not be loaded last time it was asked for: the file and
  // the fault; empty when it loaded or there was no such file.
  std::string Failure(std::string_view path) const;
  void Clear() {
    cache_.clear();
    failures_.clear();
  }

  static bool RegisterKind(std::string kind, Loader loader);
  static bool RegisterExtension(std::string extension, Loader loader);
  // Reads a JSON file with comments, within the limits of JsonFile.h; throws
  // std::runtime_error naming the file.
  static nlohmann::json ReadJson(const std::filesystem::path& file);
  // The bytes of a resource file (a picture, a sound, a font): a regular
  // file of at most 256 MiB; throws std::runtime_error naming the file.
  static std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& file);
  // The same file a block at a time, for a reader that keeps only parts of it
  // (ReadRegularFileBlocks in JsonFile.h).
  static void ReadBlocks(const std::filesystem::path& file,
                         const std::function<void(std::size_t size, std::size_t offset,
                                                  std::span<const std::uint8_t> block)>& take);
};

// The resource cache reads "prefab" files once this has run (RegisterEngineTypes
// runs it).
void RegisterPrefabResources();

}  // namespace engine
