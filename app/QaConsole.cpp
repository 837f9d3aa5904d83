/*
 * Reads text commands, runs each against the engine and answers in JSON. Run splits the input into
 * lines and Execute looks up the first word in a shared table and hands the rest of the line to
 * that command's handler. Handlers parse their arguments with the helpers above them, throw on bad
 * input, and wrap results with Ok; Execute turns exceptions into failed answers. The built-in
 * handlers enter the table during static initialisation, and other code adds its own through
 * Register. Game time moves only when a handler runs frames, so input commands such as hold need a
 * later frames or step.
 */
#include "app/QaConsole.h"

#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <istream>
#include <ostream>
#include <sstream>

#include "engine/core/Engine.h"
#include "engine/core/JsonFile.h"
#include "engine/core/Log.h"
#include "engine/core/SceneEvent.h"
#include "engine/core/TypeDescription.h"
#include "engine/core/TypeRegistry.h"
#include "engine/device/DeviceServices.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Layout.h"

namespace app {
namespace {
using Json = nlohmann::json;
using engine::Engine;
using engine::SceneObject;

// The table is built on first use, so a Register call made while other statics are still being
// initialised finds it ready. The transparent comparison lets a string_view be looked up without
// making a string.
std::map<std::string, QaConsole::Command, std::less<>>& Table() {
  static std::map<std::string, QaConsole::Command, std::less<>> table;
  return table;
}

// The result points into the caller's text and must not outlive it. The casts matter because
// isspace is undefined for negative char values, which bytes beyond ASCII can have.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// Splits off the first word.
std::string_view Word(std::string_view& s) {
  // For "  set A#B.c 1 " this returns "set" and leaves "A#B.c 1" in s, so repeated calls walk
  // through the arguments. With nothing left it returns an empty view, which callers treat as a
  // missing argument.
  s = Trim(s);
  size_t end = 0;
  while (end < s.size() && !std::isspace(static_cast<unsigned char>(s[end]))) ++end;
  std::string_view w = s.substr(0, end);
  s = Trim(s.substr(end));
  return w;
}

// The most frames one command runs: over four hours of play at 60 fps.
constexpr double kMaxFrames = 1e6;

double Number(std::string_view text, const char* what) {
  double v = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // The end pointer must reach the end of the text, which refuses "12abc". The finiteness test is
  // needed because from_chars itself accepts "inf" and "nan", and a NaN would slip through the
  // range comparisons that callers make.
  if (ec != std::errc() || ptr != text.data() + text.size() || text.empty() || !std::isfinite(v))
    throw ConsoleError(std::string(what) + " must be a finite number");
  return v;
}

// A whole number in [min, max], compared before any conversion.
long WholeNumber(std::string_view text, const char* what, double min, double max) {
  double v = Number(text, what);
  // "1e3" passes as 1000, while "2.5" differs from its floor and is refused. Converting an
  // out-of-range double to an integer is undefined, so the cast relies on this check.
  if (v < min || v > max || v != std::floor(v))
    throw ConsoleError(fmt::format("{} must be a whole number from {} to {}", what, min, max));
  return static_cast<long>(v);
}

// Repeats the offending text in the error, so whoever typed the command sees what was read as
// JSON.
Json ParseJson(std::string_view text) {
  try {
    return engine::ParseJsonText(text, {64 * 1024, 64});
  } catch (const std::exception& e) {
    throw ConsoleError(fmt::format("not a JSON value ({}): {}", e.what(), text));
  }
}

Json Vec(const engine::Vec3& v) { return Json::array({v.x, v.y, v.z}); }

// An object by path in the active scene, then in the persistent one.
SceneObject& FindObject(Engine& e, std::string_view path) {
  if (path.empty()) throw ConsoleError("an object path is needed");
  // A leading @ is optional: "@Room/Lamp" and "Room/Lamp" name the same object. When both scenes
  // have an object at the path, the active scene's is returned.
  if (path.front() == '@') path.remove_prefix(1);
  for (engine::Scene* scene : {&e.scenes().active(), &e.scenes().persistent()})
    if (SceneObject* o = scene->Find(path)) return *o;
  throw ConsoleError("no object at '" + std::string(path) + "'");
}

// "Path#Type" -> the object and its component.
engine::Component& FindComponent(Engine& e, std::string_view ref) {
  auto hash = ref.find('#');
  if (hash == std::string_view::npos) throw ConsoleError("expected Path#Type");
  SceneObject& o = FindObject(e, ref.substr(0, hash));
  std::string_view type = ref.substr(hash + 1);
  try {
    // A null result falls through to the error at the end, while a LoadError is passed on with its
    // own message; either way the caller sees a ConsoleError.
    if (engine::Component* c = engine::FindComponentByTypeName(o, type)) return *c;
  } catch (const engine::LoadError& err) {
    throw ConsoleError(err.what());
  }
  throw ConsoleError("'" + o.path() + "' has no " + std::string(type));
}

// A field is read or written through its description and the component together. FindField throws
// rather than return a null info, so handlers use it unchecked.
struct FieldRef {
  engine::Component& component;
  const engine::FieldInfo* info;
};

// "Path#Type.field" -> the component and its registered field.
FieldRef FindField(Engine& e, std::string_view ref) {
  auto hash = ref.find('#');
  // The last dot is used because object names may contain dots. In "Room.2/Lamp#Light.on" the hash
  // is at 11 and the last dot at 17, which leaves "on" as the field. In "Room.2/Lamp#Light" the
  // last dot is at 4, before the hash, so the field is missing and the text is refused.
  auto dot = ref.rfind('.');
  if (dot == std::string_view::npos || hash == std::string_view::npos || dot < hash)
    throw ConsoleError("expected PATH#Type.field");
  engine::Component& c = FindComponent(e, ref.substr(0, dot));
  std::string_view name = ref.substr(dot + 1);
  const engine::FieldInfo* f = c.type() ? c.type()->FindField(name) : nullptr;
  if (!f) throw ConsoleError(c.typeName() + " has no field '" + std::string(name) + "'");
  return {c, f};
}

// A component without a registered type gives an empty object. A getter that throws puts its
// message in angle brackets in that field's place, so one bad field does not lose the others.
Json Fields(const engine::Component& c) {
  Json fields = Json::object();
  if (!c.type()) return fields;
  for (const engine::FieldInfo* f : c.type()->AllFields()) {
    try {
      fields[f->name] = f->Get(c);
    } catch (const std::exception& err) {
      fields[f->name] = std::string("<") + err.what() + ">";
    }
  }
  return fields;
}

// The short form is what Tree repeats for every object. The deep form adds the transform and the
// components with their fields, but lists children by name only, so its size does not grow with
// the whole subtree.
Json Describe(const SceneObject& o, bool deep) {
  Json j = {{"name", o.name()},
            {"path", o.path()},
            {"active", o.activeSelf()},
            {"activeInHierarchy", o.activeInHierarchy()},
            {"layer", o.layer()},
            {"tag", o.tag()}};
  if (deep) {
    j["position"] = Vec(o.transform().position());
    j["rotation"] = Vec(o.transform().eulerAngles());
    j["localScale"] = Vec(o.transform().localScale());
    Json components = Json::array();
    for (engine::Component* c : o.components()) {
      // Destroyed components can still be in the list, so they are passed over here, as destroyed
      // children are below.
      if (c->destroyed()) continue;
      components.push_back({{"type", c->typeName()}, {"enabled", c->enabled()}, {"fields", Fields(*c)}});
    }
    j["components"] = components;
    Json children = Json::array();
    for (SceneObject* child : o.children())
      if (!child->destroyed()) children.push_back(child->name());
    j["children"] = children;
  }
  return j;
}

// Nests the short description of each living child under its parent, depth first. The destroyed
// test applies to children only; the caller decides about the root.
Json Tree(const SceneObject& o) {
  Json j = Describe(o, false);
  Json children = Json::array();
  for (SceneObject* child : o.children())
    if (!child->destroyed()) children.push_back(Tree(*child));
  j["children"] = children;
  return j;
}

// Operations by name take JSON arguments; references in them name objects by path.
class ConsoleResolver : public engine::Resolver {
  // Kept as a reference: a resolver is made on the stack for one command and must not outlive the
  // engine.
  Engine& e_;

