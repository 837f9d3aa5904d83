#include "engine/device/Opener.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include <fmt/format.h>

extern char** environ;

namespace engine {
namespace {

constexpr size_t kMaxLength = 4096;

// Whether `program` (a path, or a name looked up in PATH as posix_spawnp
// does) is there to run. Not every posix_spawn can report a failed exec to
// its caller (qemu's user-mode emulation, which the arm64 tests run under,
// cannot), so a missing opener is found missing here first.
bool Runnable(const std::string& program) {
  if (program.find('/') != std::string::npos) return access(program.c_str(), X_OK) == 0;
  const char* path = std::getenv("PATH");
  std::string_view dirs = path && *path ? path : "/usr/bin:/bin";
  while (true) {
    const size_t colon = dirs.find(':');
    const std::string_view dir = dirs.substr(0, colon);
    const std::string candidate = fmt::format("{}/{}", dir.empty() ? "." : dir, program);
    if (access(candidate.c_str(), X_OK) == 0) return true;
    if (colon == std::string_view::npos) return false;
    dirs.remove_prefix(colon + 1);
  }
}

}  // namespace

std::string AddressFault(std::string_view address) {
  if (address.empty()) return "it is empty";
  if (address.size() > kMaxLength) return fmt::format("it is longer than {} characters", kMaxLength);
  for (char c : address) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F) return "it holds control characters";
  }
  // The opener would read a leading dash as one of its own options.
  if (address.front() == '-') return "it starts with '-'";
  return {};
}

pid_t StartOpener(const std::string& program, const std::string& address, std::string& error) {
  if (!Runnable(program)) {
    error = fmt::format("{} could not be started: {}", program, std::strerror(ENOENT));
    return -1;
  }
  posix_spawn_file_actions_t files;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_init(&files);
  posix_spawnattr_init(&attributes);
  // The QA console reads standard input; the opener must not.
  posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
  posix_spawn_file_actions_addclosefrom_np(&files, STDERR_FILENO + 1);
#endif
  // Signals the game blocks or ignores are the opener's to handle as usual.
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  for (int sig : {SIGPIPE, SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGCHLD}) sigaddset(&defaults, sig);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  std::string programArg = program;
  std::string addressArg = address;
  char* argv[] = {programArg.data(), addressArg.data(), nullptr};
  pid_t pid = -1;
  const int rc = posix_spawnp(&pid, program.c_str(), &files, &attributes, argv, environ);
  posix_spawn_file_actions_destroy(&files);
  posix_spawnattr_destroy(&attributes);
  if (rc != 0) {
    error = fmt::format("{} could not be started: {}", program, std::strerror(rc));
    return -1;
  }
  return pid;
}

}  // namespace engine
