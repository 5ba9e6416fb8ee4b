/*
 * Checks vibration presets, the button scale animations around a free offer, random points in a
 * box and overridable sound keys. Vibration goes from the player's setting through the mapping to
 * the haptics simulator, whose record is compared. The animation tests set starting scales, call
 * the helper and then count frames at 60 to the second, since the outcome depends on which delayed
 * steps have already run.
 */
#include "featureservices/feedback/Feedback.h"

#include <gtest/gtest.h>

#include "ads/permissions/PermissionServices.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "tests/featureservices/support/ServicesWorld.h"

namespace featureservices::testkit {
namespace {

using platform::sdk::HapticPatterns;
using platform::sdk::HapticsSimulator;

class FeedbackTest : public ServicesFixture {
 protected:
  // Shared with the controller, so changing a flag here reaches a vibration service that is
  // already built.
  std::shared_ptr<playerdata::ScaffaUserSettingData> settings = std::make_shared<playerdata::ScaffaUserSettingData>();
};

TEST_F(FeedbackTest, VibrationFollowsThePlayersSwitch) {
  ServicesWorld world;
  auto controller = std::make_shared<playerdata::ScaffaSettingDataController>(settings, nullptr);
  ScaffaVibrationService vibration(controller);
  settings->IsVibrationEnable = true;
  vibration.PlayPresetType(VibrationPresetType::HeavyImpact);
  // The setting is read on each call, so the switch takes effect without rebuilding the service.
  settings->IsVibrationEnable = false;
  vibration.PlayPresetType(VibrationPresetType::Selection);
  // Off: the value is not examined.
  vibration.PlayPresetType(static_cast<VibrationPresetType>(42));
  EXPECT_EQ(HapticsSimulator::Current().Played(), (std::vector<HapticPatterns>{HapticPatterns::HeavyImpact}));
  settings->IsVibrationEnable = true;
  // With vibration on, the value is mapped, and 9 is the first one past the accepted range of -1
  // to 8.
  EXPECT_THROW(vibration.PlayPresetType(static_cast<VibrationPresetType>(9)), ads::ArgumentOutOfRangeError);
}

TEST(VibrationMapping, IsTheIdentityFromMinusOneToEight) {
  for (int v = -1; v <= 8; ++v)
    EXPECT_EQ(
        static_cast<int>(ScaffaVibrationService::GetHapticPatternsPresetType(static_cast<VibrationPresetType>(v))), v);
  // Caught by hand instead of with EXPECT_THROW so that the parameter name can be read; FAIL is
  // reached if nothing is thrown.
  try {
    (void)ScaffaVibrationService::GetHapticPatternsPresetType(static_cast<VibrationPresetType>(-2));
    FAIL();
  } catch (const ads::ArgumentOutOfRangeError& e) {
    EXPECT_EQ(e.ParamName, "vibrationPresetType");
  }
}

class AnimationHelperTest : public ServicesFixture {
 protected:
  void SetUp() override {
    ServicesFixture::SetUp();
    watchAd = platform::GameObject::Create("WatchAd");
    free = platform::GameObject::Create("Free");
    noThanks = platform::GameObject::Create("NoThanks");
  }
  static float Scale(platform::GameObject* o) { return o->transform()->localScale().x; }
  // Rounds to whole frames: 1.1 s is 66 frames and 0.75 s is 45.
  static void Seconds(float s) { Frames(static_cast<int>(s * 60.f + 0.5f)); }

