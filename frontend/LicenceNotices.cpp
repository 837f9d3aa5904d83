/*
 * Cuts the licence texts into pages on the first enabling and shows one page at a time. Load reads
 * the index, then the notices it names, and AddNotice splits each text into entries of one flat
 * page list, so paging runs on from one notice into the next. The page buttons only work out an
 * index; Show stores it and fills the two labels.
 */
#include "frontend/LicenceNotices.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/TypeBuilder.h"

namespace hushaby {
namespace {

// The text of a resource under licences/, tabs as spaces; empty when absent.
std::string ReadNotice(const std::string& stem) {
  const auto file = engine::Resources().Locate("licences/" + stem);
  if (!file) return {};
  std::ifstream in(*file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  std::string s = text.str();
  std::replace(s.begin(), s.end(), '\t', ' ');
  return s;
}

}  // namespace

void LicenceNotices::OnEnable() {
  // Pages are kept once loaded, so a later enabling reads no files and only goes back to the first
  // page.
  if (pages_.empty()) Load();
  Show(0);
}

// With no pages the size minus one wraps to a huge number, and Show's own check for an empty list
// keeps that index from being used.
void LicenceNotices::NextPage() { Show(std::min(shown_ + 1, pages_.size() - 1)); }
void LicenceNotices::PreviousPage() { Show(shown_ > 0 ? shown_ - 1 : 0); }

// The index names one notice file per line, "SDL2.txt: ...".
void LicenceNotices::Load() {
  const std::string index = ReadNotice("README");
  if (index.empty()) {
    engine::Log::Error("LicenceNotices: no licences/README among the resources");
    AddNotice("Licences", "The licence notices are missing from this build.");
    return;
  }
  AddNotice("Licences", index);
  std::istringstream lines(index);
  for (std::string line; std::getline(lines, line);) {
    const auto txt = line.find(".txt:");
    if (txt == std::string::npos) continue;
    // "SDL2.txt: ..." gives "SDL2", which is both the resource looked up and the title on the page
    // label.
    const std::string name = line.substr(0, txt);
    const std::string text = ReadNotice(name);
    if (text.empty()) engine::Log::Error("LicenceNotices: the notice licences/" + name + " is missing");
    AddNotice(name, text.empty() ? "This notice is missing from this build." : text);
  }
}

void LicenceNotices::AddNotice(const std::string& name, const std::string& text) {
  const int perPage = std::max(linesPerPage, 1);
  std::vector<std::string> chunks;
  std::istringstream lines(text);
  // Starting at a full count makes the first line open a chunk, and a text without lines adds no
  // page. With 18 lines a page, 40 lines give chunks of 18, 18 and 4, numbered 1 to 3 of 3.
  int inChunk = perPage;
  for (std::string line; std::getline(lines, line);) {
    if (inChunk == perPage) chunks.emplace_back(), inChunk = 0;
    chunks.back() += line + '\n';
    ++inChunk;
  }
  const int count = static_cast<int>(chunks.size());
  for (int i = 0; i < count; ++i) pages_.push_back({name, i + 1, count, std::move(chunks[i])});
}

void LicenceNotices::Show(size_t page) {
  if (pages_.empty()) return;
  shown_ = page;
  const Page& p = pages_[page];
  if (txt_notice) txt_notice->SetText(p.text);
  if (txt_page) txt_page->SetText(p.name + "  " + std::to_string(p.number) + " / " + std::to_string(p.count));
}

}  // namespace hushaby

ENGINE_COMPONENT(hushaby::LicenceNotices, "LicenceNotices", engine::Component) {
  using hushaby::LicenceNotices;
  t.Field("txt_notice", &LicenceNotices::txt_notice, "the page of notice text");
  t.Field("txt_page", &LicenceNotices::txt_page, "which notice is shown and its page, \"SDL2  2 / 5\"");
  t.Field("linesPerPage", &LicenceNotices::linesPerPage, "how many lines of a notice one page shows");
  t.Op("NextPage", &LicenceNotices::NextPage);
  t.Op("PreviousPage", &LicenceNotices::PreviousPage);
}
