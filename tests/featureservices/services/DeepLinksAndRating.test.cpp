/*
 * Checks how links travel from the simulator to the signal bus, and how launching the store rating
 * leaves a lasting mark in the preferences. A link goes from the simulator to the service, which
 * logs it and fires a signal that the recorder collects. The start link is sent during
 * initialisation, so the command line must be read before the world is built; a later link needs a
 * frame to arrive.
 */
#include <gtest/gtest.h>

#include "featureservices/deeplinks/DeepLinkService.h"
#include "featureservices/storerating/StoreRating.h"
#include "foundation/di/Lifecycle.h"
#include "platform/di/TypeRegistry.h"
#include "tests/featureservices/support/ServicesWorld.h"

namespace featureservices::testkit {
namespace {

using platform::sdk::DeepLinkSimulator;

/// Listens from its own initialise step, which runs before the deep-link service's.
class LinkRecorder : public foundation::IInitializable {
 public:
  explicit LinkRecorder(std::shared_ptr<foundation::SignalBus> bus) : bus_(std::move(bus)) {}
  void Initialize() override {
    // The subscription captures this; the fixture shares ownership of the recorder, which keeps
    // the pointer valid after the world is gone.
    bus_->Subscribe<OnDeepLinkActiveSignal>([this](const OnDeepLinkActiveSignal& s) { urls.push_back(s.Url); });
  }
  std::vector<std::string> urls;

 private:
  std::shared_ptr<foundation::SignalBus> bus_;
};

class DeepLinksTest : public ServicesFixture {
 protected:
  static void SetUpTestSuite() {
    ServicesFixture::SetUpTestSuite();
    platform::TypeRegistry::Instance().RegisterModule("tests.featureservices.deeplinks",
                                                      [](platform::TypeRegistry& r) { r.Register<LinkRecorder>(); });
  }
  std::unique_ptr<ServicesWorld> Start() {
    auto world = std::make_unique<ServicesWorld>([this](platform::ContainerBuilder& b) {
      // A factory lets the fixture keep the same instance that the container initialises, and the
      // singleton lifetime keeps it to one.
      b.Register<LinkRecorder>(
           std::function<std::shared_ptr<LinkRecorder>(platform::Container&)>([this](platform::Container& c) {
             recorder = std::make_shared<LinkRecorder>(c.Resolve<foundation::SignalBus>());
             return recorder;
           }),
           platform::Lifetime::Singleton)
          .As<foundation::IInitializable>();
      // The start link fires inside this service's initialise step, so a recorder that subscribed
      // later would miss it.
      DeepLinkServiceInstaller::RegisterDeepLinkService(b);
    });
    Frames(1);
    return world;
  }
  std::shared_ptr<LinkRecorder> recorder;
  ConsoleLines console;
};

TEST_F(DeepLinksTest, NoLinkFiresNothing) {
  auto world = Start();
  // Fails early if the factory did not run; the next line would otherwise dereference a null
  // recorder.
  ASSERT_NE(recorder, nullptr);
  EXPECT_TRUE(recorder->urls.empty());
}

TEST_F(DeepLinksTest, TheStartLinkFiresOnceDuringInitialisationAndLaterLinksFireAgain) {
  const char* argv[] = {"tintora", "--deeplink=game://x"};
  // Must come before Start(), which already runs the initialisation that reads the link.
  DeepLinkSimulator::Current().ReadCommandLine(2, argv);
  auto world = Start();
  EXPECT_EQ(recorder->urls, (std::vector<std::string>{"game://x"}));
  EXPECT_EQ(console.Count("orlavilog OnDeepLinkActivated: game://x"), 1);

  // The query and the escaped space must come through unchanged, with no decoding on the way.
  DeepLinkSimulator::Current().Activate("game://level/12?from=mail&x=%20");
  EXPECT_EQ(recorder->urls.size(), 1u) << "activations arrive from the frame loop, not inside the call";
  Frames(1);
  EXPECT_EQ(recorder->urls, (std::vector<std::string>{"game://x", "game://level/12?from=mail&x=%20"}));
  EXPECT_EQ(console.Count("orlavilog OnDeepLinkActivated: game://level/12?from=mail&x=%20"), 1);
}

TEST_F(DeepLinksTest, ADisposedServiceNoLongerListens) {
  auto world = Start();
  // Destroying the world disposes the service, while the simulator carries on.
  world.reset();
  DeepLinkSimulator::Current().Activate("game://late");
  Frames(1);
  EXPECT_EQ(console.Count("orlavilog OnDeepLinkActivated: game://late"), 0);
  // The simulator did deliver the link, so the missing log line shows that the service had stopped
  // listening, not that nothing was sent.
  EXPECT_EQ(DeepLinkSimulator::Current().GetJournal().Calls().back(), "Delivered");
}

class StoreRatingTest : public ServicesFixture {};

TEST_F(StoreRatingTest, LaunchingTheRatingSetsTheMarkForGood) {
  ServicesWorld world(
      [](platform::ContainerBuilder& b) { StoreRatingServiceInstaller::RegisterStoreRatingService(b); });
  auto handler = world.scope->Resolve<ScaffaStoreRatingHandler>();
  EXPECT_FALSE(handler->IsRated());
  // Launching writes the mark itself; the test reports no outcome of the rating back to the
  // handler.
  handler->LaunchStoreRating();
  EXPECT_TRUE(handler->IsRated());
  EXPECT_EQ(world.preferences->GetString("LD_StoreRating"), std::optional<std::string>("TRUE"));
  EXPECT_TRUE(world.Logged("Launch Rating"));
  // Only the key's presence counts.
  world.preferences->SetString("LD_StoreRating", "");
  EXPECT_TRUE(handler->IsRated());
}

}  // namespace
}  // namespace featureservices::testkit
