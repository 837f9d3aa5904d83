#include "engine/core/JsonFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fmt/format.h>

namespace engine {
namespace {

class Fd {
  int fd_;

 public:
  explicit Fd(int fd) : fd_(fd) {}
  Fd(Fd&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  ~Fd() {
    if (fd_ >= 0) close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
};

}  // namespace

nlohmann::json ParseJsonText(std::string_view text, const JsonLimits& limits) {
  if (text.size() > limits.maxBytes)
    throw std::runtime_error(fmt::format("larger than {} bytes", limits.maxBytes));
  // The parser itself keeps its own stack; what is built from the value walks
  // it recursively, so depth is refused while parsing.
  const int maxDepth = limits.maxDepth;
  auto bound = [maxDepth](int depth, nlohmann::json::parse_event_t event, nlohmann::json&) {
    if ((event == nlohmann::json::parse_event_t::object_start ||
         event == nlohmann::json::parse_event_t::array_start) &&
        depth >= maxDepth)
      throw std::runtime_error(fmt::format("nested deeper than {} levels", maxDepth));
    return true;
  };
  try {
    return nlohmann::json::parse(text, bound, true, /*ignore_comments=*/true);
  } catch (const nlohmann::json::exception& e) {
    throw std::runtime_error(e.what());
  }
}

namespace {

[[noreturn]] void TooLarge(const std::filesystem::path& file, std::size_t maxBytes) {
  throw JsonFileError(fmt::format("{}: larger than {} bytes", file.string(), maxBytes));
}

// `file` opened for reading when it is a regular file of at most `maxBytes`;
// its size in `size`.
Fd OpenRegular(const std::filesystem::path& file, std::size_t maxBytes, FileLinks links, std::size_t& size) {
  // Non-blocking, so that opening a named pipe returns at once.
  int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | (links == FileLinks::Refuse ? O_NOFOLLOW : 0);
  Fd fd(open(file.c_str(), flags));
  if (fd.get() < 0) {
    if (errno == ELOOP) throw JsonFileError(file.string() + ": is a symbolic link; it is not followed");
    throw JsonFileError(fmt::format("{}: cannot be read ({})", file.string(), std::strerror(errno)));
  }
  struct stat st {};
  if (fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
    throw JsonFileError(file.string() + ": is not a regular file");
  size = static_cast<std::size_t>(st.st_size);
  if (size > maxBytes) TooLarge(file, maxBytes);
  return fd;
}

// Reads into `at`, up to `room` bytes; 0 at the end of the file.
std::size_t ReadSome(const Fd& fd, const std::filesystem::path& file, void* at, std::size_t room) {
  for (;;) {
    ssize_t n = read(fd.get(), at, room);
    if (n >= 0) return static_cast<std::size_t>(n);
    if (errno != EINTR) throw JsonFileError(fmt::format("{}: cannot be read ({})", file.string(), std::strerror(errno)));
  }
}

// The file read straight into `Bytes` at its size: no bounce buffer and no
// copies while it grows (a font is most of a megabyte). One byte more than the
// size shows a file that grew while read.
template <class Bytes>
Bytes ReadRegular(const std::filesystem::path& file, std::size_t maxBytes, FileLinks links) {
  std::size_t size = 0;
  const Fd fd = OpenRegular(file, maxBytes, links, size);
  Bytes bytes(size + 1, {});
  std::size_t filled = 0;
  for (;;) {
    if (filled == bytes.size()) {
      // A file that grows while read is cut at the limit, not followed.
      if (filled > maxBytes) TooLarge(file, maxBytes);
      bytes.resize(std::min(bytes.size() * 2, maxBytes + 1));
    }
    const std::size_t n = ReadSome(fd, file, bytes.data() + filled, bytes.size() - filled);
    if (n == 0) break;
    filled += n;
  }
  if (filled > maxBytes) TooLarge(file, maxBytes);
  bytes.resize(filled);
  return bytes;
}

}  // namespace

std::string ReadRegularFile(const std::filesystem::path& file, std::size_t maxBytes, FileLinks links) {
  return ReadRegular<std::string>(file, maxBytes, links);
}

std::vector<std::uint8_t> ReadRegularFileBytes(const std::filesystem::path& file, std::size_t maxBytes,
                                               FileLinks links) {
  return ReadRegular<std::vector<std::uint8_t>>(file, maxBytes, links);
}

void ReadRegularFileBlocks(const std::filesystem::path& file, std::size_t maxBytes, const BlockReader& take,
                           FileLinks links) {
  std::size_t size = 0;
  const Fd fd = OpenRegular(file, maxBytes, links, size);
  std::uint8_t block[kFileBlockBytes];
  std::size_t offset = 0;
  while (const std::size_t n = ReadSome(fd, file, block, sizeof block)) {
    if (offset + n > maxBytes) TooLarge(file, maxBytes);
    take(size, offset, std::span<const std::uint8_t>(block, n));
    offset += n;
  }
}

nlohmann::json ReadJsonFile(const std::filesystem::path& file, FileLinks links, const JsonLimits& limits) {
  const std::string text = ReadRegularFile(file, limits.maxBytes, links);
  try {
    return ParseJsonText(text, limits);
  } catch (const std::runtime_error& e) {
    throw JsonFileError(file.string() + ": " + e.what());
  }
}

std::string StringOr(const nlohmann::json& object, const char* key, std::string fallback, std::string_view where) {
  if (!object.is_object()) return fallback;
  auto it = object.find(key);
  if (it == object.end()) return fallback;
  if (!it->is_string()) throw std::runtime_error(fmt::format("{}: \"{}\" must be a string, not {}", where, key, it->type_name()));
  return it->get<std::string>();
}

}  // namespace engine
