#include "app/autoplay/EventFeed.h"

#include <ostream>

#include <fmt/format.h>

#include "services/Services.h"

namespace autoplay {
namespace {

std::int64_t LastEventId() {
  auto rows = services::Services::Get().database().Query("SELECT COALESCE(MAX(id), 0) FROM events");
  if (rows.empty() || rows[0].empty()) return 0;
  const auto* id = std::get_if<std::int64_t>(&rows[0][0]);
  return id ? *id : 0;
}

std::string Text(const services::Database::Value& v) {
  if (const auto* s = std::get_if<std::string>(&v)) return *s;
  return {};
}

}  // namespace

EventFeed::EventFeed(std::ostream* out) : out_(out), lastEvent_(LastEventId()) {}

void EventFeed::Poll(const std::string& task, double time) {
  if (task != lastTask_) {
    lastTask_ = task;
    if (!task.empty()) Write("task", task, {}, time);
  }
  auto rows = services::Services::Get().database().Query(
      "SELECT id, name, parameters FROM events WHERE id > ? ORDER BY id", {lastEvent_});
  for (const auto& row : rows) {
    if (row.size() < 3) continue;
    if (const auto* id = std::get_if<std::int64_t>(&row[0])) lastEvent_ = *id;
    const std::string params = Text(row[2]);
    Write("event", Text(row[1]), params == "[]" ? std::string() : params, time);
  }
}

void EventFeed::Write(const std::string& kind, const std::string& text, const std::string& extra, double time) {
  lines_.push_back({kind, text});
  if (out_) *out_ << fmt::format("{:9.2f}  {:<5}  {}{}{}\n", time, kind, text, extra.empty() ? "" : " ", extra);
}

}  // namespace autoplay
