/*
 * Checks where the game's files live and what a reset may delete, using real folders on disk.
 * PrepareProfile makes or resets a folder, UseProfileFolder then points the process at it, and the
 * data path and the preference store path must both follow. The environment variables are a second
 * way to the same result, so tests that touch them have to clear them.
 */
#include "app/main/Profile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <set>

#include "platform/data/PreferenceStore.h"
#include "platform/engine/Engine.h"

namespace app {
namespace {
namespace fs = std::filesystem;

class ProfileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at once out of each other's folder. SetUp only
    // clears the path; a test that needs the folder creates it.
    folder = fs::temp_directory_path() / ("tintora-profile-test-" + std::to_string(::getpid()));
    fs::remove_all(folder);
  }
  void TearDown() override { fs::remove_all(folder); }
  // The folder must exist already: an output stream makes no directories, and a failed open here
  // goes unnoticed.
  void Touch(const std::string& name) { std::ofstream(folder / name) << "x"; }
  fs::path folder;
};

TEST_F(ProfileTest, AChosenFolderIsMadeAndBecomesTheOneFolderOfEveryReader) {
  std::string error;
  ASSERT_TRUE(PrepareProfile(folder / "nested", false, &error)) << error;
  EXPECT_TRUE(fs::is_directory(folder / "nested"));
  UseProfileFolder(folder / "nested");
  EXPECT_EQ(fs::path(platform::Application::persistentDataPath()), folder / "nested");
  EXPECT_EQ(platform::DefaultPreferenceStorePath(), folder / "nested" / "preferences.sqlite");
  EXPECT_EQ(ResolveProfileFolder(fs::path("rel/dir")), (fs::current_path() / "rel/dir").lexically_normal());
}

TEST_F(ProfileTest, EitherVariableAloneNamesOneFolderForBothReaders) {
  for (const char* name : {"TINTORA_DATA_DIR", "TINTORA_DATA_HOME"}) {
    // Both are cleared on each pass; otherwise the first variable would still be set on the second
    // pass and could answer for the other.
    unsetenv("TINTORA_DATA_DIR");
    unsetenv("TINTORA_DATA_HOME");
    setenv(name, folder.c_str(), 1);
    EXPECT_EQ(fs::path(platform::Application::persistentDataPath()), folder) << name;
    EXPECT_EQ(platform::DefaultPreferenceStorePath(), folder / "preferences.sqlite") << name;
  }
  unsetenv("TINTORA_DATA_DIR");
  unsetenv("TINTORA_DATA_HOME");
}

// `remote_config.jsonl` goes while `remote_config.json` stays, so deleting by a shared prefix
// would remove a file that must survive.
TEST_F(ProfileTest, ResetDeletesOnlyWhatTheGameWrote) {
  fs::create_directories(folder);
  for (const char* f :
       {"preferences.sqlite", "preferences.sqlite-wal", "analytics_firebase.jsonl", "remote_config.jsonl",
        "deeplinks.jsonl", "Blueprints_v3.zip", "remote_config.json", "notes.txt", "photo.png"})
    Touch(f);
  std::string error;
  ASSERT_TRUE(PrepareProfile(folder, true, &error)) << error;
  std::set<std::string> left;
  for (const auto& e : fs::directory_iterator(folder)) left.insert(e.path().filename().string());
  EXPECT_EQ(left, (std::set<std::string>{"remote_config.json", "notes.txt", "photo.png"}));
}

TEST_F(ProfileTest, AFolderThatCannotBeMadeIsAClearError) {
  fs::create_directories(folder);
  // A regular file stands where a parent directory is needed, so creation fails whatever the
  // user's permissions.
  Touch("file");
  std::string error;
  EXPECT_FALSE(PrepareProfile(folder / "file" / "below", false, &error));
  EXPECT_NE(error.find("cannot use profile folder"), std::string::npos) << error;
}

}  // namespace
}  // namespace app
