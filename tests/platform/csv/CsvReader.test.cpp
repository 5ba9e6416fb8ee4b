/*
 * Feeds short CSV texts to CsvReader and compares the rows, header names, line numbers and error
 * messages that come out. The dialect table goes through ReadAll, which treats the first line as
 * data, while the header tests drive a reader directly. Read advances by one row and returns false
 * at the end; the accessors describe the row read last.
 */
#include "platform/csv/CsvReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// Takes the options by value and switches the header off, so the first line comes back as a row
// whatever the caller set. Cells are copied into owned strings before the next Read moves on.
Rows ReadAll(std::string_view text, CsvOptions options = {}) {
  options.hasHeader = false;
  CsvReader reader(text, options);
  Rows rows;
  while (reader.Read()) rows.emplace_back(reader.Cells().begin(), reader.Cells().end());
  return rows;
}

struct TokenCase {
  const char* name;
  std::string text;
  Rows expected;
};

class CsvTokenising : public ::testing::TestWithParam<TokenCase> {};

TEST_P(CsvTokenising, ReadsRowsAndCells) {
  const TokenCase& c = GetParam();
  EXPECT_EQ(ReadAll(c.text), c.expected);
}

// A quote has meaning only at the start of a cell: ab"c stays literal, while "ab"cd becomes abcd.
// A # starts a comment only as the first character of a line outside quotes.
INSTANTIATE_TEST_SUITE_P(
    Dialect, CsvTokenising,
    ::testing::Values(
        TokenCase{"Plain", "a,b,c\n1,2,3\n", {{"a", "b", "c"}, {"1", "2", "3"}}},
        TokenCase{"NoFinalLineBreak", "a,b\n1,2", {{"a", "b"}, {"1", "2"}}},
        TokenCase{"Crlf", "a,b\r\n1,2\r\n", {{"a", "b"}, {"1", "2"}}}, TokenCase{"LoneCr", "a\rb\r", {{"a"}, {"b"}}},
        TokenCase{"QuotedComma", "\"x,y\",z\n", {{"x,y", "z"}}},
        TokenCase{"DoubledQuotes", "\"say \"\"hi\"\"\",2\n", {{"say \"hi\"", "2"}}},
        TokenCase{"OnlyDoubledQuote", "\"\"\"\"\n", {{"\""}}},
        TokenCase{"LineBreakInsideQuotes", "\"one\ntwo\",3\r\n\"a\r\nb\"\n", {{"one\ntwo", "3"}, {"a\r\nb"}}},
        TokenCase{"EmptyQuoted", "\"\",x\n", {{"", "x"}}}, TokenCase{"EmptyCells", ",,\n", {{"", "", ""}}},
        TokenCase{"TrailingDelimiterAtEnd", "a,", {{"a", ""}}}, TokenCase{"BlanksKept", " a , b \n", {{" a ", " b "}}},
        TokenCase{"QuoteInsideUnquotedCellIsLiteral", "ab\"c,d\n", {{"ab\"c", "d"}}},
        TokenCase{"TextAfterClosingQuoteKept", "\"ab\"cd,e\n", {{"abcd", "e"}}},
        TokenCase{"CommentLinesSkipped", "#note\na\n#x,y\nb\n", {{"a"}, {"b"}}},
        TokenCase{"HashInsideQuotedLineBreakIsData", "\"a\n#b\"\n", {{"a\n#b"}}},
        TokenCase{"HashLaterInRowIsData", "a,#b\n", {{"a", "#b"}}},
        TokenCase{"BlankLinesSkipped", "a\n\n\r\nb\n", {{"a"}, {"b"}}},
        TokenCase{"ByteOrderMarkSkipped", "\xEF\xBB\xBFId,Name\n", {{"Id", "Name"}}},
        TokenCase{"Utf8Kept", "caf\xC3\xA9,\xE2\x82\xAC\n", {{"caf\xC3\xA9", "\xE2\x82\xAC"}}},
        TokenCase{"Empty", "", {}}),
    [](const ::testing::TestParamInfo<TokenCase>& testInfo) { return std::string(testInfo.param.name); });

TEST(CsvReader, UnclosedQuoteIsAnErrorNamingItsLine) {
  try {
    (void)ReadAll("a\nb\n\"open,\nmore");
    FAIL() << "expected CsvError";
  } catch (const CsvError& e) {
    EXPECT_NE(std::string(e.what()).find("line 3"), std::string::npos) << e.what();
  }
}

