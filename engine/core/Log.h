#pragma once
// The engine's information, warning and error log. Lines go to every sink
// (tests capture them, the QA console keeps the recent ones) and, unless
// echo is off, to standard error with a level tag: "[info] Level Complete".
// Lines are kept as valid UTF-8 (stray bytes become U+FFFD).
#include <fmt/format.h>

#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

const char* LogLevelName(LogLevel level);

class Log {
 public:
  using Sink = std::function<void(const LogLine&)>;

  static void Info(std::string_view text);
  static void Warning(std::string_view text);
  static void Error(std::string_view text);
  static void Write(LogLevel level, std::string_view text);

  // Returns an id for RemoveSink.
  static int AddSink(Sink sink);
  static void RemoveSink(int id);
  static void SetEcho(bool echo);

  // The last lines written, oldest first (at most kRecentLines).
  static std::vector<LogLine> Recent(size_t count);
  static constexpr size_t kRecentLines = 500;
};

// Collects every line written while it lives; tests read `lines`.
class LogCapture {
  int sink_;
  std::vector<LogLine> lines_;

 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogLine>& lines() const { return lines_; }
  std::vector<std::string> Texts(LogLevel level) const;
  std::vector<std::string> Texts() const;
  bool Contains(std::string_view text) const;
  size_t Count(std::string_view text) const;
  void Clear() { lines_.clear(); }
};

}  // namespace engine
