/*
 * Tests reading CSV text into typed tables: records keyed by a column, records that own a
 * sub-table or a nested record, and a name-value table that fills its own members. RegisterTypes
 * describes the columns of these types to the type registry when the suite starts. Each test then
 * builds a local table, calls DeserializeFromCsv and checks the keys, the values or the error
 * text. A console capture in the fixture lets tests count warnings and logged lines.
 */
#include "datatables/blueprints/Blueprints.h"

#include <gtest/gtest.h>

#include "platform/core/Console.h"

namespace datatables {
namespace {

// One column per member. Colors is a comma-separated list inside one cell and Position an x|y
// cell; both may be blank, as many rows below are.
struct LevelRecord {
  int Id = 0;
  std::string TemplateName;
  std::vector<int> Colors;
  platform::Vector2 Position;
};
class LevelBlueprint : public GenericBlueprintReaderByRow<int, LevelRecord> {};

// Row of a sub-table. Its columns stand in the same CSV as those of the DailyRewardRecord that
// owns it.
struct RewardRecord {
  std::string RewardId;
  int Amount = 0;
};
// Filled through its parent's rows and not by a read of its own, so it derives from
// BlueprintByRow, unlike the tables that tests read directly.
class RewardTable : public BlueprintByRow<std::string, RewardRecord> {};
struct DailyRewardRecord {
  int Day = 0;
  std::string Title;
  // Rewards of this day: the one on the day's own row, if any, and those on the rows below it
  // whose Day is empty.
  std::shared_ptr<RewardTable> Rewards;
};
class DailyRewardBlueprint : public GenericBlueprintReaderByRow<int, DailyRewardRecord> {};

struct PriceRecord {
  std::string Currency;
  int Cost = 0;
};
// The key is Id although Name comes first, so registration has to point it out with
// CsvHeaderKeyAttribute.
struct ShopRecord {
  std::string Name;
  std::string Id;
  PriceRecord Price;
};
class ShopBlueprint : public GenericBlueprintReaderByRow<std::string, ShopRecord> {};

// The table object is its own record: a row gives a member's name and its value. The initial
// values below are what remains for members that no row names.
class TuningBlueprint : public GenericBlueprintReaderByCol {
 public:
  std::string HomeAddress = "unset";
  int MaxLives = 3;
  float Speed = 1;
};

// The member names must match the CSV headers, because the reader finds columns by them. The
// namespace ends up in read errors, as in "tests.LevelBlueprint - Colors- ", so changing it breaks
// the expected messages.
void RegisterTypes(platform::TypeRegistry& r) {
  BlueprintType(r.Register<LevelRecord>("LevelRecord").Namespace("tests"))
      .Member("Id", &LevelRecord::Id)
      .Member("TemplateName", &LevelRecord::TemplateName)
      .Member("Colors", &LevelRecord::Colors)
      .Member("Position", &LevelRecord::Position);
  r.Register<LevelBlueprint>("LevelBlueprint").Namespace("tests").Interface<IGenericBlueprintReader>();
  BlueprintType(
      r.Register<RewardRecord>("RewardRecord").Namespace("tests").Attribute(CsvHeaderKeyAttribute{"RewardId"}))
      .Member("RewardId", &RewardRecord::RewardId)
      .Member("Amount", &RewardRecord::Amount);
  r.Register<RewardTable>("RewardTable").Namespace("tests");
  BlueprintType(r.Register<DailyRewardRecord>("DailyRewardRecord").Namespace("tests"))
      .Member("Day", &DailyRewardRecord::Day)
      .Member("Title", &DailyRewardRecord::Title)
      .Member("Rewards", &DailyRewardRecord::Rewards);
  r.Register<DailyRewardBlueprint>("DailyRewardBlueprint").Namespace("tests");
  // With Currency as the key, a row whose Currency cell is blank leaves the nested price at its
  // defaults.
  BlueprintType(r.Register<PriceRecord>("PriceRecord").Namespace("tests").Attribute(CsvHeaderKeyAttribute{"Currency"}))
      .Member("Currency", &PriceRecord::Currency)
      .Member("Cost", &PriceRecord::Cost);
  // The nested attribute on Price makes the reader take Currency and Cost from the shop row
  // itself.
  BlueprintType(r.Register<ShopRecord>("ShopRecord").Namespace("tests").Attribute(CsvHeaderKeyAttribute{"Id"}))
      .Member("Name", &ShopRecord::Name)
      .Member("Id", &ShopRecord::Id)
      .Member("Price", &ShopRecord::Price)
      .MemberAttribute(NestedBlueprintAttribute{});
  r.Register<ShopBlueprint>("ShopBlueprint").Namespace("tests");
  BlueprintType(r.Register<TuningBlueprint>("TuningBlueprint").Namespace("tests"))
      .Member("HomeAddress", &TuningBlueprint::HomeAddress)
      .Member("MaxLives", &TuningBlueprint::MaxLives)
      .Member("Speed", &TuningBlueprint::Speed);
}

class BlueprintTest : public ::testing::Test {
 protected:
  // Runs once, before the first test of the suite, because the registry is a shared instance that
  // outlives the single tests.
  static void SetUpTestSuite() { platform::TypeRegistry::Instance().RegisterModule("BlueprintTest", RegisterTypes); }
  // Built anew with the fixture for each test, so the counts cover only that test's output.
  platform::ConsoleCapture console_;
};

// The text begins with a UTF-8 byte order mark, which must not become part of the header name Id.
// The Unused column, the comment line and the row with an empty key add nothing, which leaves keys
// 3 and 1 in file order and not sorted.
TEST_F(BlueprintTest, RowTableReadsTypedRecordsInRowOrder) {
  LevelBlueprint levels;
  levels.DeserializeFromCsv(
      "\xEF\xBB\xBFId,TemplateName,Colors,Position,Unused\n"
      "3,Cat,\"1,2,3\",1.5|2,x\n"
      "# a designer's note\n"
      "1,Dog,,0|0\n"
      ",ignored,,\n");
  ASSERT_EQ(levels.Count(), 2u);
  EXPECT_EQ(levels.Keys(), (std::vector<int>{3, 1}));
  const std::vector<const LevelRecord*> values = levels.Values();
  ASSERT_EQ(values.size(), 2u);
  EXPECT_EQ(values[0]->TemplateName, "Cat");
  EXPECT_EQ(values[1]->TemplateName, "Dog");
  // The index is the key and not the position: 3 is the first row here.
  EXPECT_EQ(levels[3].TemplateName, "Cat");
  EXPECT_EQ(levels[3].Colors, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(levels[3].Position, platform::Vector2(1.5f, 2));
  EXPECT_TRUE(levels[1].Colors.empty());

  // A second read replaces the first.
  levels.DeserializeFromCsv("Id,TemplateName,Colors,Position\n9,Fox,,\n");
  EXPECT_EQ(levels.Keys(), (std::vector<int>{9}));
}

// This message gives the class name without the namespace, unlike the read errors, and calls the
// key by its member name, Id.
TEST_F(BlueprintTest, MissingRowNamesTableAndKey) {
  LevelBlueprint levels;
  levels.DeserializeFromCsv("Id,TemplateName,Colors,Position\n1,a,,\n");
  try {
    (void)levels.GetDataById(42);
    FAIL();
  } catch (const BlueprintDataInvalid& e) {
    EXPECT_STREQ(e.what(), "Blueprint LevelBlueprint doesn't contain Id 42");
  }
}

// Every case must throw part way through. In "bad cell", row 1 is stored, row 2 fails because x is
// no int list, and row 3 is not reached, so one row is kept.
TEST_F(BlueprintTest, ReadErrorsKeepEarlierRowsAndSayWhere) {
  struct Case {
    const char* name;
    std::string csv;
    size_t rowsKept;
    std::string message;
    // True when the error must be a FieldDontExistInBlueprint, false when it must be some other
    // exception.
    bool missingKind;
  };
  // "too few parts" gives Position only 1.5, with no second number after a bar, and is reported as
  // the same kind of error as an absent column.
  const Case cases[] = {
      {"bad cell", "Id,TemplateName,Colors,Position\n1,a,,\n2,b,x,\n3,c,,\n", 1,
       "tests.LevelBlueprint - Colors- The conversion cannot be performed.", false},
      {"missing column", "Id,TemplateName,Colors\n1,a,\n", 0,
       "tests.LevelBlueprint - Position- Field with name 'Position' does not exist.", true},
      {"too few parts", "Id,TemplateName,Colors,Position\n1,a,,1.5\n", 0, "tests.LevelBlueprint - Position- ", true},
      {"duplicate key", "Id,TemplateName,Colors,Position\n1,a,,\n1,b,,\n", 1, "same key has already been added", false},
  };
  for (const Case& c : cases) {
    // Declared outside the try block so that its rows can still be counted after the exception.
    LevelBlueprint levels;
    try {
      levels.DeserializeFromCsv(c.csv);
      ADD_FAILURE() << c.name << ": expected an error";
    } catch (const FieldDontExistInBlueprint& e) {
      // This handler must stand before the std::exception one, which would otherwise take these
      // errors as well.
      EXPECT_TRUE(c.missingKind) << c.name;
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.name << ": " << e.what();
    } catch (const std::exception& e) {
      EXPECT_FALSE(c.missingKind) << c.name << ": " << e.what();
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.name << ": " << e.what();
    }
    EXPECT_EQ(levels.Count(), c.rowsKept) << c.name;
  }
}

// Bare carriage returns end the lines here. If a comment ran on to the next line feed, it would
// swallow rows 2 and 3 and leave only key 1.
TEST_F(BlueprintTest, CommentInACrOnlyFileEndsAtItsOwnLine) {
  LevelBlueprint levels;
  levels.DeserializeFromCsv("Id,TemplateName,Colors,Position\r1,a,,\r# note\r2,b,,\r3,c,,\r");
  EXPECT_EQ(levels.Keys(), (std::vector<int>{1, 2, 3}));
}

TEST_F(BlueprintTest, RowWithMoreCellsThanTheHeaderIsWarnedAboutWithTableAndLine) {
  LevelBlueprint levels;
  levels.DeserializeFromCsv("Id,TemplateName,Colors,Position\n1,a,,\n2,b,,,shifted\n");
  EXPECT_EQ(levels.Count(), 2u);
  // The total is checked first, so the match below proves that the one warning is the expected one
  // and that no other was raised.
  ASSERT_EQ(console_.Count(platform::ConsoleLevel::Warning), 1);
  EXPECT_EQ(console_.Count(platform::ConsoleLevel::Warning, "tests.LevelBlueprint: line 3 has 5 cells"), 1);
}

TEST_F(BlueprintTest, ReadErrorsNameTheTableAndTheLine) {
  const std::pair<std::string, std::string> cases[] = {
      {"Id,TemplateName,Colors,Position\n1,a,,\n\n2,b,x,\n",
       "tests.LevelBlueprint - Colors- "},  // "(line 4)" at the end
      {"Id,TemplateName,Colors,Position\n1,a,,\n\n2,\"b,,\n",
       "tests.LevelBlueprint - CSV: the quoted cell opened on line 4"},
  };
  for (const auto& [csv, start] : cases) {
    LevelBlueprint levels;
    try {
      levels.DeserializeFromCsv(csv);
      ADD_FAILURE() << "accepted " << csv;
    } catch (const BlueprintReadError& e) {
      const std::string text = e.what();
      // Searching backwards from position 0 can match only at the start, so this checks a prefix.
      EXPECT_EQ(text.rfind(start, 0), 0u) << text;
      EXPECT_NE(text.find("line 4"), std::string::npos) << text;
    }
  }
}

// The optional second argument names the source, and errors must then carry it. A bad cell, an
// unclosed quote and a duplicate key all have to arrive as BlueprintReadError with table, file and
// line.
TEST_F(BlueprintTest, ReadErrorsOfANamedFileNameTheTableTheFileAndTheLine) {
  struct Case {
    const char* csv;
    const char* cause;
  };
  const Case rows[] = {
      {"Id,TemplateName,Colors,Position\n1,a,,\n\n2,b,x,\n", "Colors"},
      {"Id,TemplateName,Colors,Position\n1,a,,\n\n2,\"b,,\n", "quoted cell"},
      {"Id,TemplateName,Colors,Position\n1,a,,\n\n1,b,,\n", "same key has already been added"},
  };
  for (const auto& c : rows) {
    LevelBlueprint levels;
    try {
      levels.DeserializeFromCsv(c.csv, "Resources/BlueprintData/Levels.csv");
      ADD_FAILURE() << "accepted " << c.csv;
    } catch (const BlueprintReadError& e) {
      const std::string text = e.what();
      EXPECT_EQ(text.rfind("tests.LevelBlueprint - ", 0), 0u) << text;
      EXPECT_NE(text.find("Resources/BlueprintData/Levels.csv"), std::string::npos) << text;
      EXPECT_NE(text.find("line 4"), std::string::npos) << text;
      EXPECT_NE(text.find(c.cause), std::string::npos) << text;
    }
  }
  // A missing column keeps its kind and names the table and file too.
  LevelBlueprint levels;
  try {
    levels.DeserializeFromCsv("Id,TemplateName,Position\n1,a,\n", "Levels.csv in blueprints.zip");
    ADD_FAILURE() << "accepted a table without Colors";
  } catch (const FieldDontExistInBlueprint& e) {
    const std::string text = e.what();
    EXPECT_EQ(text.rfind("tests.LevelBlueprint - ", 0), 0u) << text;
    EXPECT_NE(text.find("(Levels.csv in blueprints.zip, line 2)"), std::string::npos) << text;
  }
  // A name-value table names the member, the file and the line.
  TuningBlueprint tuning;
  try {
    tuning.DeserializeFromCsv("Name,Value\nHomeAddress,x\nMaxLives,many\n", "Resources/BlueprintData/Tuning.csv");
    ADD_FAILURE() << "accepted MaxLives=many";
  } catch (const BlueprintReadError& e) {
    const std::string text = e.what();
    EXPECT_EQ(text.rfind("tests.TuningBlueprint - MaxLives", 0), 0u) << text;
    EXPECT_NE(text.find("(Resources/BlueprintData/Tuning.csv, line 3)"), std::string::npos) << text;
  }
  // A later unnamed read names no file left over from the earlier one.
  try {
    levels.DeserializeFromCsv("Id,TemplateName,Colors,Position\n1,a,x,\n");
  } catch (const BlueprintReadError& e) {
    EXPECT_EQ(std::string(e.what()).find("blueprints.zip"), std::string::npos) << e.what();
  }
}

TEST_F(BlueprintTest, TextThatIsNotUtf8FailsTheReadNamingTableFileLineAndColumn) {
  // A Latin-1 file read as UTF-8: the text would reach saved data, whose every save would then fail.
  LevelBlueprint levels;
  try {
    // E9 is a whole letter in Latin-1, but in UTF-8 it opens a three-byte sequence, which the
    // comma after it breaks. The error counts columns from 1 and adds the header name.
    levels.DeserializeFromCsv("Id,TemplateName,Colors,Position\n1,a,,\n2,Caf\xE9,,\n",
                              "Resources/BlueprintData/Levels.csv");
    ADD_FAILURE() << "accepted a cell that is not UTF-8";
  } catch (const BlueprintReadError& e) {
    const std::string text = e.what();
    EXPECT_EQ(text.rfind("tests.LevelBlueprint - CSV: line 3, column 2 (TemplateName): the cell is not valid UTF-8", 0),
              0u)
        << text;
    EXPECT_NE(text.find("(Resources/BlueprintData/Levels.csv)"), std::string::npos) << text;
  }
  DailyRewardBlueprint daily;  // the bad cell in a sub-table row
  EXPECT_THROW(daily.DeserializeFromCsv("Day,Title,RewardId,Amount\n1,Monday,coin,5\n,,g\xFCld,1\n"),
               BlueprintReadError);
  TuningBlueprint tuning;
  EXPECT_THROW(tuning.DeserializeFromCsv("Name,Value\nHomeAddress,h\xF6me\n"), BlueprintReadError);
  // The bad text must be refused before it is stored, so the member still has its initial value.
  EXPECT_EQ(tuning.HomeAddress, "unset");
}

// A missing key column is milder than any other missing column: nothing is thrown, no record is
// made, and the two rows leave two console lines.
TEST_F(BlueprintTest, MissingKeyColumnMakesNoRecordsAndLogs) {
  LevelBlueprint levels;
  levels.DeserializeFromCsv("Key,TemplateName\n1,a\n2,b\n");
  EXPECT_EQ(levels.Count(), 0u);
  ASSERT_EQ(console_.Lines().size(), 2u);
  EXPECT_EQ(console_.Lines()[0].text, "GetField - Id:Field with name 'Id' does not exist.");
}

// The row of day 1 opens the record and also gives its first reward, Coin; Key and Gem follow from
// the two rows below. The row of day 2 has an empty RewardId and adds no reward, so its only one
// comes from the last row.
TEST_F(BlueprintTest, RowsWithEmptyKeyFeedTheSubTableOfTheRecordAbove) {
  DailyRewardBlueprint days;
  days.DeserializeFromCsv(
      "Day,Title,RewardId,Amount\n"
      "1,First,Coin,100\n"
      ",,Key,1\n"
      ",,Gem,5\n"
      "2,Second,,\n"
      ",,Coin,200\n");
  ASSERT_EQ(days.Count(), 2u);
  const RewardTable& first = *days[1].Rewards;
  EXPECT_EQ(first.Keys(), (std::vector<std::string>{"Coin", "Key", "Gem"}));
  EXPECT_EQ(first.TryGetValue("Gem")->Amount, 5);
  EXPECT_EQ(days[2].Rewards->Keys(), (std::vector<std::string>{"Coin"}));
  EXPECT_EQ(days[2].Rewards->TryGetValue("Coin")->Amount, 200);
}

// The second text opens with a reward row that has no day above it. Gem must be dropped: if the
// reader still remembered the record it filled last, it would write into a sub-table of the first
// read.
TEST_F(BlueprintTest, SecondReadStartingWithEmptyKeyRowsFeedsNoOldSubTable) {
  DailyRewardBlueprint days;
  days.DeserializeFromCsv("Day,Title,RewardId,Amount\n1,First,Coin,100\n");
  // The old records (and their sub-tables) are gone once the new read starts.
  days.DeserializeFromCsv("Day,Title,RewardId,Amount\n,,Gem,5\n2,Second,Key,1\n");
  ASSERT_EQ(days.Count(), 1u);
  EXPECT_EQ(days[2].Rewards->Keys(), (std::vector<std::string>{"Key"}));
}

// A shop row holds the price cells too, so one row fills both the record and the Price inside it.
TEST_F(BlueprintTest, NestedRecordIsReadFromTheSameRow) {
  ShopBlueprint shop;
  shop.DeserializeFromCsv("Name,Id,Currency,Cost\nBrush,b1,Coin,250\nFree,b2,,\n");
  EXPECT_EQ(shop["b1"].Price.Currency, "Coin");
  EXPECT_EQ(shop["b1"].Price.Cost, 250);
  EXPECT_EQ(shop["b2"].Price.Cost, 0) << "an empty nested key gives the default";
}

// Rows are applied in file order to the object itself. Unknown matches no member and is passed
// over without an error, and the second Speed row overwrites the 2.5 of the first.
TEST_F(BlueprintTest, NameValueTableSetsItsOwnMembers) {
  TuningBlueprint tuning;
  tuning.DeserializeFromCsv(
      "Name,Value\n"
      "HomeAddress,\"Home, sweet\"\n"
      "Unknown,5\n"
      "Speed,2.5\n"
      "Speed,3.5\n");
  EXPECT_EQ(tuning.HomeAddress, "Home, sweet");
  EXPECT_EQ(tuning.MaxLives, 3) << "members not named keep their values";
  EXPECT_EQ(tuning.Speed, 3.5f) << "the later row wins";
  tuning.DeserializeFromCsv("Name,Value\nHomeAddress\n");
  EXPECT_EQ(tuning.HomeAddress, "") << "a short row gives the empty text";
  EXPECT_THROW(tuning.DeserializeFromCsv("Name,Value\nMaxLives,many\n"), BlueprintReadError);
}

// Six threads read the same text at once, each into its own table. What they share is the text,
// which nobody changes, and the registered type descriptions.
TEST_F(BlueprintTest, TablesReadInParallelAgree) {
  std::string csv = "Id,TemplateName,Colors,Position\n";
  for (int i = 1; i <= 500; ++i) csv += std::to_string(i) + ",T" + std::to_string(i) + ",\"1,2\",1|2\n";
  // Sized before the threads start, so the references they capture stay valid.
  std::vector<LevelBlueprint> tables(6);
  std::vector<std::thread> threads;
  for (auto& t : tables) threads.emplace_back([&t, &csv] { t.DeserializeFromCsv(csv); });
  for (auto& t : threads) t.join();
  for (const auto& t : tables) {
    ASSERT_EQ(t.Count(), 500u);
    EXPECT_EQ(t[250].TemplateName, "T250");
  }
}

}  // namespace
}  // namespace datatables
