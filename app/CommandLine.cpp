/*
 * Turns the argument list into a CommandLine and supplies the usage text and the default data
 * folder. ParseCommandLine walks the arguments once, taking a following value where a flag needs
 * one, and checks each number's range on the spot. Rules between flags are checked after the loop,
 * so the order of the flags does not matter to them. Any error is thrown as std::invalid_argument.
 */
#include "app/CommandLine.h"

#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace app {
namespace {

// Accepts the text only if the whole of it is a number: "12x" stops after 2 of 3 characters and is
// refused. Text that cannot be converted leaves used at 0, which an empty text would match, hence
// the separate test for it.
double Number(const std::string& flag, const std::string& text) {
  size_t used = 0;
  double v = 0;
  try {
    v = std::stod(text, &used);
  } catch (...) {
    used = 0;
  }
  if (used != text.size() || text.empty()) throw std::invalid_argument(flag + " needs a number, not '" + text + "'");
  return v;
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine c;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Moves the loop's index on, so the value is not read as an option afterwards. It is taken
    // whatever it looks like, even with leading dashes.
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw std::invalid_argument(a + " needs a value");
      return args[++i];
    };
    if (a == "--headless") {
      c.headless = true;
    } else if (a == "--console") {
      c.console = true;
    } else if (a == "--scene") {
      c.scene = value();
    } else if (a == "--frames") {
      double n = Number(a, value());
      // Written as a negated range so that "nan", which std::stod accepts, fails too. The test
      // comes before the cast because converting a double that does not fit is undefined.
      if (!(n >= 0 && n <= 1e12) || n != std::floor(n))
        throw std::invalid_argument("--frames needs a whole number from 0 to 10^12");
      c.frames = static_cast<long>(n);
    } else if (a == "--fps") {
      c.fps = Number(a, value());
      if (!(c.fps > 0 && c.fps <= 1000)) throw std::invalid_argument("--fps needs a rate in (0, 1000]");
    } else if (a == "--data-dir") {
      c.dataDir = value();
    } else if (a == "--scenes") {
      // Shares its field with --package, so the last of the two given decides both the folder and
      // the packaged flag.
      c.content = value();
      c.packaged = false;
    } else if (a == "--package") {
      c.content = value();
      c.packaged = true;
    } else if (a == "--seed") {
      double n = Number(a, value());
      if (!(n >= 0 && n <= 4294967295.0) || n != std::floor(n))
        throw std::invalid_argument("--seed needs a whole number in 0..4294967295");
      c.seed = static_cast<unsigned>(n);
    } else if (a == "--offline") {
      c.offline = true;
    } else if (a == "--autoplay") {
      c.autoplay = true;
    } else if (a == "--from-level") {
      double n = Number(a, value());
      if (!(n >= 1 && n <= 4) || n != std::floor(n)) throw std::invalid_argument("--from-level needs a level from 1 to 4");
      c.fromLevel = static_cast<int>(n);
    } else if (a == "--record-camera") {
      c.recordCamera = value();
    } else if (a == "--trace") {
      c.trace = true;
    } else if (a == "--screenshot") {
      c.screenshot = value();
    } else if (a == "--quality") {
      double n = Number(a, value());
      if (!(n >= 0 && n <= 31) || n != std::floor(n)) throw std::invalid_argument("--quality needs a level index");
      c.quality = static_cast<int>(n);
    } else if (a == "--camera-path") {
      c.cameraPath = value();
    } else if (a == "--frame-times") {
      c.frameTimes = value();
    } else if (a == "--command") {
      c.commands.push_back(value());
    } else if (a == "--component-reference") {
      c.componentReference = true;
    } else if (a == "--help" || a == "-h") {
      // Does not end the parsing: an unknown option after --help still throws.
      c.help = true;
    } else {
      throw std::invalid_argument("unknown option '" + a + "'");
    }
  }
  if (c.autoplay && (c.console || !c.screenshot.empty()))
    throw std::invalid_argument("--autoplay plays the game itself; it goes with neither --console nor --screenshot");
  // Tests whether a level was given, not its value.
  if ((c.fromLevel || c.trace) && !c.autoplay)
    throw std::invalid_argument("--from-level and --trace go with --autoplay");
  if (!c.screenshot.empty() && (c.headless || c.console))
    throw std::invalid_argument("--screenshot draws in a window; it goes with neither --headless nor --console");
  return c;
}

std::string Usage() {
  return "usage: hushaby [--headless] [--console] [--scene NAME|FILE] [--frames N] [--fps F]\n"
         "               [--data-dir DIR] [--scenes DIR | --package DIR] [--seed N] [--offline]\n"
         "               [--screenshot FILE.png] [--quality N] [--camera-path FILE] [--frame-times FILE]\n"
         "               [--command LINE]... [--autoplay [--from-level N] [--trace]] [--record-camera FILE]\n"
         "       hushaby --component-reference [--data-dir DIR]\n";
}

std::filesystem::path DefaultDataDir() {
  // A variable that is set but empty counts as unset, here and for HOME below.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "hushaby";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".local" / "share" / "hushaby";
  // With neither variable, the data goes to a hidden folder under the current directory, so it
  // depends on where the program is started.
  return std::filesystem::current_path() / ".hushaby";
}

}  // namespace app
