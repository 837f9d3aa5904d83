#pragma once
// The QA console: `hushaby --headless --console` reads one command a line on
// standard input and answers each with one JSON object on standard output,
// so scripts, tests and bug reports can drive the real game. Every answer
// has "ok"; a failed command answers {"ok": false, "error": "..."} and the
// console goes on. README.md lists the commands.
#include <functional>
#include <iosfwd>
#include <map>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {
class Engine;
}

namespace app {

class QaConsole {
 public:
  using Json = nlohmann::json;
  // `args` is the rest of the line after the command word.
  using Handler = std::function<Json(engine::Engine&, std::string_view args)>;

  struct Command {
    std::string usage;
    Handler handler;
  };

 private:
  engine::Engine& engine_;

 public:
  explicit QaConsole(engine::Engine& engine);

  // One command line; never throws.
  Json Execute(std::string_view line);
  // Reads commands until end of input or "quit"; returns the exit status.
  int Run(std::istream& in, std::ostream& out);

  // Later layers (the game) add their own commands.
  static bool Register(std::string name, std::string usage, Handler handler);
  static const std::map<std::string, Command, std::less<>>& Commands();
};

// Thrown by handlers for a bad argument; the console answers it as an error.
struct ConsoleError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

}  // namespace app
