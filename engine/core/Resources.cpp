/*
 * Turns resource paths into shared objects. Load answers from the kept results first, then from
 * the kept failures, and only then has Locate search the roots on disk. The file found goes to a
 * registered loader, picked by "kind" for JSON and by extension otherwise. The loader tables
 * belong to the whole process, not to one cache, so a loader must be registered before the first
 * Load that needs it.
 */
#include "engine/core/Resources.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/core/JsonFile.h"
#include "engine/core/Log.h"

namespace engine {
namespace fs = std::filesystem;
namespace {

struct Loaders {
  std::map<std::string, ResourceCache::Loader> byKind;
  std::map<std::string, ResourceCache::Loader> byExtension;
};

// Built on the first call, so a registration made during static initialization works in whatever
// order the source files are initialized.
Loaders& loaders() {
  static Loaders l;
  return l;
}

}  // namespace

Resource::~Resource() = default;

Prefab::Prefab(nlohmann::json object, fs::path file)
    : object_(std::make_unique<const nlohmann::json>(std::move(object))), file_(std::move(file)) {}
Prefab::~Prefab() = default;

ResourceCache::ResourceCache(std::vector<fs::path> roots) : roots_(std::move(roots)) {}

// The new root goes to the front, and Locate takes the first match, so its files win over those of
// the older roots. Paths already loaded keep their old resource until Clear.
void ResourceCache::AddRoot(fs::path root) { roots_.insert(roots_.begin(), std::move(root)); }

bool ResourceCache::RegisterKind(std::string kind, Loader loader) {
  loaders().byKind[std::move(kind)] = std::move(loader);
  return true;
}

bool ResourceCache::RegisterExtension(std::string extension, Loader loader) {
  loaders().byExtension[std::move(extension)] = std::move(loader);
  return true;
}

nlohmann::json ResourceCache::ReadJson(const fs::path& file) { return ReadJsonFile(file); }

std::optional<fs::path> ResourceCache::Locate(std::string_view path) const {
  // Refuses any path that could leave the roots. The test is for two dots anywhere, so a name such
  // as "a..b" is refused too.
  if (path.empty() || path.find("..") != std::string_view::npos || path.front() == '/') return std::nullopt;
  const fs::path rel(path);
  for (const fs::path& root : roots_) {
    const fs::path dir = (root / rel).parent_path();
    const std::string stem = rel.filename().string();
    std::error_code ec;
    if (fs::is_directory(dir, ec)) {
      for (const auto& entry : fs::directory_iterator(dir, ec)) {
        if (!entry.is_regular_file()) continue;
        auto name = entry.path().filename().string();
        // The name must be the asked one plus a single extension: "door" matches "door.json" but
        // neither "doors.json" nor "door.old.json". Directory order is unspecified, so two files
        // differing only in extension leave the choice open.
        if (name.size() > stem.size() && name.compare(0, stem.size(), stem) == 0 && name[stem.size()] == '.' &&
            name.find('.', stem.size() + 1) == std::string::npos)
          return entry.path();
      }
    }
  }
  if (rel.has_parent_path()) return std::nullopt;
  // A bare name: look for it anywhere below the roots.
  for (const fs::path& root : roots_) {
    std::error_code ec;
    if (!fs::is_directory(root, ec)) continue;
    for (auto it = fs::recursive_directory_iterator(root, ec); it != fs::recursive_directory_iterator();
         it.increment(ec)) {
      if (ec) break;
      if (it->is_regular_file() && it->path().stem() == rel) return it->path();
    }
  }
  return std::nullopt;
}

std::string ResourceCache::Failure(std::string_view path) const {
  auto it = failures_.find(path);
  return it == failures_.end() ? std::string() : it->second;
}

std::shared_ptr<Resource> ResourceCache::Load(std::string_view path) {
  if (auto it = cache_.find(path); it != cache_.end()) return it->second;
  // A broken file is read and reported once, not at every use.
  if (failures_.find(path) != failures_.end()) return nullptr;
  auto file = Locate(path);
  // A missing file is not recorded as a failure, so one added later is found by the next Load.
  if (!file) return nullptr;
  std::shared_ptr<Resource> resource;
  try {
    const std::string ext = file->extension().string();
    if (ext == ".json") {
      nlohmann::json doc = ReadJson(*file);
      std::string kind = StringOr(doc, "kind", "", file->string());
      auto it = loaders().byKind.find(kind);
      if (it == loaders().byKind.end())
        throw std::runtime_error(file->string() + ": unknown resource kind '" + kind + "'");
      // The document lives only until this block ends, so a loader must copy what it keeps.
      resource = it->second(*file, &doc);
    } else {
      auto it = loaders().byExtension.find(ext);
      // An unregistered extension yields null without a log entry, while an unknown kind throws
      // and is recorded.
      if (it == loaders().byExtension.end()) return nullptr;
      resource = it->second(*file, nullptr);
    }
  } catch (const std::exception& e) {
    // Every message names the file, whether or not its loader did.
    std::string why = e.what();
    if (why.find(file->string()) == std::string::npos) why = fmt::format("{}: {}", file->string(), why);
    Log::Error(fmt::format("Resource '{}' could not be loaded: {}", path, why));
    failures_.insert_or_assign(std::string(path), std::move(why));
    return nullptr;
  }
  failures_.erase(std::string(path));
  // A loader that returns null leaves neither a result nor a failure behind, so the next Load runs
  // it again.
  if (!resource) return nullptr;
  resource->SetPath(std::string(path));
  // The key is the path as asked for, so one file reached by its bare name and by its folder path
  // is loaded twice, as two objects.
  cache_.emplace(std::string(path), resource);
  return resource;
}

void RegisterPrefabResources() {
  ResourceCache::RegisterKind(
      "prefab", [](const fs::path& file, const nlohmann::json* doc) -> std::shared_ptr<Resource> {
        // Indexing a const JSON object with an absent key is undefined, so contains has to come
        // first.
        if (!doc->contains("object") || !(*doc)["object"].is_object())
          throw std::runtime_error(file.string() + ": a prefab needs an \"object\"");
        return std::make_shared<Prefab>((*doc)["object"], file);
      });
}

namespace {
// The largest packaged file is a few megabytes; a file past this is not ours.
constexpr std::size_t kMostBytes = std::size_t(256) << 20;
}  // namespace

std::vector<std::uint8_t> ResourceCache::ReadBytes(const fs::path& file) { return ReadRegularFileBytes(file, kMostBytes); }

void ResourceCache::ReadBlocks(const fs::path& file, const BlockReader& take) {
  ReadRegularFileBlocks(file, kMostBytes, take);
}

}  // namespace engine
