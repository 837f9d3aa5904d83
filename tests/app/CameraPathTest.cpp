/*
 * Exercises the reader that turns a text file into camera poses. Each test writes its own small
 * file, hands the path to Read and checks either the poses or the error text.
 */
#include "app/CameraPath.h"

#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>
#include <string>

#include "tests/support/EngineFixture.h"

namespace {

std::filesystem::path WriteFile(const std::string& name, const std::string& text) {
  // Static, so one folder serves each call and outlives the reads.
  static const testsupport::TempDir folder;  // not /tmp itself: other runs write there too
  auto file = folder.path() / name;
  // The unnamed stream closes at the end of this statement, so the text is on disk before Read
  // opens the file.
  std::ofstream(file) << text;
  return file;
}

TEST(CameraPath, ReadsOnePoseALineSkippingComments) {
  auto path = app::CameraPath::Read(WriteFile("path.txt", "# x y z yaw pitch\n-6.5 1.55 -7 90 8\n\n4.3 1.55 1.8 0 8\n"));
  ASSERT_EQ(path.poses.size(), 2u);
  EXPECT_FLOAT_EQ(path.poses[0].position.z, -7.f);
  EXPECT_FLOAT_EQ(path.poses[0].yaw, 90.f);
  EXPECT_FLOAT_EQ(path.poses[1].pitch, 8.f);
}

TEST(CameraPath, RejectsAFileItCannotFollow) {
  // Line numbers in the errors start at 1: "three" stands on the second line, hence ":2:".
  const std::vector<std::pair<std::string, std::string>> bad = {
      {"# nothing\n", "holds no pose"}, {"1 2 3 4\n", "path-bad.txt:1: needs x y z yaw pitch"},
      {"1 2 3 4 5\n1 2 three 4 5\n", "path-bad.txt:2:"}};
  for (const auto& [text, message] : bad) {
    try {
      app::CameraPath::Read(WriteFile("path-bad.txt", text));
      ADD_FAILURE() << text;
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
    }
  }
  EXPECT_THROW(app::CameraPath::Read("/no/such/path.txt"), std::runtime_error);
}

}  // namespace