  platform::GameObject* watchAd = nullptr;
  platform::GameObject* free = nullptr;
  platform::GameObject* noThanks = nullptr;
  // One helper serves a whole test, which lets a second call cancel what the first one still has
  // pending.
  ScaffaAnimationHelper helper;
};

TEST_F(AnimationHelperTest, ForcedActiveSetsTheScalesAtOnce) {
  // The last argument forces the result, so the scales are checked before a single frame has run.
  helper.SetActiveFreeObject(true, watchAd, free, noThanks, true);
  EXPECT_EQ(Scale(watchAd), 0.f);
  EXPECT_EQ(Scale(free), 1.f);
  EXPECT_EQ(Scale(noThanks), 0.f);
  // Waits to show that no delayed step brings the no-thanks button back.
  Seconds(3);
  EXPECT_EQ(Scale(noThanks), 0.f);
}

TEST_F(AnimationHelperTest, InactiveBringsTheNoThanksButtonInLate) {
  // Starts from the opposite of the expected end state, so each scale has to be moved by the
  // animation.
  free->transform()->setLocalScale({1, 1, 1});
  watchAd->transform()->setLocalScale({0, 0, 0});
  noThanks->transform()->setLocalScale({0, 0, 0});
  helper.SetActiveFreeObject(false, watchAd, free, noThanks, false);
  // By 1.1 s the swap between free and watch-ad is done, but the no-thanks button is still hidden;
  // it is fully in by 3.7 s.
  Seconds(1.1f);
  EXPECT_FLOAT_EQ(Scale(free), 0.f);
  EXPECT_FLOAT_EQ(Scale(watchAd), 1.f);
  EXPECT_EQ(Scale(noThanks), 0.f);
  Seconds(2.6f);
  EXPECT_FLOAT_EQ(Scale(noThanks), 1.f);
}

TEST_F(AnimationHelperTest, ANewCallSupersedesARunningOne) {
  free->transform()->setLocalScale({1, 1, 1});
  watchAd->transform()->setLocalScale({0, 0, 0});
  noThanks->transform()->setLocalScale({0, 0, 0});
  helper.SetActiveFreeObject(false, watchAd, free, noThanks, false);
  Seconds(0.75f);  // the watch-ad button is growing
  helper.SetActiveFreeObject(true, watchAd, free, noThanks, false);
  // Takes the total to 4.75 s, past the point where the first call would have shown the no-thanks
  // button.
  Seconds(4);
  EXPECT_FLOAT_EQ(Scale(watchAd), 0.f);
  EXPECT_FLOAT_EQ(Scale(noThanks), 0.f) << "the earlier call's no-thanks button must not appear";
  EXPECT_FLOAT_EQ(Scale(free), 1.f);
}

TEST(ScaffaExtensionTest, RandomPointsStayInsideTheBox) {
  std::mt19937 random(3);
  // Centre and extents: x covers 1 ± 0.5, y covers 2 ± 2, and the zero extent pins z to 3. The
  // fixed seed makes the 200 draws repeatable.
  const platform::Bounds box{{1, 2, 3}, {0.5f, 2, 0}};
  for (int i = 0; i < 200; ++i) {
    const platform::Vector3 p = ScaffaExtension::RandomPointInBounds(box, random);
    EXPECT_GE(p.x, 0.5f);
    EXPECT_LE(p.x, 1.5f);
    EXPECT_GE(p.y, 0.f);
    EXPECT_LE(p.y, 4.f);
    EXPECT_FLOAT_EQ(p.z, 3.f);
  }
  // A null pointer and an empty string count alike as empty.
  EXPECT_TRUE(ScaffaExtension::IsNullOrEmpty(nullptr));
  EXPECT_TRUE(ScaffaExtension::IsNullOrEmpty(std::string()));
}

TEST(ScaffaSoundServicesTest, ASubclassKeyChangesTheSoundPlayed) {
  class Quiet : public ScaffaSoundServices {
   public:
    std::string KeySoundWin() const override { return "soft_win"; }
  };
  Quiet q;
  EXPECT_EQ(q.KeySoundWin(), "soft_win");
  // Keys that are not overridden keep their base values.
  EXPECT_EQ(q.KeySoundLose(), "lose");
  EXPECT_EQ(q.KeySoundClick(), "click_button");
}

}  // namespace
}  // namespace featureservices::testkit
