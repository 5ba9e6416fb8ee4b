/*
 * Runs the same key and value tests against the in-memory and the SQLite store through
 * IPreferenceStore, then tests what concerns the file-backed store alone: reopening, folder
 * permissions, damaged files and paths that cannot be opened. Set and delete calls are visible to
 * reads at once, but a value survives reopening only after Save. The last test checks how
 * environment variables choose the default path.
 */
#include "platform/data/PreferenceStore.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "platform/core/Console.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

struct TempDir {
  fs::path path;
  TempDir() {
    // mkdtemp replaces the X characters in place and creates the folder, so the pattern has to be
    // a writable string.
    std::string pattern = (fs::temp_directory_path() / "tintora-prefs-XXXXXX").string();
    path = mkdtemp(pattern.data());
  }
  ~TempDir() {
    // The error_code overload reports file system failures by value instead of throwing, which
    // matters in a destructor.
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

struct StoreKind {
  const char* name;
  std::function<std::unique_ptr<IPreferenceStore>(const fs::path&)> make;
};

class PreferenceStoreTest : public ::testing::TestWithParam<StoreKind> {
 protected:
  TempDir dir;
  // Declared after dir so that it is destroyed first and the store is gone before its folder is
  // deleted. The sub folder does not exist yet, so the file-backed store has to create it.
  std::unique_ptr<IPreferenceStore> store = GetParam().make(dir.path / "sub" / "prefs.sqlite");
};

TEST_P(PreferenceStoreTest, SetGetHasDeleteBeforeAndAfterSave) {
  EXPECT_FALSE(store->HasKey("LD-A"));
  EXPECT_EQ(store->GetString("LD-A"), std::nullopt);
  store->SetString("LD-A", "{\"x\":1}");
  store->SetString("LD-B", "");
  EXPECT_EQ(store->GetString("LD-A"), "{\"x\":1}");
  EXPECT_TRUE(store->HasKey("LD-B")) << "an empty value is still a stored value";
  ASSERT_TRUE(store->Save());
  EXPECT_EQ(store->GetString("LD-A"), "{\"x\":1}");
  store->DeleteKey("LD-A");
  EXPECT_FALSE(store->HasKey("LD-A"));
  ASSERT_TRUE(store->Save());
  EXPECT_FALSE(store->HasKey("LD-A"));
  EXPECT_EQ(store->GetString("LD-B"), "");
}

TEST_P(PreferenceStoreTest, KeysAndValuesAreDataNeverSql) {
  const std::string keys[] = {"LD-'; DROP TABLE preferences; --", "LD-\"quoted\"", "LD-ünï", "Key?1"};
  // The length argument keeps the leading NUL; built from the literal alone, the string would be
  // empty. A store that cut values at a NUL would lose the tail and fail here.
  for (const auto& key : keys) store->SetString(key, key + std::string("\0tail", 5));
  ASSERT_TRUE(store->Save());
  for (const auto& key : keys) EXPECT_EQ(store->GetString(key), key + std::string("\0tail", 5)) << key;
}

INSTANTIATE_TEST_SUITE_P(Kinds, PreferenceStoreTest,
                         ::testing::Values(StoreKind{"InMemory",
                                                     [](const fs::path&) -> std::unique_ptr<IPreferenceStore> {
                                                       return std::make_unique<InMemoryPreferenceStore>();
                                                     }},
                                           StoreKind{"Sqlite",
                                                     [](const fs::path& p) -> std::unique_ptr<IPreferenceStore> {
                                                       return std::make_unique<SqlitePreferenceStore>(p);
                                                     }}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(SqlitePreferenceStore, OnlySavedValuesSurviveReopening) {
  TempDir dir;
  auto path = dir.path / "prefs.sqlite";
  {
    SqlitePreferenceStore store(path);
    store.SetString("LD-Saved", "one");
    ASSERT_TRUE(store.Save());
    // Not followed by Save, so closing the store drops it and the reopened file still reads "one".
    store.SetString("LD-Saved", "two");
    store.SetString("LD-Unsaved", "x");
  }
  SqlitePreferenceStore reopened(path);
  EXPECT_EQ(reopened.GetString("LD-Saved"), "one");
  EXPECT_FALSE(reopened.HasKey("LD-Unsaved"));
}

TEST(SqlitePreferenceStore, FolderIsMadeOwnerOnly) {
  TempDir dir;
  auto path = dir.path / "a" / "b" / "prefs.sqlite";
  SqlitePreferenceStore store(path);
  auto perms = fs::status(path.parent_path()).permissions();
  // The mask leaves only the bits of group and others, which must be clear; the owner's bits are
  // not checked.
  EXPECT_EQ(perms & (fs::perms::group_all | fs::perms::others_all), fs::perms::none);
}

TEST(SqlitePreferenceStore, FileThatIsNotAStoreIsKeptAsideAndAFreshStoreStarts) {
  TempDir dir;
  auto path = dir.path / "prefs.sqlite";
  std::string junk(4096, 'j');
  std::ofstream(path) << junk;
  // Has to exist before the store is opened, so that the error about the damaged file is captured.
  platform::ConsoleCapture console;
  {
    SqlitePreferenceStore store(path);
    EXPECT_FALSE(store.HasKey("LD-Anything"));
    store.SetString("LD-New", "1");
    EXPECT_TRUE(store.Save());
  }
  EXPECT_EQ(console.Count(platform::ConsoleLevel::Error, path.string() + " is damaged"), 1);
  auto aside = path;
  aside += ".damaged";
  std::ifstream in(aside);
  std::string kept((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(kept, junk) << "the damaged file is kept as it was";
  EXPECT_EQ(SqlitePreferenceStore(path).GetString("LD-New"), "1");

  // A second damaged file does not overwrite the first one kept.
  std::ofstream(path, std::ios::trunc) << junk;
  // The name ending in .damaged is already taken by the first kept file, so this one must get
  // .damaged-2.
  SqlitePreferenceStore again(path);
  auto second = path;
  second += ".damaged-2";
  EXPECT_TRUE(fs::exists(second));
}

TEST(SqlitePreferenceStore, StoreThatCannotBeMadeThrowsNamingThePath) {
  TempDir dir;
  auto path = dir.path / "folder-in-the-way";
  // A folder at the store's path makes opening fail. It must still be there afterwards, not moved
  // aside as a damaged file would be.
  fs::create_directories(path);
  try {
    SqlitePreferenceStore store(path);
    FAIL() << "opened a folder as a store";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find(path.string()), std::string::npos) << e.what();
  }
  EXPECT_TRUE(fs::is_directory(path));
}

TEST(DefaultPreferenceStorePath, OwnSettingThenXdgThenHome) {
  // A null pointer means the variable is unset for that case. The third row shows that a relative
  // XDG_DATA_HOME is passed over in favour of HOME.
  struct Case {
    const char* own;
    const char* xdg;
    const char* home;
    const char* expected;
  } cases[] = {
      {"/tmp/own", "/xdg", "/home/p", "/tmp/own/preferences.sqlite"},
      {nullptr, "/xdg", "/home/p", "/xdg/tintora/preferences.sqlite"},
      {nullptr, "relative/xdg", "/home/p", "/home/p/.local/share/tintora/preferences.sqlite"},
      {nullptr, nullptr, "/home/p", "/home/p/.local/share/tintora/preferences.sqlite"},
  };
  // Copies the value into a string, since the pointer from getenv may not survive the setenv calls
  // that follow.
  auto keep = [](const char* name) {
    const char* v = std::getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
  };
  auto own = keep("TINTORA_DATA_HOME"), xdg = keep("XDG_DATA_HOME"), home = keep("HOME");
  auto set = [](const char* name, const char* value) {
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  };
  for (const auto& c : cases) {
    set("TINTORA_DATA_HOME", c.own);
    set("XDG_DATA_HOME", c.xdg);
    set("HOME", c.home);
    // A non-fatal check, so that a failing case still reaches the lines that restore the variables
    // for later tests.
    EXPECT_EQ(DefaultPreferenceStorePath(), fs::path(c.expected));
  }
  set("TINTORA_DATA_HOME", own ? own->c_str() : nullptr);
  set("XDG_DATA_HOME", xdg ? xdg->c_str() : nullptr);
  set("HOME", home ? home->c_str() : nullptr);
}

}  // namespace
}  // namespace platform
