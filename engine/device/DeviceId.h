#pragma once
// The device's unique identifier: 32 lower-case hex digits, made once from
// the system's random source and kept in the user data folder ("device-id").
// Without a data folder it lasts as long as the process asks for it. A
// damaged file is replaced by a new identifier (a warning says so); a folder
// that cannot be written keeps the new one for this run (an error says so).
#include <filesystem>
#include <string>

namespace engine {

std::string LoadOrCreateDeviceId(const std::filesystem::path& dataDir);
std::string NewDeviceId();
bool IsDeviceId(const std::string& text);

}  // namespace engine
