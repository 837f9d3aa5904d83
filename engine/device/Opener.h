#pragma once
// Opening an address with the desktop's opener (xdg-open): the opener is
// started directly, without a shell, with the address as its one argument,
// so nothing in an address can run a command. The address is passed on as it
// is, except one the opener would misread (empty, control characters, a
// leading dash that it would take for an option of its own).
#include <sys/types.h>

#include <string>
#include <string_view>

namespace engine {

// Empty when `address` may be opened, else the reason it may not.
std::string AddressFault(std::string_view address);

// Starts `program` (a path, or a name looked up on PATH) with `address` as its
// only argument, standard input from /dev/null and no other inherited files.
// Returns the child's id, or -1 after setting `error`.
pid_t StartOpener(const std::string& program, const std::string& address, std::string& error);

}  // namespace engine
