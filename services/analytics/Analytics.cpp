/*
 * Gives the analytics enums their printable names, reads a dependency status back from its name,
 * and reports which naming rules an event name breaks. Enum values serve directly as indexes into
 * the name arrays, so each array has to stay in the order of its enum. The functions keep no
 * state, and judging a name does not block it: the caller decides what to do with the reported
 * problem.
 */
#include "services/analytics/Analytics.h"

#include <array>

namespace services {
namespace {

constexpr std::array<const char*, 8> kDependencyNames = {
    "Available",         "UnavailableDisabled",       "UnavailableInvalid",  "UnavailableMissing",
    "UnavailablePermission", "UnavailableUpdateRequired", "UnavailableUpdating", "UnavailableOther"};

// Plain ASCII ranges, independent of the locale: an accented letter in UTF-8 is neither letter nor
// digit here, so it breaks the character rule.
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// What the real service checks in an event name, in the order it reports them.
struct NameRule {
  bool (*breaks)(std::string_view name);
  const char* problem;
};
constexpr NameRule kNameRules[] = {
    {[](std::string_view n) { return n.size() > 40; }, "it is longer than 40 characters"},
    {[](std::string_view n) { return n.empty() || !IsLetter(n.front()); }, "it does not start with a letter"},
    {[](std::string_view n) {
       for (char c : n)
         if (!IsLetter(c) && !IsDigit(c) && c != '_') return true;
       return false;
     },
     "it holds characters other than letters, digits and underscores"},
};

}  // namespace

const char* DependencyStatusName(DependencyStatus status) {
  const auto i = static_cast<size_t>(status);
  // A value outside the array, say 9 cast from an integer, gives "Unknown" instead of reading past
  // the end.
  return i < kDependencyNames.size() ? kDependencyNames[i] : "Unknown";
}

std::optional<DependencyStatus> DependencyStatusFromName(std::string_view name) {
  // The match is exact, including case, and "Unknown" is not in the table, so it gives nullopt.
  for (size_t i = 0; i < kDependencyNames.size(); ++i)
    if (name == kDependencyNames[i]) return static_cast<DependencyStatus>(i);
  return std::nullopt;
}

std::optional<std::string> EventNameProblem(std::string_view name) {
  std::string problems;
  // Every rule is tried, not just up to the first one broken. "9-lives" breaks two, and both texts
  // come back joined by "; "; an empty name breaks only the first-letter rule.
  for (const NameRule& rule : kNameRules) {
    if (!rule.breaks(name)) continue;
    if (!problems.empty()) problems += "; ";
    problems += rule.problem;
  }
  if (problems.empty()) return std::nullopt;
  return problems;
}

const char* RequestStatusName(RequestStatus status) {
  constexpr std::array<const char*, 4> kNames = {"Pending", "Completed", "Failed", "Cancelled"};
  // Unlike DependencyStatusName, at() throws std::out_of_range for a value with no name.
  return kNames.at(static_cast<size_t>(status));
}

const char* MessagingErrorName(MessagingError error) {
  constexpr std::array<const char*, 5> kNames = {"None", "Unknown", "FailedToRegisterForRemoteNotifications",
                                                 "InvalidTopicName", "NoRegistrationToken"};
  return kNames.at(static_cast<size_t>(error));
}

}  // namespace services
