/*
 * Checks the plain data and helper types of the game: the saved user record, address strings, a
 * one-shot disposable and the signals. The record is tested in stages, first its defaults, then
 * its JSON form in both directions, then damaged JSON, and last a full save and reload through the
 * user data store. The reload uses a second store that shares nothing with the first but the
 * preferences and the type registry, so the values must have gone through the saved text.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "foundation/module/FoundationModule.h"
#include "gameplay/common/DisposableAction.h"
#include "gameplay/common/GameSignals.h"
#include "gameplay/common/Strings.h"
#include "gameplay/common/UserLocalData.h"
#include "gameplay/module/GameplayModule.h"
#include "platform/data/PreferenceStore.h"

namespace gameplay {
namespace {

TEST(UserLocalData, FreshDataHasItsDefaults) {
  UserLocalData d;
  d.Init();
  EXPECT_EQ(d.IndexSortingLayer, 1);
  EXPECT_TRUE(d.IdToStatus.empty());
  EXPECT_TRUE(d.GalleryProgress.empty());
  EXPECT_FALSE(d.IsSpecialMode);
}

TEST(UserLocalData, SavedFormKeysMapsByDecimalIdInDeclaredOrder) {
  UserLocalData d;
  d.IdToStatus[12] = UserLocalData::GalleryStatusTypes::Done;
  d.IdToStatus[3] = UserLocalData::GalleryStatusTypes::Locked;
  d.GalleryProgress[12] = 4;
  d.IndexSortingLayer = 7;
  d.IsSpecialMode = true;
  // Statuses are stored as numbers, Done as 2 and Locked as 0, and integer ids become text keys.
  // That makes "12" sort before "3".
  nlohmann::ordered_json expected = nlohmann::ordered_json::parse(
      R"({"IdToStatus":{"12":2,"3":0},"GalleryProgress":{"12":4},"IndexSortingLayer":7,"IsSpecialMode":true})");
  nlohmann::json j = d;
  // Parsing the text again turns it into the plain json type, which sorts object keys. The
  // comparison is therefore about keys and values, not their order.
  EXPECT_EQ(j, nlohmann::json::parse(expected.dump()));
  auto back = j.get<UserLocalData>();
  EXPECT_EQ(back.IdToStatus, d.IdToStatus);
  EXPECT_EQ(back.GalleryProgress, d.GalleryProgress);
  EXPECT_EQ(back.IndexSortingLayer, 7);
  EXPECT_TRUE(back.IsSpecialMode);
}

TEST(UserLocalData, ForeignKeysAndWrongKindsKeepTheDefaults) {
  // Each field gets something of the wrong kind. In the status map "x" is no id and "Done" is no
  // number, so entry 6 alone survives; bad entries are dropped one by one without losing the good
  // one.
  auto j = nlohmann::json::parse(
      R"({"IdToStatus":{"x":1,"5":"Done","6":1},"GalleryProgress":[1,2],"IndexSortingLayer":"9","IsSpecialMode":1})");
  auto d = j.get<UserLocalData>();
  ASSERT_EQ(d.IdToStatus.size(), 1u);
  EXPECT_EQ(d.IdToStatus.at(6), UserLocalData::GalleryStatusTypes::Unlocked);
  EXPECT_TRUE(d.GalleryProgress.empty());
  EXPECT_EQ(d.IndexSortingLayer, 1);
  // The number 1 is not accepted as true.
  EXPECT_FALSE(d.IsSpecialMode);
}

TEST(UserLocalData, IsSavedByTheStoreAndReadBackOnRelaunch) {
  // The store needs the types registered, since the saved key is built from the type's name: "LD-"
  // plus "UserLocalData".
  platform::TypeRegistry registry;
  foundation::RegisterFoundationTypes(registry);
  RegisterGameplayModuleTypes(registry);
  auto preferences = std::make_shared<platform::InMemoryPreferenceStore>();
  {
    foundation::HandleLocalUserDataServices store(nullptr, preferences, registry);
    auto data = store.Load<UserLocalData>();
    // Load hands out the object that the store keeps, so edits made here are what SaveAll writes.
    data->IdToStatus[12] = UserLocalData::GalleryStatusTypes::Done;
    data->GalleryProgress[12] = 4;
    data->IndexSortingLayer = 9;
    ASSERT_TRUE(store.SaveAll());
  }
  ASSERT_TRUE(preferences->Saved().contains("LD-UserLocalData"));
  const auto saved = nlohmann::json::parse(preferences->Saved().at("LD-UserLocalData"));
  EXPECT_EQ(saved["IdToStatus"], nlohmann::json::parse(R"({"12":2})")) << "int keys as decimal object keys";
  EXPECT_EQ(saved["GalleryProgress"], nlohmann::json::parse(R"({"12":4})"));

  foundation::HandleLocalUserDataServices relaunch(nullptr, preferences, registry);
  auto back = relaunch.Load<UserLocalData>();
  EXPECT_EQ(back->IdToStatus.at(12), UserLocalData::GalleryStatusTypes::Done);
  EXPECT_EQ(back->GalleryProgress.at(12), 4);
  EXPECT_EQ(back->IndexSortingLayer, 9);
}

TEST(Strings, AddressesFromIds) {
  struct Case {
    // Ids are written as plain decimals with their sign, and suffixes are appended to the given
    // address as it is.
    std::string got, want;
  } cases[] = {
      {Strings::ToGalleryAddress(7), "Gallery_7"},
      {Strings::ToGalleryImageAddress(12), "GalleryImage_12"},
      {Strings::ToSpecialAddress(-3), "Special_-3"},
      {Strings::ToColoredBrushAddress("Brushes/Pen"), "Brushes/Pen.colored"},
      {Strings::ToBaseBrushAddress("Brushes/Pen"), "Brushes/Pen.base"},
      {Strings::ToIconLevelAddress("level_1"), "level_1.icon"},
      {Strings::ToEmojiLevelAddress("level_1"), "level_1.emoji"},
  };
  for (auto& c : cases) EXPECT_EQ(c.got, c.want);
  EXPECT_EQ(Strings::BrushCategoryID, "Brush");
}

TEST(DisposableAction, RunsItsActionOnceEvenWhenTheActionDisposesAgain) {
  int runs = 0;
  DisposableAction d;
  // The action is set after construction so that it can refer to its own disposable. Dispose has
  // to let go of the action before running it, or the inner call would recurse without end.
  d.Action = [&] {
    ++runs;
    d.Dispose();  // re-entrant dispose sees no action
  };
  d.Dispose();
  d.Dispose();
  EXPECT_EQ(runs, 1);
  DisposableAction empty;
  EXPECT_NO_THROW(empty.Dispose());
  // Handed out as a disposable: a group disposes it with the rest.
  int stops = 0;
  {
    platform::CompositeDisposable group;
    platform::DisposablePtr handle = std::make_shared<DisposableAction>([&] { ++stops; });
    group.Add(handle);
  }
  // Leaving the block destroyed the group, and that alone disposed the handle.
  EXPECT_EQ(stops, 1);
}

TEST(GameSignals, CarryTheirValues) {
  ChangeStatusColorPickerSignal picked(true);
  EXPECT_TRUE(picked.Picked);
  EXPECT_EQ((GalleryStartedSignal{12}).ID, 12);
  EXPECT_EQ((ChangeBrushSignal{"brush_2"}).BrushID, "brush_2");
}

}  // namespace
}  // namespace gameplay
