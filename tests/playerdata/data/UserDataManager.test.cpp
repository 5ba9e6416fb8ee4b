/*
 * Takes the saved documents through whole runs of the game, with each World standing for one run
 * on a shared in-memory preference store. Launch loads the documents, binds them to the live
 * instances and publishes one loaded signal; SaveAll writes the cached instances back. The first
 * test compares two successive runs text by text, and the second starts from a document that
 * cannot be parsed.
 */
#include "playerdata/data/UserDataManager.h"

#include <gtest/gtest.h>

#include "tests/playerdata/support/World.h"

namespace playerdata {
namespace {

using testkit::Tables;
using testkit::World;

class UserDataManagerTest : public testkit::FrameFixture {
 protected:
  std::shared_ptr<platform::InMemoryPreferenceStore> preferences =
      std::make_shared<platform::InMemoryPreferenceStore>();
  Tables tables;
};

TEST_F(UserDataManagerTest, FreshStoreThenPreviousRunLoadEqualWithOneSignalAfterTheLastClass) {
  std::map<std::string, std::string> firstRun;
  {
    World world(preferences, tables);
    // The signal comes after every class is bound: the last saved class already reads its live instance.
    std::vector<std::string> cachedAtSignal;
    // The subscription must exist before Launch, which is when the signal is sent. The keys are
    // copied inside the handler to record what was cached at that moment and not later.
    world.bus->Subscribe<foundation::UserDataLoadedSignal>([&] { cachedAtSignal = world.store->CachedKeys(); });
    world.Launch();
    EXPECT_EQ(world.loadedSignals, 1);
    // The expected classes come from the registry, so a newly registered saved class is checked
    // without changing this test.
    auto classes = foundation::BaseHandleUserDataServices::SavedClasses(platform::TypeRegistry::Instance());
    EXPECT_EQ(cachedAtSignal.size(), classes.size());
    for (const auto* type : classes) {
      auto cached = world.store->CachedData(foundation::BaseHandleUserDataServices::KeyOf(type->id));
      ASSERT_NE(cached, nullptr) << type->name;
    }
    // The cache holds the controllers' instances, so a change through a controller is saved.
    EXPECT_EQ(world.store->CachedData("LD-ScaffaUserLevelData").get(),
              world.scope->Resolve<ScaffaUserLevelData>().get());
    EXPECT_EQ(world.Session()->OpenTime(), 1);
    world.Levels()->SelectLevel(12);
    EXPECT_EQ(world.Levels()->CurrentLevel(), 12);  // makes the record the next run's read would make
    world.Settings()->SetVibrationOnOff();
    world.scope->Resolve<foundation::SoundSetting>()->SoundValue = 0.25f;
    ASSERT_TRUE(world.store->SaveAll());
    // A copy is needed because the second run saves into the same store.
    firstRun = preferences->Saved();
  }
  for (const char* key : {"LD-ScaffaInventoryData", "LD-ScaffaUserLevelData", "LD-ScaffaAdsData", "LD-ScaffaFTUEData",
                          "LD-ScaffaUserSettingData", "LD-ScaffaCommonData", "LD-ScaffaGameSessionData",
                          "LD-ScaffaDailyRewardData", "LD-SoundSetting"})
    EXPECT_TRUE(firstRun.contains(key)) << key;

  World second(preferences, tables);
  second.Launch();
  EXPECT_EQ(second.loadedSignals, 1);
  EXPECT_EQ(second.Levels()->CurrentLevel(), 12);
  EXPECT_FALSE(second.Settings()->IsVibrationOn());
  // Volumes live in properties; they survive the copy into the live instance too.
  EXPECT_FLOAT_EQ(second.scope->Resolve<foundation::SoundSetting>()->SoundValue.Value(), 0.25f);
  EXPECT_EQ(second.Session()->OpenTime(), 2);
  ASSERT_TRUE(second.store->SaveAll());
  auto secondRun = preferences->Saved();
  // The texts must match exactly, so loading and saving again may not drop, add or reorder
  // anything.
  for (const auto& [key, text] : firstRun) {
    if (key == "LD-ScaffaGameSessionData") continue;  // one more launch
    EXPECT_EQ(secondRun.at(key), text) << key;
  }
}

TEST_F(UserDataManagerTest, CorruptDocumentStartsFreshAndTheGameGetsPastLoading) {
  // Stored before the world is built, so Launch meets the broken text while loading.
  preferences->SetString("LD-ScaffaUserLevelData", "{not json");
  ASSERT_TRUE(preferences->Save());
  World world(preferences, tables);
  world.Launch();
  EXPECT_EQ(world.loadedSignals, 1);
  EXPECT_EQ(world.Levels()->CurrentLevel(), 1);
  // The unreadable text is kept under a second key, so saving the fresh document does not destroy
  // it.
  EXPECT_EQ(preferences->GetString("LD-ScaffaUserLevelData.corrupt"), "{not json");
}

}  // namespace
}  // namespace playerdata
