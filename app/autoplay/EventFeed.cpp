/*
 * Gathers task changes and newly logged events into lines, kept in memory and also printed when
 * there is a stream. Poll writes a changed task first, then the events past the last id seen, so
 * an event is written once. All lines of one poll carry that poll's time.
 */
#include "app/autoplay/EventFeed.h"

#include <ostream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "services/Services.h"

namespace autoplay {
namespace {

std::int64_t LastEventId() {
  // MAX over an empty table is NULL; COALESCE makes it 0, so later ids from 1 up count as new.
  auto rows = services::Services::Get().database().Query("SELECT COALESCE(MAX(id), 0) FROM events");
  if (rows.empty() || rows[0].empty()) return 0;
  const auto* id = std::get_if<std::int64_t>(&rows[0][0]);
  return id ? *id : 0;
}

std::string Text(const services::Database::Value& v) {
  if (const auto* s = std::get_if<std::string>(&v)) return *s;
  return {};
}

// The log's parameters ([{"name", "type", "value"}, ...]) as one short
// object, {"ad_format":"INTER","value":0.0025}; empty when there are none.
std::string Parameters(const std::string& logged) {
  // With exceptions off, malformed text parses to a discarded value, which is no array and so
  // gives an empty result.
  const auto list = nlohmann::json::parse(logged, nullptr, false);
  if (!list.is_array() || list.empty()) return {};
  nlohmann::json out = nlohmann::json::object();
  for (const auto& p : list)
    if (p.is_object() && p.contains("name") && p["name"].is_string()) out[p["name"].get<std::string>()] = p.value("value", nlohmann::json());
  return out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

EventFeed::EventFeed(std::ostream* out) : out_(out), lastEvent_(LastEventId()) {}

void EventFeed::Poll(const std::string& task, double time) {
  if (task != lastTask_) {
    // An empty task is remembered though not written, so the same text coming back after a gap
    // gets a new line.
    lastTask_ = task;
    if (!task.empty()) Write("task", task, {}, time);
  }
  auto rows = services::Services::Get().database().Query(
      "SELECT id, name, parameters FROM events WHERE id > ? ORDER BY id", {lastEvent_});
  for (const auto& row : rows) {
    if (row.size() < 3) continue;
    if (const auto* id = std::get_if<std::int64_t>(&row[0])) lastEvent_ = *id;
    Write("event", Text(row[1]), Parameters(Text(row[2])), time);
  }
}

void EventFeed::Write(const std::string& kind, const std::string& text, const std::string& extra, double time) {
  lines_.push_back({kind, text});
  if (out_) *out_ << fmt::format("{:9.2f}  {:<5}  {}{}{}\n", time, kind, text, extra.empty() ? "" : " ", extra);
}

}  // namespace autoplay
