/*
 * Keeps two scenes, a persistent one and an active one, and replaces the active one as a whole.
 * LoadScene only records a request, which ProcessPendingLoad later hands to LoadNow. LoadNow
 * builds the new scene completely before it touches the old one, so a failed load changes nothing
 * in play. Instantiate adds prefab copies to a running scene and starts their activation.
 */
#include "engine/core/SceneManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneLoader.h"

namespace engine {
namespace fs = std::filesystem;

// Both scenes exist from the start, so active() has something to return before the first load.
SceneManager::SceneManager(Engine& engine, std::vector<fs::path> searchPath, std::vector<fs::path> prefabDirs)
    : engine_(engine),
      searchPath_(std::move(searchPath)),
      prefabDirs_(std::move(prefabDirs)),
      persistent_(std::make_unique<Scene>("DontDestroyOnLoad")),
      active_(std::make_unique<Scene>("")) {
  persistent_->persistent_ = true;
  persistent_->live_ = true;
  active_->live_ = true;
}

SceneManager::~SceneManager() = default;

// Goes to the front, so its scenes win over others of the same name.
void SceneManager::PrependSearchPath(fs::path dir) { searchPath_.insert(searchPath_.begin(), std::move(dir)); }

std::optional<fs::path> SceneManager::Resolve(std::string_view nameOrPath) const {
  std::error_code ec;
  const fs::path given(nameOrPath);
  // A path to an existing .json file is taken as it is. Anything else must be a bare name, so
  // "levels/One" gives nullopt.
  if (given.extension() == ".json" && fs::is_regular_file(given, ec)) return given;
  if (nameOrPath.empty() || nameOrPath.find('/') != std::string_view::npos ||
      nameOrPath.find("..") != std::string_view::npos)
    return std::nullopt;
  for (const fs::path& dir : searchPath_) {
    fs::path file = dir / (std::string(nameOrPath) + ".json");
    if (fs::is_regular_file(file, ec)) return file;
  }
  return std::nullopt;
}

void SceneManager::LoadScene(std::string_view nameOrPath) {
  ++loadRequests_;
  // A second request before the next step replaces the first, though loadRequests_ counts both.
  pending_ = std::string(nameOrPath);
}

void SceneManager::ProcessPendingLoad() {
  if (!pending_) return;
  std::string name = std::move(*pending_);
  // Cleared before loading, so a LoadScene call made during the load is kept for the next step.
  pending_.reset();
  std::string error = LoadNow(name);
  if (!error.empty()) Log::Error(error);
}

std::string SceneManager::LoadNow(std::string_view nameOrPath) {
  auto file = Resolve(nameOrPath);
  if (!file) return fmt::format("Scene '{}' could not be loaded: it is not on the scene search path", nameOrPath);
  std::unique_ptr<Scene> next;
  try {
    next = SceneLoader::Load(*file, prefabDirs_);
  } catch (const SceneLoadError& e) {
    return fmt::format("Scene '{}' could not be loaded: {}", nameOrPath, e.what());
  }
  // Subsystems are told while the old objects are still there.
  for (auto& s : engine_.subsystems()) s->SceneUnloading(*active_);
  // Iterates over a copy, so the loop stays valid if Destroy changes the list of roots.
  for (SceneObject* root : active_->roots().ToVector()) Destroy(*root);
  active_->live_ = false;
  // Old objects stay buried until the frame ends; nothing of them names this scene.
  active_ = std::move(next);
  for (auto& s : engine_.subsystems()) s->SceneLoading(*active_);
  active_->live_ = true;
  Lifecycle::SceneAdopted(*active_);
  // Counts successful loads only, and before SceneLoaded, so subsystems already see the new number
  // there.
  ++loadsDone_;
  for (auto& s : engine_.subsystems()) s->SceneLoaded(*active_);
  return {};
}

void SceneManager::UnloadAll() {
  for (Scene* scene : {active_.get(), persistent_.get()}) {
    for (auto& s : engine_.subsystems()) s->SceneUnloading(*scene);
    for (SceneObject* root : scene->roots().ToVector()) Destroy(*root);
  }
}

void SceneManager::KeepAcrossLoads(SceneObject& object) {
  // The whole tree moves, as only roots are owned by a scene.
  SceneObject* root = object.root();
  Scene* from = root->scene();
  if (!from || from == persistent_.get() || root->destroyed()) return;
  if (auto owned = from->Release(*root)) persistent_->Attach(std::move(owned));
}

SceneObject* SceneManager::Instantiate(const Prefab& prefab, SceneObject* parent) {
  Scene& scene = parent && parent->scene() ? *parent->scene() : *active_;
  std::vector<fs::path> dirs = prefabDirs_;
  // The prefab's own folder comes first among the extra folders, so prefabs beside it are
  // preferred.
  dirs.insert(dirs.begin(), prefab.file().parent_path());
  SceneObject* root = nullptr;
  try {
    root = &SceneLoader::Build(prefab, scene, parent, dirs);
  } catch (const SceneLoadError& e) {
    Log::Error(fmt::format("Prefab '{}' could not be instantiated: {}", prefab.path(), e.what()));
    return nullptr;
  }
  // Build held the hooks back, so activation starts here. An instance that is inactive, or under
  // an inactive parent, is returned without it.
  if (root->activeInHierarchy()) Lifecycle::ObjectActivated(*root);
  return root;
}

}  // namespace engine
