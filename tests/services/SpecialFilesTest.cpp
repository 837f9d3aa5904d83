// The data folder is written by other programs too: a services.json that is
// a named pipe or a link, and inbox messages that are links or pipes, are
// never opened through; start-up goes on at once on the defaults.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>

#include "engine/core/Log.h"
#include "services/analytics/Inbox.h"
#include "services/core/SettingsFile.h"
#include "tests/support/EngineFixture.h"

namespace {
namespace fs = std::filesystem;

TEST(DataFolder, AServicesFileThatIsAPipeOrALinkIsRefusedAtOnce) {
  testsupport::TempDir dir;
  const fs::path real = dir.path() / "elsewhere.json";
  std::ofstream(real) << R"({"ads": {"fillRate": 0.5}})";
  const fs::path pipe = dir.path() / "pipe" / "services.json";
  const fs::path link = dir.path() / "link" / "services.json";
  fs::create_directories(pipe.parent_path());
  fs::create_directories(link.parent_path());
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  fs::create_symlink(real, link);
  for (const fs::path& file : {pipe, link}) {
    SCOPED_TRACE(file);
    engine::LogCapture log;
    auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(services::ReadSettingsFile(file), nlohmann::json::object());
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
    ASSERT_EQ(log.Texts(engine::LogLevel::Error).size(), 1u);
    EXPECT_NE(log.Texts(engine::LogLevel::Error)[0].find(file.string()), std::string::npos);
  }
}

TEST(DataFolder, InboxMessagesThatAreLinksOrPipesAreNotRead) {
  testsupport::TempDir dir;
  const fs::path secret = dir.path() / "secret.json";
  std::ofstream(secret) << R"({"from": "secret"})";
  const fs::path inbox = dir.path() / "inbox";
  fs::create_directories(inbox);
  fs::create_symlink(secret, inbox / "a.json");
  ASSERT_EQ(mkfifo((inbox / "b.json").c_str(), 0600), 0);
  std::ofstream(inbox / "c.json") << R"({"from": "/topics/TestTopic"})";
  auto messages = services::Inbox(inbox).Take();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].from, "/topics/TestTopic");
  EXPECT_TRUE(fs::exists(secret));
}

}  // namespace
