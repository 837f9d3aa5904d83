#pragma once
// The shipped scenes played as a player plays them, through the QA console's
// real input path: the facade fixture's engine with a console on it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/QaConsole.h"
#include "engine/core/SceneObject.h"
#include "tests/support/FacadeFixture.h"

namespace scenetest {

struct ConsoleTest : facadetest::FacadeTest {
  std::unique_ptr<app::QaConsole> console;

  // Starts the engine and plays the splash until its bar has opened the menu.
  void StartAtTheMenu() {
    StartEngine();
    console = std::make_unique<app::QaConsole>(*e);
    LoadScene("Splash");
    e->Advance(3.5);
    e->Frames(2);
  }
  // One console line, which must be answered ok.
  void Do(const std::string& line) {
    const auto answer = console->Execute(line);
    ASSERT_TRUE(answer.value("ok", false)) << line << ": " << answer.dump();
  }
  // The object is there and on show.
  bool Shown(const std::string& path) const {
    const engine::SceneObject* o = FindObject(path);
    return o && o->activeInHierarchy();
  }
};

}  // namespace scenetest
