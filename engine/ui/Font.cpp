#include "engine/ui/Font.h"

#include <stb/stb_truetype.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <span>
#include <stdexcept>
#include <utility>

#include <fmt/format.h>

namespace engine {
namespace {

using Bytes = std::span<const std::uint8_t>;

std::uint32_t Read(Bytes b, size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v = (v << 8) | b[at + static_cast<size_t>(i)];
  return v;
}

// Where the first font's table directory starts, when it lies inside `b`.
std::optional<size_t> Directory(Bytes b) {
  if (b.size() < 16 || stbtt_GetNumberOfFonts(b.data()) <= 0) return std::nullopt;
  const int start = stbtt_GetFontOffsetForIndex(b.data(), 0);
  if (start < 0 || static_cast<size_t>(start) + 12 > b.size()) return std::nullopt;
  const size_t at = static_cast<size_t>(start);
  if (at + 12 + Read(b, at + 4, 2) * 16 > b.size()) return std::nullopt;
  return at;
}

// stb_truetype reads wherever the file points; make sure its table directory
// and every table it lists lie inside the file before handing it over.
bool TablesInside(Bytes b) {
  const std::optional<size_t> at = Directory(b);
  if (!at) return false;
  const size_t tables = Read(b, *at + 4, 2);
  for (size_t i = 0; i < tables; ++i) {
    const size_t entry = *at + 12 + i * 16;
    const std::uint64_t offset = Read(b, entry + 8, 4);
    const std::uint64_t length = Read(b, entry + 12, 4);
    if (offset + length > b.size()) return false;
  }
  return true;
}

// Throws std::runtime_error when `bytes` hold no font.
void Check(Bytes bytes) {
  stbtt_fontinfo info;
  if (!TablesInside(bytes) ||
      !stbtt_InitFont(&info, bytes.data(), stbtt_GetFontOffsetForIndex(bytes.data(), 0)))
    throw std::runtime_error("not a TrueType font");
}

// What the check reads of a font file (`head`, its start): the table
// directory and every table but the glyph outlines, as ranges of the file;
// the whole file when the directory is not in `head`.
std::vector<std::pair<size_t, size_t>> CheckedRanges(Bytes head, size_t size) {
  const std::optional<size_t> at = Directory(head);
  if (!at) return {{0, size}};
  const size_t tables = Read(head, *at + 4, 2);
  std::vector<std::pair<size_t, size_t>> ranges{{0, *at + 12 + tables * 16}};
  for (size_t i = 0; i < tables; ++i) {
    const size_t entry = *at + 12 + i * 16;
    if (std::memcmp(head.data() + entry, "glyf", 4) == 0) continue;
    const size_t offset = Read(head, entry + 8, 4);
    ranges.emplace_back(std::min(offset, size), std::min(offset + Read(head, entry + 12, 4), size));
  }
  return ranges;
}

}  // namespace

Font::Font(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) { Check(bytes_); }

std::shared_ptr<Font> Font::FromFile(const std::filesystem::path& file) {
  // Checked on a copy of what the check reads, in a zeroed buffer of the
  // file's size: the outlines, most of the file, are never written there, so
  // calloc's fresh pages for them never become resident.
  std::unique_ptr<std::uint8_t, void (*)(void*)> copy(nullptr, std::free);
  size_t copied = 0;
  std::vector<std::pair<size_t, size_t>> ranges;
  ResourceCache::ReadBlocks(file, [&](size_t size, size_t offset, Bytes block) {
    if (!copy) {
      copied = size;
      copy.reset(static_cast<std::uint8_t*>(std::calloc(std::max<size_t>(size, 1), 1)));
      if (!copy) throw std::bad_alloc();
    }
    const size_t end = std::min(offset + block.size(), copied);
    auto take = [&](size_t from, size_t to) {
      from = std::max(from, offset);
      to = std::min(to, end);
      if (from < to) std::memcpy(copy.get() + from, block.data() + (from - offset), to - from);
    };
    if (offset == 0) {
      take(0, end);
      ranges = CheckedRanges(Bytes(copy.get(), end), copied);
    } else {
      for (const auto& [from, to] : ranges) take(from, to);
    }
  });
  try {
    Check(Bytes(copy.get(), copied));
  } catch (const std::runtime_error& e) {
    throw std::runtime_error(file.string() + ": " + e.what());
  }
  // Only a renderer reads the glyphs: most of a megabyte a font, kept from a
  // run that draws nothing.
  std::shared_ptr<Font> font(new Font());
  font->source_ = file;
  return font;
}

const std::vector<std::uint8_t>& Font::bytes() const {
  if (!bytes_.empty() || source_.empty()) return bytes_;
  if (failure_.empty()) {
    try {
      std::vector<std::uint8_t> bytes = ResourceCache::ReadBytes(source_);
      Check(bytes);
      bytes_ = std::move(bytes);
      return bytes_;
    } catch (const std::runtime_error& e) {
      failure_ = fmt::format("{}: no longer a font as loaded ({})", source_.string(), e.what());
    }
  }
  throw std::runtime_error(failure_);
}

void RegisterFontResources() {
  ResourceCache::RegisterExtension(
      ".ttf", [](const std::filesystem::path& file, const nlohmann::json*) -> std::shared_ptr<Resource> {
        return Font::FromFile(file);
      });
}

}  // namespace engine
