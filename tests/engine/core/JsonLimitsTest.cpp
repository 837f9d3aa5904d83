// Every JSON file is read within a size and a nesting limit, only as a
// regular file, and a data-folder file never through a symbolic link; scene
// objects nest within a bound. Each refusal is a clear error naming the file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>

#include "engine/core/JsonFile.h"
#include "engine/core/Log.h"
#include "engine/core/Utf8.h"
#include "tests/support/EngineFixture.h"

namespace {
namespace fs = std::filesystem;
using engine::FileLinks;

// Nested(2, "[", "]") gives "[[0]]". An empty `close` leaves the text unfinished, which tests that
// depth is caught before the missing end is.
std::string Nested(int depth, const char* open, const char* close, const std::string& inner = "0") {
  std::string text;
  for (int i = 0; i < depth; ++i) text += open;
  text += inner;
  for (int i = 0; i < depth; ++i) text += close;
  return text;
}

// Scene objects inside one another, `depth` deep.
std::string NestedObjects(int depth) {
  // Each object adds two JSON levels, its own braces and its children array, on top of the outer
  // two. A depth of 48 is therefore 98 levels of JSON.
  std::string text = R"({"objects": [)";
  for (int i = 0; i < depth; ++i) text += R"({"name": "o", "children": [)";
  for (int i = 0; i < depth; ++i) text += "]}";
  return text + "]}";
}

// Gives each test its own temporary folder, with helpers to write a file there and to read one
// back as an error text.
struct JsonFiles : testing::Test {
  testsupport::TempDir dir;
  fs::path Write(const std::string& name, const std::string& text) {
    fs::path file = dir.path() / name;
    // The stream is a temporary, so the file is flushed and closed before the path is handed back.
    // Writing the same name again replaces the earlier text.
    std::ofstream(file, std::ios::binary) << text;
    return file;
  }
  // Returns an empty string when the file was read without error. Other exception types are not
  // caught, so a refusal of the wrong type fails the test.
  std::string Error(const fs::path& file, FileLinks links = FileLinks::Follow) {
    try {
      engine::ReadJsonFile(file, links);
    } catch (const engine::JsonFileError& e) {
      return e.what();
    }
    return "";
  }
};

TEST_F(JsonFiles, DeepOrLargeTextsAreRefusedNamingTheFile) {
  struct Case {
    const char* what;
    std::string text;
    const char* error;
  };
  // The 129-level case sits one past the limit. The last text is 5,242,882 bytes with its quotes
  // but not nested at all, so only the size limit can refuse it.
  const Case cases[] = {
      {"arrays 100,000 deep", Nested(100000, "[", "]"), "nested deeper than 128 levels"},
      {"objects 100,000 deep", Nested(100000, R"({"a":)", "}"), "nested deeper than 128 levels"},
      {"one past the limit", Nested(129, "[", "]"), "nested deeper than 128 levels"},
      {"unclosed, 100,000 deep", Nested(100000, "[", ""), "nested deeper than 128 levels"},
      {"5 MiB", "\"" + std::string(5u << 20, 'a') + "\"", "larger than 4194304 bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::path file = Write("deep.json", c.text);
    std::string error = Error(file);
    // Searching from position 0 only makes this a prefix check: the message has to begin with the
    // file's path.
    EXPECT_EQ(error.rfind(file.string() + ": ", 0), 0u) << error;
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
  // Exactly 128 levels still pass, and the trailing comment shows that the reader accepts
  // comments.
  EXPECT_EQ(engine::ReadJsonFile(Write("ok.json", Nested(128, "[", "]") + " // fine")).is_array(), true);
}

TEST_F(JsonFiles, OnlyRegularFilesAreReadAndDataFilesNotThroughLinks) {
  fs::path real = Write("real.json", R"({"a": 1})");
  fs::path link = dir.path() / "link.json";
  fs::create_symlink(real, link);
  fs::path pipe = dir.path() / "pipe.json";
  // Opening a pipe for reading normally waits for a writer, and none ever comes here, so a reader
  // that simply opened it would hang.
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);

  EXPECT_EQ(engine::ReadJsonFile(link)["a"], 1);  // content folders may link
  // The same link that was just read is refused once links are not to be followed, so the outcome
  // depends on the argument and not on the file.
  EXPECT_NE(Error(link, FileLinks::Refuse).find("is a symbolic link"), std::string::npos);
  auto started = std::chrono::steady_clock::now();
  EXPECT_NE(Error(pipe).find("is not a regular file"), std::string::npos);
  EXPECT_NE(Error(pipe, FileLinks::Refuse).find("is not a regular file"), std::string::npos);
  // The time covers both attempts on the pipe, one for each way of treating links.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1)) << "a pipe never blocks";
  EXPECT_NE(Error(dir.path()).find("is not a regular file"), std::string::npos);
  EXPECT_NE(Error(dir.path() / "none.json").find("cannot be read"), std::string::npos);
}

TEST_F(JsonFiles, ScenesNestedTooDeepAreRejectedWhole) {
  auto e = testsupport::MakeEngine("core/fixtures");
  struct Case {
    const char* what;
    std::string text;
    const char* error;
  };
  // Two limits are told apart here. 49 objects make only 100 JSON levels, which parses, so the
  // scene's own limit of 48 must refuse them. 10,000 objects make 20,002 levels and already fail
  // in the JSON reader.
  const Case cases[] = {
      {"objects 10,000 deep", NestedObjects(10000), "nested deeper than 128 levels"},
      {"objects 49 deep", NestedObjects(49), "objects are nested deeper than 48 levels"},
      {"settings 100,000 deep", R"({"settings": {"a": )" + Nested(100000, "[", "]") + "}}",
       "nested deeper than 128 levels"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::path file = Write("Deep.json", c.text);
    // LoadNow hands back the error as text, and an empty string means the scene was loaded.
    std::string error = e->scenes().LoadNow(file.string());
    EXPECT_NE(error.find("Deep.json"), std::string::npos) << error;
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
  // The deepest nesting allowed still loads, which pins the limit from the other side.
  EXPECT_EQ(e->scenes().LoadNow(Write("Fine.json", NestedObjects(48)).string()), "");
}

TEST(Utf8, StrayBytesBecomeReplacementCharactersAndTheLogStaysValid) {
  struct Case {
    std::string in, out;
  };
  // Every byte that is not part of a valid sequence is replaced on its own by U+FFFD, written EF
  // BF BD. The three bytes of a surrogate therefore become three replacements, and a sequence cut
  // short after two bytes becomes two.
  const Case cases[] = {
      {"plain", "plain"},
      {"caf\xC3\xA9 \xF0\x9F\x91\xB6", "caf\xC3\xA9 \xF0\x9F\x91\xB6"},  // two and four bytes
      {"\xFF\xFE", "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},            // overlong '/'
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // a surrogate
      {"\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // past U+10FFFF
      {"cut \xE2\x82", "cut \xEF\xBF\xBD\xEF\xBF\xBD"},
  };
  for (const Case& c : cases) EXPECT_EQ(engine::ValidUtf8(c.in), c.out) << c.in;
  engine::LogCapture log;
  // The same bytes go through the logger to show that it cleans its text itself, without the
  // caller converting it first.
  engine::Log::Info("object \xFF\xFE");
  EXPECT_EQ(log.Texts()[0], "object \xEF\xBF\xBD\xEF\xBF\xBD");
}

}  // namespace
