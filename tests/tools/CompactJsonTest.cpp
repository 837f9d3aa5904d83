// The layout jsonfmt gives hand-written JSON: what a person wrote compactly
// comes back unchanged, what a dump spread over lines comes back compact,
// comments stay where they stand, and what is not JSON is refused by line.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "tools/jsonfmt/CompactJson.h"

namespace {

struct Case {
  const char* what;
  const char* in;
  const char* out;
};

TEST(CompactJson, LaysOutAsTheGamesFilesAreKept) {
  const Case cases[] = {
      {"a dumped vector comes together", "{\n \"scale\": [\n  16,\n  1,\n  12\n ]\n}",
       "{ \"scale\": [16, 1, 12] }\n"},
      {"numbers and strings stay as written", "{\"a\":4.0,\"b\":\"\\u00e9\",\"c\":1e3}",
       "{ \"a\": 4.0, \"b\": \"\\u00e9\", \"c\": 1e3 }\n"},
      {"comments stay where they stand",
       "// top\n{\n  // before a\n  \"a\": 1, // after a\n  \"b\": [1, 2]\n  // at the end\n}\n",
       "// top\n{\n  // before a\n  \"a\": 1, // after a\n  \"b\": [1, 2]\n  // at the end\n}\n"},
      {"what does not fit breaks by member",
       "{\"name\": \"a long enough name to matter\", \"text\": \"and a long enough text so that the line is full\"}",
       "{\n  \"name\": \"a long enough name to matter\",\n"
       "  \"text\": \"and a long enough text so that the line is full\"\n}\n"},
      {"empty containers", "{\"a\": [], \"b\": {}}", "{ \"a\": [], \"b\": {} }\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(jsonfmt::Format(c.in), c.out) << c.what;
    EXPECT_EQ(jsonfmt::Format(c.out), c.out) << c.what << " (a second pass changes nothing)";
  }
}

TEST(CompactJson, TheExampleSceneIsAlreadyLaidOut) {
  std::ifstream in(HUSHABY_SOURCE_DIR "/scenes/Example.json");
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(jsonfmt::Format(text.str()), text.str());
}

TEST(CompactJson, FindsAVectorSpreadOverLines) {
  EXPECT_EQ(jsonfmt::SpreadVectorLine("{\n  \"a\": [1, 2],\n  \"b\": [\n    1,\n    2\n  ]\n}"), 3u);
  EXPECT_EQ(jsonfmt::SpreadVectorLine("{ \"a\": [1, 2] }"), 0u);
  // A long list of mesh data may fill several lines.
  EXPECT_EQ(jsonfmt::SpreadVectorLine("{ \"p\": [1, 2, 3, 4, 5,\n 6, 7, 8] }"), 0u);
}

TEST(CompactJson, RefusesWhatIsNotJsonByLine) {
  for (const char* bad : {"{\n  \"a\": 1\n  \"b\": 2\n}", "{\n  \"a\": tru\n}", "{\n  \"a\": \"open\n}", "[1, 2"}) {
    try {
      jsonfmt::Format(bad);
      ADD_FAILURE() << bad;
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find("line "), std::string::npos) << e.what();
    }
  }
}

}  // namespace
