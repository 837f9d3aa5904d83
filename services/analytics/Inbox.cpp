/*
 * Reads push messages from JSON files in a folder and hands them over in name order. Take collects
 * the candidate files, sorts them, then reads and parses each one; a good file is deleted and a
 * bad one renamed, so neither is picked up by the next call. When deleting or renaming fails, the
 * path stays in taken_, which keeps the file from being handled again by this object.
 */
#include "services/analytics/Inbox.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/JsonFile.h"
#include "engine/core/Log.h"

namespace services {
namespace fs = std::filesystem;
namespace {

using nlohmann::json;

// A message is a title, a body and a few data fields.
constexpr size_t kMaxMessageBytes = 64 * 1024;
// A valid message nests three objects deep at most (message, notification, android), so this
// leaves room for unknown fields while bounding the parser.
constexpr int kMaxMessageDepth = 8;

// Absent and null both give nullptr, so a writer may put null for any optional field. Another type
// throws with the full path, built from where and key: a number as title reports
// "notification.title" must be a string.
const json* Member(const json& object, const char* key, json::value_t type, const char* where) {
  auto it = object.find(key);
  if (it == object.end() || it->is_null()) return nullptr;
  if (it->type() != type)
    throw std::runtime_error(fmt::format("\"{}{}\" must be {}", where, key,
                                         type == json::value_t::object ? "an object" : "a string"));
  return &*it;
}

std::string Text(const json& object, const char* key, const char* where = "") {
  const json* v = Member(object, key, json::value_t::string, where);
  return v ? v->get<std::string>() : std::string();
}

}  // namespace

Inbox::Inbox(fs::path folder) : folder_(std::move(folder)) {
  // An empty path means no inbox: nothing is created here, and Take returns at once.
  if (folder_.empty()) return;
  std::error_code ec;
  fs::create_directories(folder_, ec);
  // Failing to make the folder is logged, not thrown, so construction still succeeds.
  if (ec) engine::Log::Error(fmt::format("The messaging inbox {} cannot be made: {}", folder_.string(), ec.message()));
}

Message Inbox::Parse(const json& doc) {
  if (!doc.is_object()) throw std::runtime_error("a message must be a JSON object");
  Message m;
  m.from = Text(doc, "from");
  m.link = Text(doc, "link");
  if (const json* n = Member(doc, "notification", json::value_t::object, "")) {
    Notification note{Text(*n, "title", "notification."), Text(*n, "body", "notification."), std::nullopt};
    if (const json* a = Member(*n, "android", json::value_t::object, "notification."))
      note.android = AndroidNotification{Text(*a, "channel_id", "notification.android.")};
    m.notification = std::move(note);
  }
  if (const json* d = Member(doc, "data", json::value_t::object, "")) {
    for (const auto& [key, value] : d->items()) {
      // Values are not converted: {"level": 3} is refused, {"level": "3"} is accepted. One bad
      // value rejects the whole message.
      if (!value.is_string()) throw std::runtime_error(fmt::format("\"data.{}\" must be a string", key));
      m.data.emplace(key, value.get<std::string>());
    }
  }
  return m;
}

std::vector<Message> Inbox::Take() {
  std::vector<Message> messages;
  if (folder_.empty()) return messages;
  std::error_code ec;
  std::vector<fs::path> files;
  // With ec, a folder that cannot be opened gives an empty loop instead of an exception. The
  // leading-dot test below is needed because ".msg.json" also has the extension ".json".
  for (const auto& entry : fs::directory_iterator(folder_, ec)) {
    const fs::path& p = entry.path();
    // Other programs write here: a link is not followed, nor a pipe opened.
    if (p.extension() == ".json" && p.filename().string().front() != '.' && !entry.is_symlink(ec) &&
        entry.is_regular_file(ec) && !taken_.contains(p))
      files.push_back(p);
  }
  // Directory iteration has no specified order; sorting whole paths gives name order, in which
  // "10.json" comes before "9.json".
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    // Marked before reading; the mark is lifted below only once the file has left its name.
    taken_.insert(file);
    try {
      std::string text = engine::ReadRegularFile(file, kMaxMessageBytes, engine::FileLinks::Refuse);
      messages.push_back(Parse(engine::ParseJsonText(text, {kMaxMessageBytes, kMaxMessageDepth})));
    } catch (const std::exception& e) {
      // "a.json" becomes "a.json.broken", whose extension is ".broken", so the scan above passes
      // over it.
      const fs::path aside = file.string() + ".broken";
      std::error_code moveError;
      fs::rename(file, aside, moveError);
      engine::Log::Error(fmt::format("Inbox message {} is broken ({}); {}", file.filename().string(), e.what(),
                                     moveError ? "it could not be moved aside" : "moved to " + aside.filename().string()));
      // If the rename failed, the mark stays, so the same broken file is not read and logged again
      // at each poll.
      if (!moveError) taken_.erase(file);
      continue;
    }
    std::error_code removeError;
    fs::remove(file, removeError);
    if (!removeError) {
      // Forgetting the path lets a new file of the same name be delivered later.
      taken_.erase(file);
    } else {
      engine::Log::Error(fmt::format("Inbox message {} was delivered but cannot be removed: {}",
                                     file.filename().string(), removeError.message()));
    }
  }
  return messages;
}

}  // namespace services
