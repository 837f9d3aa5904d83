#pragma once
// Another program holding a preference store locked: a child process that
// opens the file in exclusive locking mode and keeps it until Release() (or
// the end of the object). Reads and writes of anyone else are refused meanwhile.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

namespace testsupport {

class StoreLock {
  pid_t child_ = -1;
  int release_ = -1;

 public:
  explicit StoreLock(const std::filesystem::path& file) {
    int ready[2], release[2];
    if (pipe(ready) != 0 || pipe(release) != 0) return;
    child_ = fork();
    if (child_ == 0) {
      close(ready[0]);
      close(release[1]);
      sqlite3* db = nullptr;
      char ok = sqlite3_open(file.c_str(), &db) == SQLITE_OK &&
                        sqlite3_exec(db, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; "
                                         "CREATE TABLE IF NOT EXISTS held (x);",
                                     nullptr, nullptr, nullptr) == SQLITE_OK
                    ? 'y'
                    : 'n';
      if (write(ready[1], &ok, 1) != 1) _exit(1);
      char byte = 0;
      if (read(release[0], &byte, 1) < 0) _exit(1);
      sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
      sqlite3_close(db);
      _exit(0);
    }
    close(ready[1]);
    close(release[0]);
    release_ = release[1];
    char ok = 'n';
    if (read(ready[0], &ok, 1) != 1) ok = 'n';
    close(ready[0]);
    EXPECT_EQ(ok, 'y') << "the other program could not lock " << file;
  }
  ~StoreLock() { Release(); }
  StoreLock(const StoreLock&) = delete;
  StoreLock& operator=(const StoreLock&) = delete;

  void Release() {
    if (child_ <= 0) return;
    char byte = 'x';
    if (write(release_, &byte, 1) != 1) kill(child_, SIGKILL);
    close(release_);
    int status = 0;
    waitpid(child_, &status, 0);
    child_ = -1;
  }
};

}  // namespace testsupport
