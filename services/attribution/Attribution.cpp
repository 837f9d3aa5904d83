/*
 * Checks an app key's length first, then its characters, and returns the first problem as a phrase
 * for log lines.
 */
#include "services/attribution/Attribution.h"

namespace services {

std::optional<std::string> AppKeyProblem(std::string_view appKey) {
  if (appKey.size() != 16) return "it is not 16 characters long";
  for (char c : appKey)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return "it holds characters other than 0-9 and a-f";
  return std::nullopt;
}

}  // namespace services
