/*
 * Tests ZipReader from opening to reading and extraction, using archives made by the TestZip
 * helpers in a folder of each fixture test's own. Opening must reject files that are not whole
 * zips, ReadEntries must filter by name, notice damaged data and respect the size limits, and
 * ExtractAll must refuse an archive outright if a name leaves the target folder.
 * IsSafeZipEntryName is checked separately with a table of names, without touching the disk.
 */
#include "platform/net/Zip.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/platform/net/TestZip.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

class ZipTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("tintora-zip-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Clears what an interrupted earlier run may have left, since the folder name depends only on
    // the test name.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(ZipTest, ReadsAcceptedEntriesIntoMemory) {
  const fs::path zip = dir_ / "a.zip";
  testing_net::WriteZip(zip, {{"Level.csv", "Id\n1\n"}, {"sub/Item.CSV", "x"}, {"readme.txt", "no"}});
  std::string error;
  auto reader = ZipReader::Open(zip, &error);
  ASSERT_TRUE(reader) << error;
  // The filter sees the full entry name, folder included, and the test accepts both spellings of
  // the extension, so readme.txt is the one entry dropped.
  auto entries = reader->ReadEntries([](std::string_view n) { return n.ends_with(".csv") || n.ends_with(".CSV"); });
  ASSERT_TRUE(entries);
  ASSERT_EQ(entries->size(), 2u);
  EXPECT_EQ((*entries)[0].name, "Level.csv");
  EXPECT_EQ((*entries)[0].contents, "Id\n1\n");
  EXPECT_EQ((*entries)[1].name, "sub/Item.CSV");
}

TEST_F(ZipTest, DamagedOrMissingArchivesDoNotOpen) {
  const std::string good = testing_net::MakeZipBytes({{"Level.csv", std::string(5000, 'a')}});
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {
      {"truncated", good.substr(0, good.size() / 2)},
      {"empty", ""},
      {"not a zip", "Id,Name\n1,a\n"},
  };
  for (const Case& c : cases) {
    // The cases share one path; WriteFileBytes truncates, so no bytes of the previous case remain.
    const fs::path path = dir_ / "bad.zip";
    testing_net::WriteFileBytes(path, c.bytes);
    std::string error;
    EXPECT_FALSE(ZipReader::Open(path, &error)) << c.name;
    EXPECT_NE(error.find("Zip: cannot open"), std::string::npos) << c.name << ": " << error;
  }
  EXPECT_FALSE(ZipReader::Open(dir_ / "missing.zip"));
}

TEST_F(ZipTest, AlteredEntryBytesFailTheRead) {
  std::string bytes = testing_net::MakeZipBytes({{"Level.csv", std::string(5000, 'a')}});
  // Inside the first entry's data: past its 30-byte local header and name.
  bytes[60] ^= 0x55;
  const fs::path path = dir_ / "altered.zip";
  testing_net::WriteFileBytes(path, bytes);
  auto reader = ZipReader::Open(path);
  // Either outcome is accepted: the archive may be refused at open, or open and then fail when the
  // entry is read. What must not happen is a successful read.
  if (!reader)
    SUCCEED() << "refused at open";
  else
    EXPECT_FALSE(reader->ReadEntries({})) << "a damaged entry must not read as text";
}

TEST_F(ZipTest, EntryOverTheCapIsRefused) {
  const fs::path zip = dir_ / "big.zip";
  testing_net::WriteZip(zip, {{"small.csv", "ok"}, {"big.csv", std::string(4096, 'z')}});
  // small.csv has 2 bytes and passes the 1024 limit; big.csv has 4096 and does not. Opening still
  // succeeds, because the limit shows up only in ReadEntries, whose error must name the entry.
  auto reader = ZipReader::Open(zip, nullptr, ZipLimits{.maxEntryBytes = 1024});
  ASSERT_TRUE(reader);
  std::string error;
  EXPECT_FALSE(reader->ReadEntries({}, &error));
  EXPECT_NE(error.find("big.csv"), std::string::npos) << error;
}

TEST_F(ZipTest, TotalInflatedSizeIsCapped) {
  const fs::path zip = dir_ / "many.zip";
  testing_net::WriteZip(zip, {{"a", std::string(600, 'a')}, {"b", std::string(600, 'b')}});
  // Each entry's 600 bytes fit the 1000-byte entry limit, but together they make 1200, so only the
  // total limit can cause this failure.
  auto reader = ZipReader::Open(zip, nullptr, ZipLimits{.maxEntryBytes = 1000, .maxTotalBytes = 1000});
  ASSERT_TRUE(reader);
  std::string error;
  EXPECT_FALSE(reader->ReadEntries({}, &error));
  EXPECT_NE(error.find("inflates"), std::string::npos) << error;
}

TEST(ZipEntryName, OnlyRelativeNamesInsideTheFolderAreSafe) {
  // Dots matter only as a whole path component: "..foo/x" is accepted, while "a/.." is refused
  // although it climbs no higher than the folder itself. Backslashes and drive letters are refused
  // too.
  const std::pair<const char*, bool> cases[] = {
      {"Level.csv", true}, {"a/b/c.csv", true},  {"a/./b.csv", true}, {"..foo/x", true},
      {"../x.csv", false}, {"a/../../x", false}, {"a/..", false},     {"/etc/passwd", false},
      {"C:/x.csv", false}, {"a\\..\\x", false},  {"", false},         {"\\x", false},
  };
  for (auto [name, safe] : cases) EXPECT_EQ(IsSafeZipEntryName(name), safe) << name;
}

TEST_F(ZipTest, ExtractsSafeArchivesAndRefusesEscapingOnesWhole) {
  const fs::path good = dir_ / "good.zip";
  testing_net::WriteZip(good, {{"t/Level.csv", "L"}, {"Item.csv", "I"}});
  auto reader = ZipReader::Open(good);
  ASSERT_TRUE(reader);
  ASSERT_TRUE(reader->ExtractAll(dir_ / "out"));
  EXPECT_EQ(testing_net::ReadFileBytes(dir_ / "out/t/Level.csv"), "L");
  EXPECT_EQ(testing_net::ReadFileBytes(dir_ / "out/Item.csv"), "I");

  const fs::path evil = dir_ / "evil.zip";
  // The good entry comes first on purpose: an extractor that checked each name just before writing
  // it would already have left ok.csv behind. From out2, "../escaped.csv" would land directly in
  // `dir_`, where the test looks for it.
  testing_net::WriteZip(evil, {{"ok.csv", "fine"}, {"../escaped.csv", "bad"}});
  auto evilReader = ZipReader::Open(evil);
  ASSERT_TRUE(evilReader);
  std::string error;
  EXPECT_FALSE(evilReader->ExtractAll(dir_ / "out2", &error));
  EXPECT_FALSE(fs::exists(dir_ / "escaped.csv"));
  EXPECT_FALSE(fs::exists(dir_ / "out2/ok.csv")) << "nothing is written from an archive with a bad name";
  EXPECT_NE(error.find("../escaped.csv"), std::string::npos) << error;
}

}  // namespace
}  // namespace platform
