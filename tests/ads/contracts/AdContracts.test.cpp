/*
 * Checks the ad contracts in isolation: what the signals carry, how they travel over a real signal
 * bus, and how placements and ad ids compare. The bus test builds a small container of its own,
 * while the others only construct values and read them back.
 */
#include <gtest/gtest.h>

#include "ads/contracts/AdIds.h"
#include "ads/contracts/AdSignals.h"
#include "foundation/signals/SignalBus.h"
#include "platform/di/Container.h"

namespace ads {
namespace {

TEST(AdSignals, SignalsWithoutAdInfoCarryNull) {
  InterstitialAdLoadFailedSignal failed("shop", "no fill", 1200);
  EXPECT_EQ(failed.AdInfo, nullptr);
  EXPECT_EQ(failed.Placement, "shop");
  EXPECT_EQ(failed.LoadingMilis, 1200);
  // The two absent optionals must stay absent, so the source is checked with has_value rather than
  // compared with an empty text.
  RewardedAdShowFailedSignal showFailed(
      "progress", "timeout",
      std::make_shared<AdInfo>("admob_sdk", "progress", "REWARDED", std::nullopt, std::nullopt, 0.0, "USD"));
  ASSERT_NE(showFailed.AdInfo, nullptr);
  EXPECT_EQ(showFailed.AdInfo->AdFormat, "REWARDED");
  EXPECT_FALSE(showFailed.AdInfo->AdSource.has_value());
}

TEST(AdSignals, FireThroughTheBusByExactType) {
  // A local registry keeps the signal types registered here out of the process-wide one.
  platform::TypeRegistry registry;
  registry.RegisterModule("signals", foundation::RegisterSignalTypes);
  registry.RegisterModule("ads", RegisterAdSignalTypes);
  auto root = platform::Container::CreateRoot(
      [](platform::ContainerBuilder& b) {
        foundation::SignalBusInstaller::RegisterSignalBus(b);
        foundation::SignalBusInstaller::DeclareSignal<InterstitialAdDisplayedSignal>(b);
        foundation::SignalBusInstaller::DeclareSignal<InterstitialAdClosedSignal>(b);
      },
      registry);
  auto bus = root->Resolve<foundation::SignalBus>();
  std::vector<std::string> seen;
  bus->Subscribe<InterstitialAdDisplayedSignal>(
      [&](const InterstitialAdDisplayedSignal& s) { seen.push_back("displayed " + s.Placement); });
  bus->Subscribe<InterstitialAdClosedSignal>(
      [&](const InterstitialAdClosedSignal& s) { seen.push_back("closed " + s.Placement); });
  bus->Fire(InterstitialAdDisplayedSignal("done_paint"));
  bus->Fire(InterstitialAdClosedSignal("done_paint"));
  // Both handlers append to one list, so this checks the order of delivery as well as the routing
  // by type.
  EXPECT_EQ(seen, (std::vector<std::string>{"displayed done_paint", "closed done_paint"}));
  // The test gives up its own reference to the bus before the container that made it is disposed.
  bus.reset();
  root->Dispose();
}

TEST(AdPlacement, OneObjectPerNameAndTheEmptyNameIsDefault) {
  auto a = AdPlacement::PlacementWithName("btn_gallery_test");
  auto b = AdPlacement::PlacementWithName("btn_gallery_test");
  // Comparing pointers proves that the second lookup returned the same object, not just an equal
  // one.
  EXPECT_EQ(a.get(), b.get());
  EXPECT_EQ(AdPlacement::PlacementWithName("").get(), AdPlacement::Default().get());
  EXPECT_EQ(AdPlacement::PlacementWithName("Home_Screen")->Name(), "Home_Screen");
}

TEST(AdId, TrimsTheAndroidValue) {
  EXPECT_EQ(AdId("ios", "  ca-app-pub-1/2 \t").Id(), "ca-app-pub-1/2");
  EXPECT_EQ(AdId("ios", "").Id(), "");
  EXPECT_EQ(AdId("ios", "   ").Id(), "");
  // Equality looks at the trimmed second value only: the first values differ here and the ids
  // still match.
  EXPECT_TRUE(AdId("x", " a ") == AdId("y", "a"));
}

}  // namespace
}  // namespace ads
