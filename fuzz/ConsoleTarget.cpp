// QA console input: every line a command, on a loaded scene. Each answer
// must be one line of JSON in valid UTF-8. Commands that would only make
// time pass for long (frames or step beyond a few frames) are left out, so
// that the run measures inputs rather than frames.
//
// One engine serves every input; after each input what the commands changed
// goes back as it was (the scene loaded afresh, the clock, the held keys and
// pointers, the network), so that an input means the same whatever ran
// before it and the heap stays as large as it was.
#include <charconv>
#include <sstream>
#include <string_view>

#include "app/QaConsole.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/device/DeviceServices.h"
#include "engine/input/InputSystem.h"
#include "fuzz/FuzzSupport.h"

namespace {

constexpr const char* kScene = "Example";
// Nothing takes a preference away again, so once the store holds more keys
// than this (and every `prefs` answer has grown with it) the next input gets
// a new engine.
constexpr size_t kMostKeys = 256;

std::string_view Trim(std::string_view s) {
  const size_t from = s.find_first_not_of(" \t\r");
  if (from == std::string_view::npos) return {};
  return s.substr(from, s.find_last_not_of(" \t\r") - from + 1);
}

// Frames cost time, not coverage: a command that would run more than a few
// (frames past 10, step past 0.2 s) yet within the console's limit is left
// out, and so is a load of any scene but the small one.
bool Slow(std::string_view line) {
  const std::string_view s = Trim(line);
  const struct {
    std::string_view command;
    double most;
  } kTimed[] = {{"frames", 10}, {"step", 0.2}};
  for (const auto& [command, most] : kTimed) {
    if (s.substr(0, command.size()) != command) continue;
    const std::string_view arg = Trim(s.substr(command.size()));
    double v = 0;
    const auto [end, ec] = std::from_chars(arg.data(), arg.data() + arg.size(), v);
    return ec == std::errc() && end == arg.data() + arg.size() && v > most && v <= 1e6;
  }
  if (s.substr(0, 4) == "load") return s.find(kScene) == std::string_view::npos;
  return false;
}

struct Session {
  engine::Engine* engine = nullptr;  // both live to the end of the run
  app::QaConsole* console = nullptr;
};

Session& Current() {
  static Session s;
  if (s.engine && s.engine->prefs().All().size() <= kMostKeys) return s;
  delete s.console;
  delete s.engine;
  engine::Log::SetEcho(false);
  engine::EngineOptions o;
  o.seed = 1;
  s.engine = new engine::Engine(o);
  s.engine->scenes().LoadNow(kScene);
  s.console = new app::QaConsole(*s.engine);
  return s;
}

void Reset(engine::Engine& e) {
  e.scenes().LoadNow(kScene);
  e.lifecycle().FreeDestroyed();  // the old scene goes now, as at a frame's end
  e.time().timeScale = 1.f;
  engine::Input().LoseFocus();
  engine::Input().PlatformEvents();  // takes the queued presses and the let-go now, without a frame
  engine::DeviceServices::Current().SetReachabilityOverride(std::nullopt);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Session& s = Current();
  std::string kept;
  std::istringstream lines{std::string(fuzz::Bytes(data, size))};
  for (std::string line; std::getline(lines, line);)
    if (!Slow(line)) kept += line + "\n";
  std::istringstream in(kept);
  std::ostringstream out;
  s.console->Run(in, out);
  std::istringstream answers(out.str());
  for (std::string answer; std::getline(answers, answer);) {
    fuzz::ExpectUtf8(answer, "an answer");
    if (!nlohmann::json::accept(answer)) std::abort();
  }
  Reset(*s.engine);
  return 0;
}
