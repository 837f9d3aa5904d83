/*
 * Starts an engine over the test's own folder and gives it an owner component for handlers, while
 * ReadRows opens the log separately, so that tests see what reached the file.
 */
#include "tests/services/ServicesFixture.h"

#include <sqlite3.h>

#include <fstream>

namespace servicestest {

void ServicesFixture::Start(const nlohmann::json& settings, std::uint32_t seed) {
  // The owner lives in the old engine's scene, so the pointer is cleared before that engine goes.
  owner = nullptr;
  e.reset();
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // engine starts.
  if (!settings.is_null()) std::ofstream(dir.path() / "services.json") << settings.dump(2);
  engine::EngineOptions o;
  o.sceneSearchPath = {testsupport::TestDir() / "fixtures"};
  o.dataDir = dir.path();
  o.seed = seed;
  e = std::make_unique<engine::Engine>(o);
  owner = &NewOwner();
}

testsupport::Probe& ServicesFixture::NewOwner(const std::string& name) {
  return e->scenes().active().CreateObject(name).AddComponent<testsupport::Probe>();
}

std::vector<std::vector<std::string>> ReadRows(const std::filesystem::path& db, const std::string& sql) {
  std::vector<std::vector<std::string>> rows;
  sqlite3* handle = nullptr;
  if (sqlite3_open_v2(db.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    ADD_FAILURE() << "cannot open " << db;
    // SQLite can hand back a handle even when opening fails, and it still has to be closed.
    sqlite3_close(handle);
    return rows;
  }
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(handle, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
    ADD_FAILURE() << sqlite3_errmsg(handle) << " in " << sql;
  } else {
    while (sqlite3_step(statement) == SQLITE_ROW) {
      std::vector<std::string> row;
      for (int c = 0; c < sqlite3_column_count(statement); ++c) {
        const unsigned char* text = sqlite3_column_text(statement, c);
        row.push_back(text ? reinterpret_cast<const char*>(text) : "NULL");
      }
      rows.push_back(std::move(row));
    }
  }
  sqlite3_finalize(statement);
  sqlite3_close(handle);
  return rows;
}

}  // namespace servicestest
