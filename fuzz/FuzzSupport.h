#pragma once
// What the fuzz targets share: the game's registration before the first
// input (LLVMFuzzerInitialize, which the replayer calls too), a scratch folder
// of their own (on /dev/shm when there is one, so that writing an input costs
// little), writing an input there, and the check that an answer or a log line
// is valid UTF-8.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {
class Engine;
}

namespace fuzz {

std::filesystem::path Scratch();
// One engine for the whole run, on the game's content, with `scene` loaded
// (none when empty).
engine::Engine& SharedEngine(const char* scene = "");
void WriteFile(const std::filesystem::path& file, std::string_view bytes);
// Aborts (a finding) when `text` is not valid UTF-8.
void ExpectUtf8(std::string_view text, const char* what);
inline std::string_view Bytes(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

}  // namespace fuzz
