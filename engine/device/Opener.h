#pragma once
// Opening an address with the desktop's opener (xdg-open): the opener is
// started directly, without a shell, with the address as its one argument,
// so nothing in an address can run a command. Only web, store and mail
// addresses are opened: a bare path could name a program or a launcher file
// that the opener would run.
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
