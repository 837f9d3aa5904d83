// jsonfmt: lays out hand-written JSON (scenes, prefabs, resources, settings)
// the way the game's files are kept: a vector or a colour on one line, any
// object that fits in 100 columns on one line, comments where they stand.
//
//   jsonfmt PATH...           rewrites each file in place (a folder: every
//                             .json file below it)
//   jsonfmt --check PATH...   names each file where a vector spreads over
//                             lines; exits 1 if any (what else a person
//                             laid out by hand stays as they wrote it; a
//                             file that is not JSON is named, not failed)
//   jsonfmt -                 reads standard input, writes standard output
//
// A tool that writes scene JSON pipes what it writes through `jsonfmt -`.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "tools/jsonfmt/CompactJson.h"

namespace {

bool Read(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  text.assign(std::istreambuf_iterator<char>(in), {});
  return true;
}

// The files named, a folder standing for every .json file below it.
std::vector<std::string> Files(int argc, char** argv, int first) {
  std::vector<std::string> out;
  for (int i = first; i < argc; ++i) {
    const std::filesystem::path path = argv[i];
    if (!std::filesystem::is_directory(path)) {
      out.push_back(path.string());
      continue;
    }
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path))
      if (entry.is_regular_file() && entry.path().extension() == ".json") found.push_back(entry.path().string());
    std::sort(found.begin(), found.end());
    out.insert(out.end(), found.begin(), found.end());
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  bool check = false;
  int first = 1;
  if (argc > 1 && std::string_view(argv[1]) == "--check") {
    check = true;
    first = 2;
  }
  if (first >= argc) {
    std::cerr << "usage: jsonfmt [--check] PATH... | jsonfmt -\n";
    return 2;
  }
  int status = 0;
  for (const std::string& path : Files(argc, argv, first)) {
    std::string text;
    if (path == "-") {
      text.assign(std::istreambuf_iterator<char>(std::cin), {});
    } else if (!Read(path, text)) {
      std::cerr << path << ": cannot be read\n";
      status = 2;
      continue;
    }
    std::string formatted;
    size_t spread = 0;
    try {
      if (check) {
        spread = jsonfmt::SpreadVectorLine(text);
      } else {
        formatted = jsonfmt::Format(text);
      }
    } catch (const std::exception& e) {
      // A test's fixture may be broken on purpose; the check leaves it be.
      std::cerr << path << ": " << (check ? "not checked, not JSON: " : "") << e.what() << "\n";
      if (!check) status = 2;
      continue;
    }
    if (path == "-") {
      std::cout << formatted;
    } else if (check) {
      if (spread) {
        std::cout << path << ":" << spread << ": a vector spread over lines (scripts/jsonfmt lays the file out)\n";
        if (status == 0) status = 1;
      }
    } else if (formatted != text) {
      std::ofstream(path, std::ios::binary) << formatted;
    }
  }
  return status;
}
