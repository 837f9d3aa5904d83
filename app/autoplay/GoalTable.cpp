#include "app/autoplay/GoalTable.h"

namespace autoplay {
namespace {

constexpr Goal kTorch[] = {{Act::Use, "Torch"}};
constexpr Goal kBaby[] = {{Act::Use, "Baby"}};
constexpr Goal kCot[] = {{Act::Use, "Baby Court"}};
constexpr Goal kChanging[] = {{Act::Use, "Desk"}, {Act::Use, "Pamper"}, {Act::Use, "Pamper Wear"}};
constexpr Goal kChair[] = {{Act::Use, "Chair"}};
constexpr Goal kFeeder[] = {{Act::Use, "Feeder"}};
constexpr Goal kFeeding[] = {{Act::Use, "Feeding"}, {Act::Use, "FinalFeeding"}};
// The bottle hops away from a player who comes near, until it lands where it
// can be taken.
constexpr Goal kEscapedFeeder[] = {{Act::Use, "Feeder"}, {Act::Reach, "Feeder"}};
constexpr Goal kBed[] = {{Act::Reach, "Bedside"}};

constexpr TaskGoals kLevels[] = {
    {0, "Find and pick the Torch", kTorch},
    {0, "Pick Baby From Sofa", kBaby},
    {0, "Rock back baby to sleep", kCot},
    {1, "Pick Baby", kBaby},
    {1, "Settle baby on diaper changing desk.", kChanging},
    {2, "Find the baby", kBaby},
    {2, "Settle baby on baby chair.", kChair},
    {2, "Find Feeder Bottle", kFeeder},
    {2, "Give Feeder Bottle to baby", kFeeding},
    {2, "Pick the Feeder Bottle", kEscapedFeeder},
    {3, "Find the baby", kBaby},
    {3, "Settle baby on bed.", kBed},
};

constexpr ScreenRule kScreens[] = {
    // A loading screen fills on its own: nothing to press.
    {"Hud/Loading", ""},
    {"Canvas/Loading", ""},
    // A full-screen ad: closed as soon as it may be.
    {"AdLayer/Panel", "AdLayer/Panel/Close"},
    // The splash, the menu: from the first start to a level.
    {"Canvas/AgeSelection", "Canvas/AgeSelection/Box/Done"},
    {"Canvas/Exit", "Canvas/Exit/Box/No"},
    {"Canvas/Screens/Chapters", "Canvas/Screens/Chapters/Chapter1/Level{level}"},
    {"Canvas/Screens/Difficulty", "Canvas/Screens/Difficulty/Normal"},
    {"Canvas/Screens/Settings", "Canvas/Screens/Settings/Back"},
    {"Canvas/Screens/Main", "Canvas/Screens/Main/Play"},
    // The opening cut scene: take the baby; it plays on by itself.
    {"StartingCutScene/Canvas/Pick", "StartingCutScene/Canvas/Pick", 1.0},
    // The panels of a level.
    {"Hud/Pause", "Hud/Pause/Box/Resume"},
    {"Hud/Fail", "Hud/Fail/Box/Restart"},
    {"Hud/Complete", "Hud/Complete/Box/Next"},
};

}  // namespace

std::span<const TaskGoals> LevelGoals() { return kLevels; }

const TaskGoals* GoalsFor(int level, std::string_view task) {
  for (const TaskGoals& row : kLevels)
    if (row.level == level && row.task == task) return &row;
  return nullptr;
}

std::span<const ScreenRule> ScreenRules() { return kScreens; }

}  // namespace autoplay
