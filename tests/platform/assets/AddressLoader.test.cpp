/*
 * Checks how asset handles finish: on the next engine step, inside a blocking wait, or at once
 * when released early. The fixture creates a new loader after the engine is up and destroys it
 * before the engine goes down, so no pending load passes from one test to the next. A final test
 * covers the separate route that loads resources by path, without a loader or handles.
 */
#include "platform/assets/AddressLoader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/assets/AssetPaths.h"
#include "platform/assets/ObjectTemplateAsset.h"
#include "platform/assets/Resources.h"
#include "platform/engine/Engine.h"
#include "tests/support/EngineFixture.h"

namespace platform {
namespace {

class AddressLoaderTest : public testsupport::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    loader = std::make_unique<AddressLoader>();
  }
  void TearDown() override {
    loader.reset();
    EngineFixture::TearDown();
  }
  std::unique_ptr<AddressLoader> loader;
};

TEST_F(AddressLoaderTest, ShippedSpriteCompletesOnTheNextFrameWithItsCatalogueSettings) {
  auto handle = loader->LoadAssetAsync<Sprite>("None_Texture");
  int completions = 0;
  // Attached before the step, so the count shows that completion is reported once and not at the
  // time of the request.
  handle.Completed([&] { ++completions; });
  EXPECT_FALSE(handle.IsDone());
  Engine::Step(1 / 60.f);
  ASSERT_TRUE(handle.IsDone());
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(handle.Status(), AsyncOperationStatus::Succeeded);
  auto sprite = handle.Result();
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->rect(), (Rect{0, 0, 4, 4}));
  EXPECT_FLOAT_EQ(sprite->pixelsPerUnit(), 100);
  EXPECT_EQ(handle.Convert<Texture2D>().Result(), nullptr) << "a handle never hands out another type";
}

TEST_F(AddressLoaderTest, AddressesOutsideTheCatalogueFailCleanly) {
  // Keys must match a catalogue address exactly: the real path of the file and the address in
  // lower case are refused just like paths that leave the folder.
  const char* bad[] = {"../assets/Common/None_Texture.png", "/etc/passwd", "Common/None_Texture.png", "none_texture",
                       ""};
  for (const char* key : bad) {
    auto handle = loader->LoadAssetAsync<Sprite>(key);
    EXPECT_EQ(handle.WaitForCompletion(), nullptr) << key;
    EXPECT_EQ(handle.Status(), AsyncOperationStatus::Failed) << key;
    EXPECT_NE(handle.OperationException().find("catalogue"), std::string::npos) << key;
  }
  // Right address, wrong class.
  auto clip = loader->LoadAssetAsync<TextAsset>("None_Texture");
  EXPECT_EQ(clip.WaitForCompletion(), nullptr);
  EXPECT_NE(clip.OperationException().find("not a TextAsset"), std::string::npos);
}

TEST_F(AddressLoaderTest, BlockingWaitFinishesInlineAndCompletesOnce) {
  auto handle = loader->LoadAssetAsync<Texture2D>("None_Texture");
  int completions = 0;
  handle.Completed([&] { ++completions; });
  auto tex = handle.WaitForCompletion();
  ASSERT_NE(tex, nullptr);
  EXPECT_EQ(completions, 1);
  // The load was already finished inline, so a further frame must neither call back again nor find
  // it still queued.
  Engine::Step(1 / 60.f);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(loader->PendingCount(), 0u);
}

TEST_F(AddressLoaderTest, ReleaseBeforeCompletionFailsTheLoadAndFreesIt) {
  auto handle = loader->LoadAssetAsync<Sprite>("None_Texture");
  handle.Release();
  EXPECT_TRUE(handle.IsDone());
  EXPECT_EQ(handle.Status(), AsyncOperationStatus::Failed);
  // Steps past the frame on which the load would have finished, to show that no result arrives
  // after the release.
  Engine::Step(1 / 60.f);
  EXPECT_EQ(handle.Result(), nullptr);
}

TEST_F(AddressLoaderTest, InstantiateMakesTheTemplateAtTheGivenPlace) {
  // The process id keeps parallel runs from sharing the file. The temporary stream below closes at
  // the end of its statement, so the text is written out before the loader opens it.
  auto file = std::filesystem::temp_directory_path() / ("tintora_tpl_" + std::to_string(::getpid()) + ".json");
  { std::ofstream(file) << R"({"name": "Marker", "children": [{"name": "Child"}]})"; }
  CatalogueEntry e;
  e.address = "Marker";
  e.type = AssetType::GameObject;
  e.file = file;
  // Added by hand, since only addresses in the catalogue can be loaded.
  ASSERT_TRUE(loader->catalogue().Add(e));
  // The converted result points to a Ref, which is why the checks below dereference twice to reach
  // the object.
  auto handle =
      loader->InstantiateAsync("Marker", {1, 2, 3}, Quaternion::identity(), nullptr, true).Convert<Ref<GameObject>>();
  EXPECT_FALSE(handle.IsDone());
  Engine::Step(1 / 60.f);
  auto obj = handle.Result();
  // Removed before the assertions, because a failed ASSERT leaves the test at once and would skip
  // the cleanup.
  std::filesystem::remove(file);
  ASSERT_NE(obj, nullptr);
  EXPECT_EQ((*obj)->transform()->childCount(), 1);
  ASSERT_TRUE(*obj);
  EXPECT_EQ((*obj)->transform()->position(), (Vector3{1, 2, 3}));
}

// Paths that climb out of the folder or start at the file system root give null, the same answer
// as for a name that does not exist. The call returns the asset directly, so no engine step is
// needed.
TEST(Resources, LoadsByPathInsideTheFolderOnly) {
  EXPECT_EQ(Resources::Load<TextAsset>("../Sounds/catalog"), nullptr);
  EXPECT_EQ(Resources::Load<TextAsset>("/etc/passwd"), nullptr);
  EXPECT_EQ(Resources::Load<TextAsset>("NoSuchThing"), nullptr);
  auto text = Resources::Load<TextAsset>("EventSystem");
  ASSERT_NE(text, nullptr);
  EXPECT_NE(text->text.find("EventSystem"), std::string::npos);
}

}  // namespace
}  // namespace platform
