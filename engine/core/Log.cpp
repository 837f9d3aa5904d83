/*
 * Sends each line to standard error, to a bounded list of recent lines and then to the registered
 * sinks, all held in one shared state. The level methods go through Write, which repairs the text
 * once so that every reader gets the same line. LogCapture is a sink bound to its own lifetime,
 * from constructor to destructor.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "engine/core/Utf8.h"

namespace engine {
namespace {

struct LogState {
  std::map<int, Log::Sink> sinks;
  int nextId = 1;
  bool echo = true;
  std::deque<LogLine> recent;
};

LogState& State() {
  // Built on the first call, so code that logs during static initialisation finds it ready.
  static LogState state;
  return state;
}

}  // namespace

const char* LogLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "info";
}

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::Write(LogLevel level, std::string_view text) {
  LogState& s = State();
  LogLine line{level, ValidUtf8(text)};
  if (s.echo) {
    std::fprintf(stderr, "[%s] %s\n", LogLevelName(level), line.text.c_str());
  }
  s.recent.push_back(line);
  // The 501st line pushes out the oldest.
  if (s.recent.size() > kRecentLines) s.recent.pop_front();
  // A sink may add or remove sinks while it runs; walk a copy of the ids.
  std::vector<int> ids;
  for (auto& [id, sink] : s.sinks) ids.push_back(id);
  for (int id : ids) {
    // Looked up again because an earlier sink may have removed this one; a sink added meanwhile
    // gets its first line from the next Write.
    auto it = s.sinks.find(id);
    if (it != s.sinks.end()) it->second(line);
  }
}

int Log::AddSink(Sink sink) {
  LogState& s = State();
  // Ids are not reused, so removing an old id twice cannot hit a newer sink.
  int id = s.nextId++;
  s.sinks.emplace(id, std::move(sink));
  return id;
}

void Log::RemoveSink(int id) { State().sinks.erase(id); }

void Log::SetEcho(bool echo) { State().echo = echo; }

std::vector<LogLine> Log::Recent(size_t count) {
  const auto& recent = State().recent;
  // With 3 lines kept and 10 asked for, all 3 are returned.
  count = std::min(count, recent.size());
  return {recent.end() - static_cast<std::ptrdiff_t>(count), recent.end()};
}

LogCapture::LogCapture()
    : sink_(Log::AddSink([this](const LogLine& line) { lines_.push_back(line); })) {}

LogCapture::~LogCapture() { Log::RemoveSink(sink_); }

std::vector<std::string> LogCapture::Texts(LogLevel level) const {
  std::vector<std::string> out;
  for (const auto& l : lines_)
    if (l.level == level) out.push_back(l.text);
  return out;
}

std::vector<std::string> LogCapture::Texts() const {
  std::vector<std::string> out;
  for (const auto& l : lines_) out.push_back(l.text);
  return out;
}

bool LogCapture::Contains(std::string_view text) const { return Count(text) > 0; }

// Counts whole lines only: "Level" does not match "Level Complete".
size_t LogCapture::Count(std::string_view text) const {
  return static_cast<size_t>(std::count_if(lines_.begin(), lines_.end(),
                                           [&](const LogLine& l) { return l.text == text; }));
}

}  // namespace engine