TEST(CsvReader, CellThatIsNotUtf8IsAnErrorNamingItsLineAndColumn) {
  struct Case {
    const char* name;
    std::string text;
    const char* message;
  };
  // Offsets count bytes in the unescaped cell. In the doubled-quote case the cell is one quote
  // followed by 0xFF, which puts the bad byte at offset 1. A column past the header has no name to
  // print.
  const Case cases[] = {
      {"Latin1InPlainCell", "Id,Name\n1,ok\n2,caf\xE9\n",
       "CSV: line 3, column 2 (Name): the cell is not valid UTF-8 (byte 0xE9 at offset 3 of the cell)"},
      {"InQuotedCellAfterDoubledQuote", "Id,Name\n\"\"\"\xFF\",x\n",
       "CSV: line 2, column 1 (Id): the cell is not valid UTF-8 (byte 0xFF at offset 1 of the cell)"},
      {"BeyondTheHeader", "Id\n1,\xC3\n", "CSV: line 2, column 2: the cell is not valid UTF-8 (byte 0xC3 at offset 0"},
      {"InTheHeader", "Id,N\xC0\xAF\n", "CSV: line 1, column 2: the cell is not valid UTF-8"},
  };
  for (const Case& c : cases) {
    // Built outside the try, so even the bad header has to be reported by Read and not by the
    // constructor.
    CsvReader reader(c.text);
    try {
      while (reader.Read()) {
      }
      ADD_FAILURE() << c.name << ": no error";
    } catch (const CsvError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.name << ": " << e.what();
    }
  }
  // The check can be left to a caller that keeps raw bytes.
  CsvOptions raw;
  raw.checkUtf8 = false;
  EXPECT_EQ(ReadAll("caf\xE9\n", raw), (Rows{{"caf\xE9"}}));
}

TEST(CsvReader, CellsWithEscapesStayValidAcrossTheRow) {
  // Escaped cells are copied into one buffer; growing it must not move cells read earlier in the row.
  std::string text;
  // Each quoted cell unescapes to 43 or 44 bytes, so the row puts 2190 bytes through the buffer.
  for (int i = 0; i < 50; ++i) text += "\"c" + std::to_string(i) + "\"\"" + std::string(40, 'x') + "\",";
  text += "end\n";
  Rows rows = ReadAll(text);
  ASSERT_EQ(rows.size(), 1u);
  ASSERT_EQ(rows[0].size(), 51u);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(rows[0][i], "c" + std::to_string(i) + "\"" + std::string(40, 'x'));
  EXPECT_EQ(rows[0][50], "end");
}

TEST(CsvReader, HeaderNamesColumnsExactly) {
  CsvReader reader("\xEF\xBB\xBFId,Name,Id\n7,seven\n#skip\n8,eight,dup\n");
  ASSERT_TRUE(reader.Read());
  EXPECT_EQ(reader.Header(), (std::vector<std::string>{"Id", "Name", "Id"}));
  EXPECT_EQ(reader.GetFieldIndex("Id"), 0u);
  EXPECT_EQ(reader.GetFieldIndex("name"), std::nullopt);
  EXPECT_EQ(reader.GetFieldIndex("Name "), std::nullopt);
  EXPECT_EQ(reader.TryGetField("Name"), "seven");
  EXPECT_EQ(reader.Cell(2), "") << "a short row reads its missing cells as empty";
  EXPECT_EQ(reader.LineNumber(), 2u);
  ASSERT_TRUE(reader.Read());
  EXPECT_EQ(reader.TryGetField("Id"), "8");
  EXPECT_EQ(reader.LineNumber(), 4u);
  EXPECT_FALSE(reader.Read());
}

TEST(CsvReader, HeaderOnlyTextHasNoRows) {
  CsvReader reader("A,B\r\n");
  EXPECT_FALSE(reader.Read());
  EXPECT_EQ(reader.Header().size(), 2u);
}

TEST(CsvReader, LineNumbersCountBreaksInsideQuotes) {
  CsvReader reader("\"a\nb\nc\",1\nnext\n", CsvOptions{.hasHeader = false});
  ASSERT_TRUE(reader.Read());
  EXPECT_EQ(reader.LineNumber(), 1u);
  ASSERT_TRUE(reader.Read());
  EXPECT_EQ(reader.LineNumber(), 4u);
}

}  // namespace
}  // namespace platform
