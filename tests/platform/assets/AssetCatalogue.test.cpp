/*
 * Checks which paths and entries a catalogue accepts, first on small catalogues written by the
 * tests and then on the shipped one. Bad entries do not throw: each is skipped with a console
 * error, so the tests capture the console and count messages besides looking up addresses. Tests
 * that need files get their own folder, created before and deleted after each one.
 */
#include "platform/assets/AssetCatalogue.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/assets/AssetPaths.h"
#include "platform/core/Console.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Provides a folder holding Pics/a.png. Its content is the letter x and not an image, which is
// enough because building a catalogue does not decode the files it lists.
class TempContent : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name together keep parallel runs and neighbouring tests in separate
    // folders.
    root = fs::temp_directory_path() / ("tintora_catalogue_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an interrupted run with the same process id may have left.
    fs::remove_all(root);
    fs::create_directories(root / "Pics");
    Write(root / "Pics" / "a.png", "x");
    // A file that really exists outside the root. The "escape" entry climbs from Pics by two
    // levels and lands exactly here, so its refusal is due to the path and not to a missing file.
    Write(fs::temp_directory_path() / "tintora_outside.txt", "secret");
  }
  void TearDown() override { fs::remove_all(root); }
  static void Write(const fs::path& p, const std::string& text) { std::ofstream(p) << text; }
  fs::path root;
};

TEST(ResolveInside, RefusesEverythingThatCouldLeaveTheFolder) {
  auto folder = fs::temp_directory_path();
  struct Case {
    const char* relative;
    bool ok;
  };
  // Going up is judged by where the path leads: "sub/../../x" enters one folder and leaves two,
  // ending above the start. A single dot is harmless, and backslashes are refused. The test
  // creates none of these files, as only the path is examined.
  const Case cases[] = {
      {"a.png", true},        {"sub/a.png", true},    {"", false},         {"../a.png", false},
      {"sub/../../x", false}, {"/etc/passwd", false}, {"a\\..\\b", false}, {"sub/./a.png", true},
  };
  for (const auto& c : cases) EXPECT_EQ(ResolveInside(folder, c.relative).has_value(), c.ok) << c.relative;
}

TEST_F(TempContent, EntriesWithBadPathsTypesOrDuplicatesAreSkippedWithAnError) {
  // Must exist before the text is parsed, or the errors would not be counted.
  ConsoleCapture capture;
  AssetCatalogue cat;
  int taken = cat.AddCatalogueText(R"({"entries": [
      {"address": "good", "type": "Sprite", "file": "a.png", "pivot": [0, 1], "pixelsPerUnit": 50,
       "border": [1, 2, 3, 4]},
      {"address": "good", "type": "Texture2D", "file": "a.png"},
      {"address": "negativeBorder", "type": "Sprite", "file": "a.png", "border": [0, -1, 0, 0]},
      {"address": "shortBorder", "type": "Sprite", "file": "a.png", "border": [2, 2]},
      {"address": "escape", "type": "TextAsset", "file": "../../tintora_outside.txt"},
      {"address": "absolute", "type": "TextAsset", "file": "/etc/passwd"},
      {"address": "weird", "type": "Banana", "file": "a.png"},
      {"address": "noFile", "type": "Sprite"},
      {"address": "badPpu", "type": "Sprite", "file": "a.png", "pixelsPerUnit": 0}
    ]})",
                                   root / "Pics", root, "test");
  // Of the nine entries only the first is taken; the second is well formed but repeats its
  // address.
  EXPECT_EQ(taken, 1);
  ASSERT_NE(cat.Find("good"), nullptr);
  // The duplicate asked for Texture2D, so finding Sprite shows that the first entry wins and is
  // not overwritten.
  EXPECT_EQ(cat.Find("good")->type, AssetType::Sprite);
  EXPECT_EQ(cat.Find("good")->pivot, (Vector2{0, 1}));
  EXPECT_FLOAT_EQ(cat.Find("good")->pixelsPerUnit, 50);
  EXPECT_EQ(cat.Find("good")->border, (Vector4{1, 2, 3, 4}));
  for (const char* a : {"escape", "absolute", "weird", "noFile", "badPpu", "negativeBorder", "shortBorder"})
    EXPECT_EQ(cat.Find(a), nullptr) << a;
  // One error for each of the eight refused entries: the seven addresses above and the duplicate.
  EXPECT_EQ(capture.Count(ConsoleLevel::Error, "[AssetCatalogue]"), 8);
}

TEST_F(TempContent, BuildReadsEveryCatalogueFileButNotTheResourcesFolder) {
  Write(root / "Pics" / "catalog.json", R"({"entries": [{"address": "pic", "type": "Texture2D", "file": "a.png"}]})");
  fs::create_directories(root / "Resources");
  // This catalogue is well formed, so the missing address shows that the folder was passed over
  // and not that parsing failed.
  Write(root / "Resources" / "catalog.json",
        R"({"entries": [{"address": "hidden", "type": "TextAsset", "file": "x.txt"}]})");
  fs::create_directories(root / "broken");
  // A broken catalogue costs one error and does not stop the build: "pic" from the neighbouring
  // folder is still found.
  Write(root / "broken" / "catalog.json", "{not json");
  ConsoleCapture capture;
  auto cat = AssetCatalogue::Build(root);
  EXPECT_NE(cat.Find("pic"), nullptr);
  EXPECT_EQ(cat.Find("hidden"), nullptr);
  EXPECT_EQ(capture.Count(ConsoleLevel::Error, "not a catalogue"), 1);
}

// Runs against the real assets folder, so removing or renaming one of these addresses, or changing
// its type, fails here.
TEST(ShippedCatalogue, ListsTheFallbackSpriteTheAudioSourceTemplateAndTheSounds) {
  auto cat = AssetCatalogue::Build(AssetsRoot());
  struct Case {
    const char* address;
    AssetType type;
  };
  const Case cases[] = {{"None_Texture", AssetType::Sprite},    {"AudioSource", AssetType::GameObject},
                        {"click_button", AssetType::AudioClip}, {"victory", AssetType::AudioClip},
                        {"lose", AssetType::AudioClip},         {"pen_change", AssetType::AudioClip}};
  for (const auto& c : cases) {
    const CatalogueEntry* e = cat.Find(c.address);
    // Has to be an ASSERT, because the entry is dereferenced on the next lines.
    ASSERT_NE(e, nullptr) << c.address;
    EXPECT_EQ(e->type, c.type) << c.address;
    // The entry alone is not enough; the file it names must be on disk too.
    EXPECT_TRUE(fs::exists(e->file)) << c.address;
  }
}

}  // namespace
}  // namespace platform