 public:
  explicit ConsoleResolver(Engine& e) : e_(e) {}
  SceneObject& Object(std::string_view path) override {
    try {
      return FindObject(e_, path);
    } catch (const ConsoleError& err) {
      // Turned into a LoadError because the set and call handlers catch that type around the
      // engine's code, and turn it back into a ConsoleError.
      throw engine::LoadError(err.what());
    }
  }
  std::shared_ptr<engine::Resource> Asset(std::string_view path) override {
    auto r = e_.resources().Load(path);
    if (!r) throw engine::LoadError("no resource '" + std::string(path) + "'");
    return r;
  }
};

// Sets "ok" last, so a handler's own field of that name would be overwritten.
Json Ok(Json fields = Json::object()) {
  fields["ok"] = true;
  return fields;
}

// Each held object gets a pointer of its own, so a hold on one button and
// a tap on another can overlap like two fingers.
engine::PointerId PointerFor(const std::string& path) {
  // Lives as long as the program, so a release finds the id that the hold on the same path used.
  // The first path gets 1000, the second 1001; entries are not removed, so no id is given to two
  // paths.
  static std::map<std::string, engine::PointerId> ids;
  auto it = ids.find(path);
  if (it == ids.end()) it = ids.emplace(path, static_cast<engine::PointerId>(1000 + ids.size())).first;
  return it->second;
}

// The centre of an object's rect on screen, where a finger would touch it.
engine::Vec2 TouchPoint(SceneObject& o) {
  auto placement = engine::PlacementOf(o);
  if (!placement) throw ConsoleError("'" + o.path() + "' is not on a canvas");
  // The centre is worked out in the rect's own coordinates and then converted: x 10 with width 40
  // gives 30 before ToScreen.
  const engine::Rect& r = placement->local;
  return placement->ToScreen({r.x + r.width / 2, r.y + r.height / 2});
}

// Out-of-range values are refused rather than clamped, so a mistyped tilt does not pass as a full
// one.
float Axis(std::string_view text, const char* what) {
  double v = Number(text, what);
  if (v < -1 || v > 1) throw ConsoleError(std::string(what) + " must be in -1..1");
  return static_cast<float>(v);
}

// The constant exists only so that its initialiser runs once and fills the table; its value is not
// used.
const bool builtins = [] {
  QaConsole::Register("help", "help", [](Engine&, std::string_view) {
    Json commands = Json::array();
    // The map is ordered by name, so the usages come out alphabetically by command, including
    // those added by other layers.
    for (auto& [name, c] : QaConsole::Commands()) commands.push_back(c.usage);
    return Ok({{"commands", commands}});
  });
  QaConsole::Register("load", "load SCENE", [](Engine& e, std::string_view args) {
    // LoadNow reports failure by a non-empty text rather than by throwing. The answer names the
    // scene that is active afterwards.
    std::string error = e.scenes().LoadNow(Trim(args));
    if (!error.empty()) throw ConsoleError(error);
    return Ok({{"scene", e.scenes().activeSceneName()}});
  });
  QaConsole::Register("frames", "frames N", [](Engine& e, std::string_view args) {
    // The upper limit of a million fits an int, so the cast does not change the number.
    e.Frames(static_cast<int>(WholeNumber(Trim(args), "N", 0, kMaxFrames)));
    return Ok({{"frame", e.time().frameCount}, {"time", e.time().time}});
  });
  QaConsole::Register("step", "step SECONDS", [](Engine& e, std::string_view args) {
    double s = Number(Trim(args), "SECONDS");
    // The same frame limit expressed in seconds: at 1/60 s a frame it is about 16667 s.
    const double most = kMaxFrames * e.options().frameSeconds;
    if (s < 0 || s > most) throw ConsoleError(fmt::format("SECONDS must be from 0 to {}", most));
    long before = e.time().frameCount;
    // Zero seconds skips the engine and answers with 0 frames. The count is taken from the
    // engine's frame counter, so it reports what ran, not what was asked for.
    if (s > 0) e.Advance(s);
    return Ok({{"frames", e.time().frameCount - before}, {"time", e.time().time}});
  });
  QaConsole::Register("tree", "tree [PATH]", [](Engine& e, std::string_view args) {
    args = Trim(args);
    if (!args.empty()) return Ok({{"tree", Tree(FindObject(e, args))}});
    Json scenes = Json::object();
    for (engine::Scene* scene : e.scenes().loaded()) {
      Json roots = Json::array();
      for (SceneObject* r : scene->roots())
        if (!r->destroyed()) roots.push_back(Tree(*r));
      scenes[scene->persistent() ? "persistent" : "active"] = {{"name", scene->name()}, {"objects", roots}};
    }
    return Ok({{"scenes", scenes}});
  });
  QaConsole::Register("object", "object PATH", [](Engine& e, std::string_view args) {
    return Ok({{"object", Describe(FindObject(e, Trim(args)), true)}});
  });
  QaConsole::Register("get", "get PATH#Type.field", [](Engine& e, std::string_view args) {
    FieldRef field = FindField(e, Trim(args));
    return Ok({{"value", field.info->Get(field.component)}});
  });
  QaConsole::Register("set", "set PATH#Type.field JSON", [](Engine& e, std::string_view args) {
    // Word takes only the field reference; args then holds the whole rest of the line, so the JSON
    // value may contain spaces.
    FieldRef field = FindField(e, Word(args));
    ConsoleResolver resolver(e);
    try {
      field.info->Set(field.component, ParseJson(args), resolver);
    } catch (const engine::LoadError& err) {
      throw ConsoleError(err.what());
    }
    // Read back through the getter, so the answer shows what the component now holds, which a
    // setter may have changed from the value sent.
    return Ok({{"value", field.info->Get(field.component)}});
  });
  QaConsole::Register("call", "call PATH[#Type] OPERATION [JSON-ARGS]", [](Engine& e, std::string_view args) {
    std::string_view ref = Word(args);
    std::string_view op = Word(args);
    if (op.empty()) throw ConsoleError("an operation name is needed");
    // Without a hash, find gives npos and substr(0, npos) is the whole reference. The object is
    // then found by the full text, and MakeCall gets an empty type name. Missing arguments are
    // passed as a null JSON value.
    auto hash = ref.find('#');
    SceneObject& o = FindObject(e, ref.substr(0, hash));
    ConsoleResolver resolver(e);
    try {
      auto call = engine::SceneEvent::MakeCall(
          o, hash == std::string_view::npos ? std::string() : std::string(ref.substr(hash + 1)), std::string(op),
          args.empty() ? Json() : ParseJson(args), resolver);
      call.invoke(engine::OpTarget{&o, call.component.get()});
    } catch (const engine::LoadError& err) {
      throw ConsoleError(err.what());
    }
    return Ok();
  });
  QaConsole::Register("types", "types [NAME]", [](Engine&, std::string_view args) {
    const std::string_view name = Trim(args);
    if (name.empty()) {
      // The object type is described first and separately from the registered component types, and
      // the lookup by name below tests for it first for the same reason.
      Json types = Json::array({engine::DescribeType(engine::TypeRegistry::ObjectType())});
      for (const engine::TypeInfo* t : engine::TypeRegistry::All()) types.push_back(engine::DescribeType(*t));
      return Ok({{"types", types}});
    }
    const engine::TypeInfo& object = engine::TypeRegistry::ObjectType();
    const engine::TypeInfo* type = name == object.name ? &object : engine::TypeRegistry::Find(name);
    if (!type) throw ConsoleError("no component type is named '" + std::string(name) + "'");
    return Ok({{"type", engine::DescribeType(*type)}});
  });
  QaConsole::Register("prefs", "prefs", [](Engine& e, std::string_view) {
    Json values = Json::object();
    for (auto& [key, v] : e.prefs().All())
      values[key] = std::visit([](auto x) { return Json(x); }, v);
    return Ok({{"prefs", values}});
  });
  QaConsole::Register("pref", "pref get KEY | pref int KEY N | pref float KEY X", [](Engine& e, std::string_view args) {
    std::string_view what = Word(args);
    std::string key(Word(args));
    if (key.empty()) throw ConsoleError("a key is needed");
    if (what == "get") {
      // Held in a local because the iterator found next points into it. A key that is not stored
      // answers ok with a null value, so callers can tell it from a stored zero.
      auto all = e.prefs().All();
      auto it = all.find(key);
      Json value = it == all.end() ? Json(nullptr) : std::visit([](auto x) { return Json(x); }, it->second);
      return Ok({{"key", key}, {"value", value}});
    }
    if (what == "int") {
      e.prefs().SetInt(key, static_cast<int>(WholeNumber(Trim(args), "an int preference", INT_MIN, INT_MAX)));
    } else if (what == "float") {
      double v = Number(Trim(args), "the value");
      // Checked before narrowing, since converting a double such as 1e39, beyond the largest float
      // of about 3.4e38, is undefined.
      if (std::abs(v) > FLT_MAX) throw ConsoleError("the value is beyond a float");
      if (!e.prefs().SetFloat(key, static_cast<float>(v))) throw ConsoleError("the value was not stored");
    } else {
      throw ConsoleError("pref get, pref int or pref float");
    }
    return Ok({{"key", key}});
  });
  QaConsole::Register("timescale", "timescale X", [](Engine& e, std::string_view args) {
    double v = Number(Trim(args), "X");
    // Number has already refused NaN, so these two comparisons cover every value that could be
    // outside the range.
    if (v < 0 || v > engine::TimeState::kMaxTimeScale)
      throw ConsoleError(fmt::format("the time scale must be from 0 to {}", engine::TimeState::kMaxTimeScale));
    e.time().timeScale = static_cast<float>(v);
    return Ok({{"timeScale", v}});
  });
  // Presses go through the real pointer path: whatever lies on top at that
  // point of the screen (a blocking panel, an ad) gets the touch.
  QaConsole::Register("press", "press PATH", [](Engine& e, std::string_view args) {
    SceneObject& o = FindObject(e, Trim(args));
    engine::Vec2 at = TouchPoint(o);
    // The point and id are fixed before the frame runs. The frame may move or destroy the object,
    // and the release must still go to the same place with the same pointer, so the object is not
    // touched again after it.
    engine::PointerId id = PointerFor(o.path());
    engine::Input().PointerDown(id, at);
    e.Frames(1);  // held for one frame, as a tap is
    engine::Input().PointerUp(id, at);
    return Ok({{"at", {at.x, at.y}}, {"frame", e.time().frameCount}});
  });
  QaConsole::Register("hold", "hold PATH", [](Engine& e, std::string_view args) {
    SceneObject& o = FindObject(e, Trim(args));
    engine::Vec2 at = TouchPoint(o);
    // Runs no frame and leaves the pointer down. It stays so until a release for the same path,
    // with the frames in between run by other commands.
    engine::Input().PointerDown(PointerFor(o.path()), at);
    return Ok({{"at", {at.x, at.y}}});
  });
  QaConsole::Register("release", "release PATH", [](Engine& e, std::string_view args) {
    SceneObject& o = FindObject(e, Trim(args));
    // Worked out again, so an object that moved while held is released where it is now. It must
    // still exist and be on a canvas, or the command fails and the pointer stays down.
    engine::Vec2 at = TouchPoint(o);
    engine::Input().PointerUp(PointerFor(o.path()), at);
    return Ok({{"at", {at.x, at.y}}});
  });
  QaConsole::Register("joystick", "joystick X Y", [](Engine&, std::string_view args) {
    // Read in separate statements because each Word call removes a word, so X has to be taken
    // before Y. Nothing here returns the stick to rest: send "joystick 0 0" to stop.
    float x = Axis(Word(args), "X");
    float y = Axis(Word(args), "Y");
    engine::Input().GamepadAxis("leftx", x);
    engine::Input().GamepadAxis("lefty", -y);  // forward is up the stick
    return Ok({{"move", {x, y}}});
  });
  QaConsole::Register("look", "look X Y", [](Engine&, std::string_view args) {
    float x = Axis(Word(args), "X");
    float y = Axis(Word(args), "Y");
    engine::Input().GamepadAxis("rightx", x);
    // The sign is flipped as for the move stick: "look 0 0.5" sends -0.5 on this axis, while the
    // answer repeats the 0.5 that was typed.
    engine::Input().GamepadAxis("righty", -y);
    return Ok({{"look", {x, y}}});
  });
  QaConsole::Register("key", "key down|up NAME", [](Engine&, std::string_view args) {
    std::string_view how = Word(args);
    // The whole rest of the line is the key name, so names with spaces work.
    std::string_view key = Trim(args);
    if (key.empty()) throw ConsoleError("a key name is needed");
    if (how == "down") {
      engine::Input().KeyDown(key);
    } else if (how == "up") {
      engine::Input().KeyUp(key);
    } else {
      throw ConsoleError("key down NAME or key up NAME");
    }
    return Ok();
  });
  QaConsole::Register("reachability", "reachability none|carrier|local|device", [](Engine&, std::string_view args) {
    // "device" maps to an empty optional, which means no override. An unknown word is told apart
    // from it by the iterator, not by the value.
    static const std::map<std::string, std::optional<engine::Reachability>, std::less<>> kinds = {
        {"none", engine::Reachability::NotReachable},
        {"carrier", engine::Reachability::ViaCarrier},
        {"local", engine::Reachability::ViaLocalNetwork},
        {"device", std::nullopt}};
    auto it = kinds.find(Trim(args));
    if (it == kinds.end()) throw ConsoleError("reachability none, carrier, local or device");
    engine::DeviceServices::Current().SetReachabilityOverride(it->second);
    return Ok({{"reachability", it->first}});
  });
  QaConsole::Register("log", "log [N]", [](Engine&, std::string_view args) {
    args = Trim(args);
    // Twenty lines when no number is given; the upper limit is the number of lines the log keeps.
    long n = args.empty() ? 20 : WholeNumber(args, "N", 0, engine::Log::kRecentLines);
    Json lines = Json::array();
    for (auto& l : engine::Log::Recent(static_cast<size_t>(n)))
      lines.push_back({{"level", engine::LogLevelName(l.level)}, {"text", l.text}});
    return Ok({{"lines", lines}});
  });
  return true;
}();

}  // namespace

// Holds a reference, so the engine must outlive the console. The command table is shared by all
// consoles.
QaConsole::QaConsole(Engine& engine) : engine_(engine) {}

bool QaConsole::Register(std::string name, std::string usage, Handler handler) {
  // Registering a name again replaces the earlier command, so a later layer can take over a
  // built-in one. The result is always true, which lets a static constant be initialised by the
  // call.
  Table()[std::move(name)] = Command{std::move(usage), std::move(handler)};
  return true;
}

const std::map<std::string, QaConsole::Command, std::less<>>& QaConsole::Commands() { return Table(); }

// An unknown or empty command is answered directly. Handlers receive the rest of the line already
// trimmed at both ends, and any std::exception they throw, ConsoleError or not, becomes an answer
// with its message. What a handler did before throwing is not undone.
nlohmann::json QaConsole::Execute(std::string_view line) {
  std::string_view rest = line;
  std::string_view name = Word(rest);
  auto it = Table().find(name);
  if (it == Table().end())
    return {{"ok", false}, {"error", "unknown command '" + std::string(name) + "' (try help)"}};
  try {
    return it->second.handler(engine_, rest);
  } catch (const std::exception& e) {
    return {{"ok", false}, {"error", e.what()}};
  }
}

int QaConsole::Run(std::istream& in, std::ostream& out) {
  std::string line;
  while (std::getline(in, line)) {
    std::string_view trimmed = Trim(line);
    // Blank lines and lines starting with # get no answer, so a script that pairs commands with
    // answers must not count them.
    if (trimmed.empty() || trimmed.front() == '#') continue;
    // Handled here rather than in the table, so help does not list it. Each answer is flushed
    // before the next line is read, so a script may wait for it before sending more.
    if (trimmed == "quit") break;
    // Keys, names and messages may carry any bytes; the answer is UTF-8.
    out << Execute(trimmed).dump(-1, ' ', false, Json::error_handler_t::replace) << std::endl;
  }
  // The status is 0 even when commands failed; callers must look at "ok" in the answers.
  return 0;
}

}  // namespace app
