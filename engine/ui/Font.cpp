#include "engine/ui/Font.h"

#include <stb/stb_truetype.h>

#include <iterator>
#include <stdexcept>

namespace engine {
namespace {

std::uint32_t Read(const std::vector<std::uint8_t>& b, size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v = (v << 8) | b[at + static_cast<size_t>(i)];
  return v;
}

// stb_truetype reads wherever the file points; make sure its table directory
// and every table it lists lie inside the file before handing it over.
bool TablesInside(const std::vector<std::uint8_t>& b) {
  if (b.size() < 16 || stbtt_GetNumberOfFonts(b.data()) <= 0) return false;
  const int start = stbtt_GetFontOffsetForIndex(b.data(), 0);
  if (start < 0 || static_cast<size_t>(start) + 12 > b.size()) return false;
  const size_t at = static_cast<size_t>(start);
  const size_t tables = Read(b, at + 4, 2);
  if (at + 12 + tables * 16 > b.size()) return false;
  for (size_t i = 0; i < tables; ++i) {
    const size_t entry = at + 12 + i * 16;
    const std::uint64_t offset = Read(b, entry + 8, 4);
    const std::uint64_t length = Read(b, entry + 12, 4);
    if (offset + length > b.size()) return false;
  }
  return true;
}

}  // namespace

Font::Font(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {
  stbtt_fontinfo info;
  if (!TablesInside(bytes_) ||
      !stbtt_InitFont(&info, bytes_.data(), stbtt_GetFontOffsetForIndex(bytes_.data(), 0)))
    throw std::runtime_error("not a TrueType font");
}

void RegisterFontResources() {
  ResourceCache::RegisterExtension(
      ".ttf", [](const std::filesystem::path& file, const nlohmann::json*) -> std::shared_ptr<Resource> {
        std::vector<std::uint8_t> bytes = ResourceCache::ReadBytes(file);
        try {
          return std::make_shared<Font>(std::move(bytes));
        } catch (const std::runtime_error& e) {
          throw std::runtime_error(file.string() + ": " + e.what());
        }
      });
}

}  // namespace engine
