#pragma once
// The command line of `hushaby`; README.md lists the flags.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct CommandLine {
  bool headless = false;
  bool console = false;              // QA console on standard input/output
  std::string scene;                 // empty: the build settings' start scene
  std::optional<long> frames;        // run this many frames, then exit
  double fps = 60.0;                 // the manual clock's rate
  std::filesystem::path dataDir;     // empty: $XDG_DATA_HOME/hushaby
  std::filesystem::path content;     // empty: the scenes folder the build knows
  bool packaged = false;             // `content` is a packaged folder: nothing comes from the build
  std::optional<unsigned> seed;
  bool offline = false;              // play as if there were no network
  std::filesystem::path screenshot;  // render `frames` frames, write the last as PNG
  // For measuring (bench/run): the quality level to play at, a file of
  // camera poses to follow frame by frame, a file to write frame times to.
  std::optional<int> quality;
  std::filesystem::path cameraPath;
  std::filesystem::path frameTimes;
  // QA console lines run in turn after the scene loads, before play
  // (`--command LINE`, repeatable): bench/run sets the game's state so.
  std::vector<std::string> commands;
  bool autoplay = false;  // the game plays itself to the end of level 4
  std::optional<int> fromLevel;  // with autoplay: the level picked in the menu, 1..4 (none: the current one)
  bool trace = false;     // with autoplay: a line for every errand too
  std::filesystem::path recordCamera;  // the main camera's pose after every frame, written at the end
  bool componentReference = false;  // print the component reference (Markdown) and exit
  bool help = false;
};

// Throws std::invalid_argument with a message for the user.
CommandLine ParseCommandLine(const std::vector<std::string>& args);
std::string Usage();
// $XDG_DATA_HOME/hushaby, else ~/.local/share/hushaby.
std::filesystem::path DefaultDataDir();

}  // namespace app
