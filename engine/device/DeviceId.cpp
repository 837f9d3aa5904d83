/*
 * Reuses the stored identifier only if it has the exact form that NewDeviceId produces; otherwise
 * makes another and saves it through a temporary file. A failed save costs only persistence, as
 * the caller still gets a usable identifier.
 */
#include "engine/device/DeviceId.h"

#include <fstream>
#include <random>

#include <fmt/format.h>

#include "engine/core/JsonFile.h"
#include "engine/core/Log.h"

namespace engine {
namespace fs = std::filesystem;

std::string NewDeviceId() {
  std::random_device source;
  std::string id;
  // Zero padding keeps each draw at eight digits, 0x1f giving 0000001f, so four draws make the 32
  // that IsDeviceId demands.
  for (int i = 0; i < 4; ++i) id += fmt::format("{:08x}", source());
  return id;
}

bool IsDeviceId(const std::string& text) {
  if (text.size() != 32) return false;
  for (char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

std::string LoadOrCreateDeviceId(const fs::path& dataDir) {
  if (dataDir.empty()) return NewDeviceId();
  const fs::path file = dataDir / "device-id";
  std::error_code ec;
  // symlink_status does not follow links, so a dangling link counts as present too.
  if (fs::exists(fs::symlink_status(file, ec))) {
    std::string text;
    try {
      text = ReadRegularFile(file, 64, FileLinks::Refuse);
    } catch (const std::exception&) {
    }
    if (auto end = text.find('\n'); end != std::string::npos) text.resize(end);
    if (IsDeviceId(text)) return text;
    Log::Warning(fmt::format("{} is damaged; a new device identifier replaces it", file.string()));
  }
  const std::string id = NewDeviceId();
  // Written aside and moved into place, so a crash never leaves half an id.
  const fs::path part = dataDir / "device-id.part";
  fs::create_directories(dataDir, ec);
  {
    std::ofstream out(part, std::ios::trunc);
    out << id << '\n';
    // Closing flushes the buffer, so a full disk shows in the stream state before the rename.
    out.close();
    if (!out) ec = std::make_error_code(std::errc::io_error);
  }
  if (!ec) fs::rename(part, file, ec);
  if (ec) {
    fs::remove(part, ec);
    Log::Error(fmt::format("The device identifier could not be saved in {}; it lasts for this run only",
                           dataDir.string()));
  }
  return id;
}

}  // namespace engine
