/*
 * Checks how an address travels from Device::OpenURL to the program that opens it: as one
 * unaltered argument that no shell interprets. The fixture installs a script as the opener, and
 * the script records its arguments for comparison. Openers may still be running when OpenURL
 * returns, so tests call WaitForOpeners before reading that record. Refused addresses must start
 * nothing and log an error, and an engine without an opener only records the address.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "engine/core/Engine.h"
#include "engine/device/Device.h"
#include "engine/device/DeviceServices.h"
#include "tests/engine/device/DeviceFixtures.h"

namespace {
namespace fs = std::filesystem;

// A stand-in opener that writes the arguments it was given, one per line
// after their count, into "args" beside itself.
class Opener : public testing::Test {
 protected:
  device_test::TempDir dir;
  engine::Engine e;
  engine::DeviceServices* device = nullptr;
  // The marker file appears only if part of an address is run as a command.
  fs::path script, args, marker;

  void SetUp() override {
    script = dir.path() / "opener.sh";
    args = dir.path() / "args";
    marker = dir.path() / "pwned";
    std::ofstream(script) << "#!/bin/sh\n"
                             "out=\"$(dirname \"$0\")/args\"\n"
                             "echo \"$#\" > \"$out\"\n"
                             "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$out\"; done\n";
    ASSERT_EQ(chmod(script.c_str(), 0755), 0);
    device = e.Get<engine::DeviceServices>();
    device->SetOpener(script.string());
  }

  // A missing record gives an empty list, so an opener that never ran fails the comparison.
  std::vector<std::string> Arguments() {
    std::ifstream in(args);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
};

TEST_F(Opener, ShellCharactersReachTheOpenerAsOneArgumentAndRunNothing) {
  const std::string m = marker.string();
  const std::string addresses[] = {
      "https://example.com/'; touch " + m + "'",
      "https://example.com/?q=$(touch " + m + ")",
      "https://example.com/`touch " + m + "`",
      "https://example.com/a; touch " + m,
      "https://example.com/a && touch " + m + " | cat &",
      "market://details?id=a\"; touch " + m + "; \"",
  };
  for (const std::string& address : addresses) {
    // Removes the previous round's record, which could otherwise be taken for this one's.
    fs::remove(args);
    EXPECT_TRUE(engine::Device::OpenURL(address)) << address;
    device->WaitForOpeners();
    // The leading count of 1 shows that the address was not split at its spaces.
    EXPECT_EQ(Arguments(), (std::vector<std::string>{"1", address}));
    EXPECT_FALSE(fs::exists(marker)) << address;
  }
  EXPECT_EQ(device->openedAddresses().size(), std::size(addresses));
}

TEST_F(Opener, AnyOtherAddressIsPassedOnUnchanged) {
  const std::string addresses[] = {"'; touch " + marker.string() + "'", "games/more", "hushaby://levels?x=1"};
  for (const std::string& address : addresses) {
    fs::remove(args);
    EXPECT_TRUE(engine::Device::OpenURL(address)) << address;
    device->WaitForOpeners();
    EXPECT_EQ(Arguments(), (std::vector<std::string>{"1", address}));
  }
  EXPECT_FALSE(fs::exists(marker));
}

TEST_F(Opener, AddressesTheOpenerWouldMisreadAreRefused) {
  // An address starting with a dash would be read as an option. The others are empty, hold a line
  // break or run to 5000 characters.
  const std::string refused[] = {
      "", "--help", "-x https://example.com/", "https://example.com/\n; touch " + marker.string(),
      std::string(5000, 'a'),
  };
  for (const std::string& address : refused) {
    engine::LogCapture log;
    EXPECT_FALSE(engine::Device::OpenURL(address)) << address;
    EXPECT_EQ(log.Texts(engine::LogLevel::Error).size(), 1u) << address;
  }
  // Waiting first makes a missing record mean that nothing was started, not that an opener is
  // still busy.
  device->WaitForOpeners();
  EXPECT_FALSE(fs::exists(args));
  EXPECT_FALSE(fs::exists(marker));
  EXPECT_TRUE(device->openedAddresses().empty());
}

TEST_F(Opener, AMissingOpenerIsAnError) {
  device->SetOpener((dir.path() / "no-such-opener").string());
  engine::LogCapture log;
  EXPECT_FALSE(engine::Device::OpenURL("https://example.com/"));
  EXPECT_TRUE(device_test::Mentions(log, "could not be opened"));
}

TEST(OpenURL, HeadlessRecordsTheAddressWithoutOpening) {
  engine::Engine e;
  auto* device = e.Get<engine::DeviceServices>();
  // Default options leave the opener empty, so nothing is launched here.
  EXPECT_TRUE(device->opener().empty());
  EXPECT_TRUE(engine::Device::OpenURL("https://play.example.com/store/apps/details?id=hushaby"));
  EXPECT_EQ(device->openedAddresses(),
            (std::vector<std::string>{"https://play.example.com/store/apps/details?id=hushaby"}));
}

}  // namespace
