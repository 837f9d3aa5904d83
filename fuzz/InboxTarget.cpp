// A message file in the analytics inbox folder, taken as the game takes it.
#include "fuzz/FuzzSupport.h"
#include "services/analytics/Inbox.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto folder = fuzz::Scratch() / "inbox";
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  fuzz::WriteFile(folder / "message.json", fuzz::Bytes(data, size));
  services::Inbox(folder).Take();
  return 0;
}
