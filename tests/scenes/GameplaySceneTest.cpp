// The gameplay scene: it loads clean and wired, starts the stored level
// behind the opening cut scene on a first run, and each level root starts
// its script (task text, player pose); its floor and walls are drawn where
// they are solid.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "gameplay/GameManager.h"
#include "tests/scenes/SceneChecks.h"
#include "tests/support/FacadeFixture.h"

namespace {
using namespace facadetest;

struct GameplayScene : FacadeTest {
  void SetUp() override {
    StartEngine();
    LoadScene("Splash");  // the facade object every later scene reaches, its ads started
    e->Advance(3.5);
  }
  void Play(int level, bool cutSceneSeen = true) {
    e->prefs().SetInt("SelectedLevel", level);
    e->prefs().SetInt("StartScene", cutSceneSeen ? 1 : 0);
    LoadScene("Gameplay");
    e->Frames(3);
  }
  bool Shown(const std::string& path) { return FindObject(path)->activeInHierarchy(); }
  std::string Task() { return FindObject("Hud/General/Task/Text")->GetComponent<engine::Text>()->text; }
};

TEST_F(GameplayScene, LoadsCleanWithEveryReferenceSet) {
  Play(0);
  EXPECT_TRUE(log.Texts(engine::LogLevel::Error).empty()) << log.Texts(engine::LogLevel::Error)[0];
  EXPECT_EQ(scenetest::UnsetReferences(*e), std::vector<std::string>{});
}

TEST_F(GameplayScene, EachLevelRootStartsItsScript) {
  struct Case {
    int level;
    const char* task;
  };
  for (const Case& c : {Case{0, "Find and pick the Torch"}, Case{1, "Pick Baby"}, Case{2, "Find the baby"},
                        Case{3, "Find the baby"}}) {
    Play(c.level);
    EXPECT_EQ(Task(), c.task) << "level index " << c.level;
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(Shown(fmt::format("Levels/Level{}", i + 1)), i == c.level) << "level index " << c.level;
    EXPECT_TRUE(Shown("PlayerController/Body/Camera"));
    EXPECT_TRUE(Shown("Hud/General"));
  }
}

TEST_F(GameplayScene, AFirstRunShowsTheOpeningCutSceneBeforeTheLevel) {
  Play(0, false);
  EXPECT_TRUE(Shown("StartingCutScene"));
  EXPECT_FALSE(Shown("Levels/Level1"));
  EXPECT_FALSE(Shown("PlayerController"));
}

TEST_F(GameplayScene, PauseFreezesTheGameAndResumeGoesOn) {
  Play(1);
  hushaby::GameManager::Instance->OnPause();
  EXPECT_TRUE(Shown("Hud/Pause"));
  EXPECT_EQ(engine::Time::timeScale(), 0.f);
  hushaby::GameManager::Instance->OnResume();
  EXPECT_FALSE(Shown("Hud/Pause"));
  EXPECT_EQ(engine::Time::timeScale(), 1.f);
}

// The house's floor and walls (layers "Ground" and "Wall") are drawn exactly
// where they are solid. The long ones are solid in one box and drawn a room
// at a time, so: the pieces drawn inside each collider tile it with no gap
// and no overlap (a flat piece on its top), and nothing is drawn where
// nothing is solid.
TEST_F(GameplayScene, TheHouseIsDrawnExactlyWhereItIsSolid) {
  Play(1);
  struct Box {
    engine::Vec3 lo{1e9f}, hi{-1e9f};
    std::string path;
    void Add(const engine::Mat4& world, engine::Vec3 a, engine::Vec3 b) {
      for (int corner = 0; corner < 8; ++corner) {
        const engine::Vec3 p{world * engine::Vec4(corner & 1 ? b.x : a.x, corner & 2 ? b.y : a.y, corner & 4 ? b.z : a.z, 1)};
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
      }
    }
    bool Inside(const Box& o) const {
      return glm::all(glm::greaterThanEqual(lo, o.lo - 1e-3f)) && glm::all(glm::lessThanEqual(hi, o.hi + 1e-3f));
    }
  };
  constexpr float kFlat = 1e-4f;
  // The size over the axes `like` spans (a flat piece: its two).
  auto measure = [&](engine::Vec3 lo, engine::Vec3 hi, const Box& like) {
    float m = 1.f;
    for (int axis = 0; axis < 3; ++axis)
      if (like.hi[axis] - like.lo[axis] > kFlat) m *= std::max(hi[axis] - lo[axis], 0.f);
    return m;
  };
  std::vector<Box> solids, drawn;
  const int ground = engine::Layers::NameToLayer("Ground"), wall = engine::Layers::NameToLayer("Wall");
  std::function<void(const engine::SceneObject&)> gather = [&](const engine::SceneObject& o) {
    if (!o.activeInHierarchy()) return;
    if (o.layer() == ground || o.layer() == wall) {
      const engine::Mat4& world = o.transform().localToWorld();
      for (const auto* c : o.GetComponents<engine::BoxCollider>()) {
        if (!c->enabled() || c->isTrigger) continue;
        solids.push_back({.path = o.path()});
        solids.back().Add(world, c->center - c->size * 0.5f, c->center + c->size * 0.5f);
      }
      for (const auto* r : o.GetComponents<engine::MeshRenderer>()) {
        if (!r->enabled() || r->model()) continue;
        engine::Vec3 lo, hi;
        r->DrawnMesh()->Bounds(lo, hi);
        drawn.push_back({.path = o.path()});
        drawn.back().Add(world, lo, hi);
      }
    }
    for (const auto* child : o.children()) gather(*child);
  };
  gather(*FindObject("House"));
  ASSERT_GE(solids.size(), 20u);
  for (const Box& d : drawn)
    EXPECT_TRUE(std::any_of(solids.begin(), solids.end(), [&](const Box& s) { return d.Inside(s); }))
        << d.path << " is drawn where nothing is solid";
  for (const Box& s : solids) {
    std::vector<const Box*> pieces;
    for (const Box& d : drawn)
      if (d.Inside(s)) pieces.push_back(&d);
    ASSERT_FALSE(pieces.empty()) << s.path << " is solid but not drawn";
    float covered = 0.f;
    for (size_t i = 0; i < pieces.size(); ++i) {
      const Box& a = *pieces[i];
      covered += measure(a.lo, a.hi, a);
      if (a.hi.y - a.lo.y <= kFlat) {
        EXPECT_NEAR(a.hi.y, s.hi.y, 1e-3f) << a.path << " is not on top of " << s.path;
      }
      for (size_t j = i + 1; j < pieces.size(); ++j)
        EXPECT_NEAR(measure(glm::max(a.lo, pieces[j]->lo), glm::min(a.hi, pieces[j]->hi), a), 0.f, 1e-3f)
            << a.path << " overlaps " << pieces[j]->path << " over " << s.path;
    }
    EXPECT_NEAR(covered, measure(s.lo, s.hi, *pieces[0]), 1e-2f) << s.path << " is not drawn whole";
  }
}

// A notch or rounded corners, given as insets: the controls a thumb needs
// move inside what is left of the screen (1280x720 at 2 pixels a dp).
TEST_F(GameplayScene, TheControlsStayInsideTheSafeArea) {
  struct Case {
    const char* name;
    engine::Insets dp;
  };
  const Case cases[] = {
      {"none", {}},
      {"notch on the left", {44.f, 0.f, 0.f, 0.f}},
      {"notch on the right, home bar at the bottom", {0.f, 0.f, 44.f, 21.f}},
      {"rounded corners all round", {60.f, 30.f, 60.f, 30.f}},
  };
  const char* const controls[] = {"Hud/PlayerUi/Joystick", "Hud/General/Action", "Hud/PlayerUi/PauseButton",
                                  "Hud/PlayerUi/Look", "Hud/General/Task"};
  for (const Case& c : cases) {
    engine::Screen::SetSafeInsets(c.dp);
    Play(1);
    const engine::Rect safe{c.dp.left * 2, c.dp.top * 2, 1280 - (c.dp.left + c.dp.right) * 2,
                            720 - (c.dp.top + c.dp.bottom) * 2};
    for (const char* path : controls) {
      const auto placement = engine::PlacementOf(*FindObject(path));
      ASSERT_TRUE(placement) << path;
      const engine::Rect r = placement->screen();
      EXPECT_TRUE(r.x >= safe.x && r.y >= safe.y && r.x + r.width <= safe.x + safe.width &&
                  r.y + r.height <= safe.y + safe.height)
          << c.name << ": " << path << " at " << r.x << ", " << r.y << ", " << r.width << " x " << r.height;
    }
  }
  // The stick still takes a thumb where it is drawn.
  const engine::Rect stick = engine::PlacementOf(*FindObject("Hud/PlayerUi/Joystick"))->screen();
  EXPECT_GE(stick.x, 120.f);
}

}  // namespace
