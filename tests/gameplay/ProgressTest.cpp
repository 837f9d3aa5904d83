// The player's progress under a store that another program holds locked: a
// level completed meanwhile is played on and reaches the disk once the lock
// goes, with one error line and nothing moved aside.
#include "engine/prefs/PreferenceStore.h"
#include "tests/gameplay/GameplayFixture.h"
#include "tests/support/StoreLock.h"

namespace {
using gameplaytest::GameplayTest;
namespace fs = std::filesystem;

TEST_F(GameplayTest, ALevelCompletedWhileTheStoreIsLockedIsOnDiskOnceTheLockGoes) {
  testsupport::TempDir data;
  const fs::path file = data.path() / "prefs.db";
  e.reset();
  {
    engine::PreferenceStore seed(file);
    seed.SetInt("StartScene", 1);
    seed.SetInt("SelectedLevel", 1);
    seed.SetInt("unlockLevels", 1);
  }
  testsupport::StoreLock lock(file);
  engine::EngineOptions options;
  options.dataDir = data.path();
  StartEngine(options);
  e->resources().AddRoot(testsupport::TestDir() / "fixtures" / "resources");
  EXPECT_EQ(Pref("unlockLevels"), 1) << "the stored values are played on";

  Play(1);
  EXPECT_EQ(ActiveLevels(), std::vector<int>{1});
  Game().OnLevelComplete(5);
  e->Advance(5.2);
  EXPECT_TRUE(Active("Canvas/Complete"));
  EXPECT_EQ(Pref("SelectedLevel"), 2);
  EXPECT_EQ(Pref("unlockLevels"), 2);
  EXPECT_FALSE(e->prefs().saving());

  lock.Release();
  e->Advance(engine::PreferenceStore::kRetrySeconds + 0.5);
  EXPECT_TRUE(e->prefs().saving());
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_NE(Errors()[0].find("locked by another program"), std::string::npos);

  engine::PreferenceStore disk(file);  // another reader of the same file
  EXPECT_EQ(disk.GetInt("SelectedLevel"), 2);
  EXPECT_EQ(disk.GetInt("unlockLevels"), 2);
  for (auto& entry : fs::directory_iterator(data.path()))
    EXPECT_EQ(entry.path().filename().string().find(".broken-"), std::string::npos) << entry.path();
}

}  // namespace
