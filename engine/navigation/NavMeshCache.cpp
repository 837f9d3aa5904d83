#include "engine/navigation/NavMeshCache.h"

#include <array>
#include <cctype>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string_view>
#include <system_error>

#include <unistd.h>

#include <fmt/format.h>

#include "engine/core/JsonFile.h"
#include "engine/core/Log.h"

namespace engine {
namespace fs = std::filesystem;
namespace {

constexpr std::array<char, 4> kMagic = {'H', 'N', 'A', 'V'};
// Raised whenever the file's layout or the way NavMesh::Build turns settings
// into Recast's configuration changes, so that older files read as stale.
constexpr std::uint32_t kFormat = 1;
// A house's mesh is tens of kilobytes; anything near this is not ours.
constexpr std::size_t kMaxFileBytes = std::size_t(64) << 20;
constexpr size_t kHeaderBytes = 4 + 4 + 8 + 8 + 8;

template <class T>
std::string_view BytesOf(const std::vector<T>& v) {
  return {reinterpret_cast<const char*>(v.data()), v.size() * sizeof(T)};
}

std::uint64_t Hash(std::string_view bytes, std::uint64_t seed) {
  // std::hash of a string view hashes its bytes (64 bits with libstdc++);
  // chained through `seed` so that the parts' boundaries count.
  return std::hash<std::string_view>()(bytes) ^ (seed + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2));
}

void Put(std::string& out, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>(value >> (8 * i)));
}

std::uint64_t Get(const std::string& in, size_t at, int bytes) {
  std::uint64_t value = 0;
  for (int i = 0; i < bytes; ++i) value |= std::uint64_t(static_cast<unsigned char>(in[at + i])) << (8 * i);
  return value;
}

// Scene names become file names: anything but letters, digits, '-' and '_'
// turns into '_'.
std::string FileName(const std::string& scene) {
  std::string name;
  for (char c : scene) name.push_back(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' ? c : '_');
  return (name.empty() ? "scene" : name) + ".navmesh";
}

}  // namespace

NavMeshCache::NavMeshCache(const fs::path& dataDir, const std::string& scene) {
  if (!dataDir.empty()) file_ = dataDir / "navmesh" / FileName(scene);
}

std::uint64_t NavMeshCache::Key(const NavMeshGeometry& geometry, const NavMeshSettings& s) {
  const std::vector<float> settings = {s.agentRadius, s.agentHeight, s.maxClimb, s.maxSlope,
                                       s.cellSize,    s.cellHeight,  s.snapDistance};
  std::uint64_t key = kFormat;
  key = Hash(BytesOf(settings), key);
  key = Hash(BytesOf(geometry.vertices), key);
  key = Hash(BytesOf(geometry.indices), key);
  key = Hash(BytesOf(geometry.areas), key);
  return key;
}

std::unique_ptr<NavMesh> NavMeshCache::Find(std::uint64_t key, const NavMeshSettings& settings) const {
  if (file_.empty()) return nullptr;
  const auto broken = [&](const std::string& why) -> std::unique_ptr<NavMesh> {
    Log::Warning(fmt::format("Navigation mesh cache {} is broken ({}); building the mesh again", file_.string(), why));
    return nullptr;
  };
  std::error_code ec;
  if (!fs::exists(fs::symlink_status(file_, ec))) return nullptr;
  // Only a regular file of ours is read: a pipe would block the load, and a
  // link could point anywhere.
  std::string bytes;
  try {
    bytes = ReadRegularFile(file_, kMaxFileBytes, FileLinks::Refuse);
  } catch (const JsonFileError& e) {
    return broken(e.what());
  }
  if (bytes.size() < kHeaderBytes || std::memcmp(bytes.data(), kMagic.data(), kMagic.size()) != 0)
    return broken("not a navigation mesh cache");
  if (Get(bytes, 4, 4) != kFormat || Get(bytes, 8, 8) != key) {
    Log::Info(fmt::format("Navigation mesh cache {} is out of date; building the mesh again", file_.string()));
    return nullptr;
  }
  const std::uint64_t size = Get(bytes, 16, 8);
  if (size != bytes.size() - kHeaderBytes) return broken("its length is wrong");
  const std::string_view mesh = std::string_view(bytes).substr(kHeaderBytes);
  if (Hash(mesh, 0) != Get(bytes, 24, 8)) return broken("its checksum does not match");
  std::string why;
  auto found = NavMesh::FromData(std::vector<unsigned char>(mesh.begin(), mesh.end()), settings, why);
  if (!found) return broken(why);
  return found;
}

void NavMeshCache::Keep(std::uint64_t key, const NavMesh& mesh) const {
  if (file_.empty()) return;
  const std::vector<unsigned char> data = mesh.Data();
  std::string out(kMagic.begin(), kMagic.end());
  Put(out, kFormat, 4);
  Put(out, key, 8);
  Put(out, data.size(), 8);
  Put(out, Hash(BytesOf(data), 0), 8);
  out.append(BytesOf(data));
  // Written aside and renamed over, so a crash never leaves half a file; the
  // aside is the process's own, so two games writing at once never mix.
  std::error_code ec;
  fs::create_directories(file_.parent_path(), ec);
  const fs::path part = fs::path(file_).concat(fmt::format(".{}.part", getpid()));
  {
    std::ofstream f(part, std::ios::binary | std::ios::trunc);
    f.write(out.data(), static_cast<std::streamsize>(out.size()));
    if (f.flush(); !f) ec = std::make_error_code(std::errc::io_error);
  }
  if (!ec) fs::rename(part, file_, ec);
  if (ec) {
    fs::remove(part, ec);
    Log::Warning(fmt::format("Navigation mesh cache {} cannot be written; the next load builds the mesh again",
                             file_.string()));
  }
}

}  // namespace engine
