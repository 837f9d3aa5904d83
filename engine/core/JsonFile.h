#pragma once
// Every JSON text the game reads (scenes, prefabs, resources, settings, the
// service settings, inbox messages, console arguments) goes through here, so
// that none can exhaust the stack or the memory: a size limit and a nesting
// limit, each with a clear error naming the file. Comments are allowed.
//
// Files must be regular files (never a named pipe or a device, which would
// block or never end); files of the user data folder, which other programs
// write, are not followed through symbolic links either.
#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct JsonLimits {
  std::size_t maxBytes = 4u << 20;  // the largest scene is a few tens of kilobytes
  int maxDepth = 128;               // arrays and objects inside one another
};

enum class FileLinks { Follow, Refuse };

// Thrown for a file that cannot be read, is too large or nested too deep, or
// is not JSON; the message names the file.
class JsonFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Parses a text; the message of an error says what is wrong, without a file.
nlohmann::json ParseJsonText(std::string_view text, const JsonLimits& limits = {});
// The bytes of a regular file, at most `maxBytes` of them, as text or as bytes.
std::string ReadRegularFile(const std::filesystem::path& file, std::size_t maxBytes,
                            FileLinks links = FileLinks::Follow);
std::vector<std::uint8_t> ReadRegularFileBytes(const std::filesystem::path& file, std::size_t maxBytes,
                                               FileLinks links = FileLinks::Follow);
// A regular file read a block at a time, for a reader that keeps only parts:
// `take(size, offset, block)` gets the file's size (as it was opened) and
// each block in order, at most kFileBlockBytes of them. Throws as above.
constexpr std::size_t kFileBlockBytes = 16 << 10;
using BlockReader = std::function<void(std::size_t size, std::size_t offset, std::span<const std::uint8_t> block)>;
void ReadRegularFileBlocks(const std::filesystem::path& file, std::size_t maxBytes, const BlockReader& take,
                           FileLinks links = FileLinks::Follow);
nlohmann::json ReadJsonFile(const std::filesystem::path& file, FileLinks links = FileLinks::Follow,
                            const JsonLimits& limits = {});
// The string under `key` of `object`, `fallback` when it is absent; throws
// std::runtime_error naming `where` and the key when it holds another type.
std::string StringOr(const nlohmann::json& object, const char* key, std::string fallback, std::string_view where);

}  // namespace engine
