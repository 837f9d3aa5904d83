// The one place the game reaches the services: what Get() answers, swapping
// an implementation in, and a vendor SDK's thread handing work to the main
// thread.
#include <thread>

#include "tests/services/ServicesFixture.h"

namespace {
using namespace services;
using servicestest::ServicesFixture;

struct FakeAttribution : Attribution {
  int impressions = 0;
  void PreInitialize(std::string_view) override {}
  void Initialize(std::string_view, const AttributionConfig&, const RemoteConfig&) override {}
  void TrackAdImpression(const ImpressionRecord&) override { ++impressions; }
};

// Uses no fixture, so no engine is started for it.
TEST(ServicesAccess, WithoutAnEngineThereAreNone) { EXPECT_THROW(Services::Get(), std::logic_error); }

TEST_F(ServicesFixture, AnotherImplementationCanStandInForTheGame) {
  auto fake = std::make_unique<FakeAttribution>();
  // Use takes ownership of the fake, so this reference is the only way left to read its count.
  FakeAttribution& seen = *fake;
  svc().Use(std::move(fake));
  Services::Get().attribution().TrackAdImpression({});
  EXPECT_EQ(seen.impressions, 1);
  // The table exists but stays empty: the impression went to the fake alone, not to the local
  // service as well.
  EXPECT_EQ(servicestest::ReadRows(dir.path() / "services.db", "SELECT count(*) FROM ad_impressions"),
            std::vector<std::vector<std::string>>{{"0"}});
  // Passing a null pointer brings the local implementation back.
  svc().Use(std::unique_ptr<Attribution>());
  EXPECT_EQ(&Services::Get().attribution(), &attribution());
}

TEST_F(ServicesFixture, WorkPostedFromAnotherThreadRunsOnTheMainThreadNextFrame) {
  std::thread::id ranOn;
  std::thread sdk([&] { svc().dispatcher().Post([&] { ranOn = std::this_thread::get_id(); }); });
  sdk.join();
  // The thread has already finished, so the work was posted but has not run; a default id stands
  // for no thread.
  EXPECT_EQ(ranOn, std::thread::id());
  Frames(1);
  EXPECT_EQ(ranOn, std::this_thread::get_id());
}

}  // namespace
