#pragma once
// The messaging inbox: push messages dropped into <dataDir>/inbox/ as files.
// Each *.json file is one message, every field optional, every value a string:
//
//   {
//     "from": "/topics/TestTopic",
//     "link": "https://example.com/offer",
//     "notification": {
//       "title": "The baby is awake",
//       "body": "Come back and settle it",
//       "android": { "channel_id": "reminders" }
//     },
//     "data": { "level": "3", "reason": "comeback" }
//   }
//
// Write a file under another name (".msg.json.tmp") and rename it to *.json,
// so a half-written file is never read. Files are taken in name order; a
// taken file is removed. A file that is no such message is renamed
// "<name>.broken" with an error line. A file that cannot be removed is
// remembered and never delivered twice.
#include <filesystem>
#include <set>
#include <vector>

#include <nlohmann/json.hpp>

#include "services/analytics/Analytics.h"

namespace services {

class Inbox {
  std::filesystem::path folder_;
  std::set<std::filesystem::path> taken_;

 public:
  // An empty folder: no inbox.
  explicit Inbox(std::filesystem::path folder);

  // The messages waiting, each taken out of the folder.
  std::vector<Message> Take();

  const std::filesystem::path& folder() const { return folder_; }

  // Throws std::runtime_error naming what is wrong.
  static Message Parse(const nlohmann::json& doc);
};

}  // namespace services
