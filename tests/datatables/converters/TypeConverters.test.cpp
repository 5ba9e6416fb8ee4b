/*
 * Tests turning the text of one CSV cell into a typed value. The suite set-up registers a
 * JSON-readable record, an enum and the composite types; Convert and ErrorOf then ask the
 * fixture's converter cache for a converter, run it and hand back the value or the error text. The
 * tests go from numbers through lists, maps, tuples, enums, bytes, dates and identifiers to the
 * JSON fallback. The last ones add their own converters to the cache and use it from several
 * threads.
 */
#include "datatables/converters/TypeConverters.h"

#include <gtest/gtest.h>

#include <set>

namespace datatables {
namespace {

// The values are separate bits, so that names can be combined in one cell.
enum class Flavour { Sweet = 1, Sour = 2, Bitter = 4 };
// Has no converter of its own and is read from JSON text through its registered members.
struct Reward {
  std::string Kind;
  int Amount = 0;
};

using StringIntMap = std::map<std::string, int>;
using StringIntPair = std::pair<std::string, int>;
using IntIntString = std::tuple<int, int, std::string>;

class ConverterTest : public ::testing::Test {
 protected:
  // Converters are looked up by a run-time TypeId, so the composite types are made known here
  // first, through their static types. This runs once, before any test of the suite.
  static void SetUpTestSuite() {
    platform::TypeRegistry::Instance().RegisterModule("ConverterTest", [](platform::TypeRegistry& r) {
      platform::JsonType(r.Register<Reward>("Reward").Namespace("tests"))
          .Member("Kind", &Reward::Kind)
          .Member("Amount", &Reward::Amount);
    });
    CsvTypes::RegisterEnum<Flavour>({{"Sweet", Flavour::Sweet}, {"Sour", Flavour::Sour}, {"Bitter", Flavour::Bitter}},
                                    true);
    CsvTypes::Ensure<std::vector<int>>();
    CsvTypes::Ensure<std::vector<std::string>>();
    CsvTypes::Ensure<std::map<std::string, int>>();
    CsvTypes::Ensure<std::pair<std::string, int>>();
    CsvTypes::Ensure<std::tuple<int, int, std::string>>();
    CsvTypes::Ensure<std::optional<int>>();
    CsvTypes::Ensure<std::optional<std::vector<int>>>();
    CsvTypes::Ensure<platform::Vector2>();
    CsvTypes::Ensure<platform::Vector3>();
    CsvTypes::Ensure<Reward>();
    CsvTypes::Ensure<ReadOnlyCollection<int>>();
    // Made known as a type, yet there is no built-in rule for it; the test of unsupported
    // enumerables relies on that.
    CsvTypes::Ensure<std::set<std::string>>();
  }

  // Runs the cache's converter for T and unpacks the result. An empty std::any means the cell
  // holds no value and becomes nullopt. For an optional T the result therefore has two levels: an
  // empty cell as std::optional<int> gives a filled outer optional around an empty inner one,
  // which is why tests dereference it once before comparing.
  template <class T>
  std::optional<T> Convert(std::string_view text) {
    std::any value = cache_.GetConverter(TypeId::Of<T>())->ConvertFromString(text, TypeId::Of<T>());
    if (!value.has_value()) return std::nullopt;
    // The cast needs the stored type to be exactly T and throws std::bad_any_cast for a merely
    // convertible one.
    return std::any_cast<T>(value);
  }
  /// The message of the error converting `text` to `T`, or "" when it converts.
  template <class T>
  std::string ErrorOf(std::string_view text) {
    // A cell that converts to no value is not an error and gives the empty string too.
    try {
      (void)Convert<T>(text);
      return "";
    } catch (const std::exception& e) {
      return e.what();
    }
  }

  // A new cache for each test, so a test can add converters to it.
  TypeConverterCache cache_;
};

// Blanks around a number are accepted, but not between the sign and the digits. Grouping commas
// are refused here, although the floating-point converters take them.
TEST_F(ConverterTest, Integers) {
  const std::pair<const char*, std::optional<int>> ok[] = {
      {"3", 3}, {" 5", 5}, {"5 ", 5}, {"-12", -12}, {"+7", 7}, {"2147483647", 2147483647}, {"-2147483648", INT32_MIN}};
  for (auto [text, expected] : ok) EXPECT_EQ(Convert<int>(text), expected) << text;
  for (const char* bad : {"", "1.5", "2147483648", "1,000", "abc", "- 1", "0x10"}) {
    EXPECT_NE(ErrorOf<int>(bad), "") << bad;
  }
  EXPECT_EQ(Convert<std::uint8_t>("255"), 255);
  EXPECT_NE(ErrorOf<std::uint8_t>("256"), "") << "out of range goes to the fallback, which refuses it";
  EXPECT_EQ(Convert<std::uint64_t>("18446744073709551615"), UINT64_MAX);
  EXPECT_EQ(Convert<std::int16_t>("-32768"), INT16_MIN);
  // Through the JSON fallback a float-looking cell must not wrap to the smallest int64.
  EXPECT_EQ(Convert<std::int64_t>("9.0e18"), 9'000'000'000'000'000'000LL);
  // The largest int64 is 9223372036854775807. The middle text is one more, which is also what that
  // limit rounds to as a double, so a range check done with "greater than" on doubles would let it
  // through.
  for (const char* bad : {"9.3e18", "9223372036854775808.0", "-1e19"}) EXPECT_NE(ErrorOf<std::int64_t>(bad), "") << bad;
}

// A comma only groups digits and a point starts the fraction: "1,234.5" is 1234.5. Float results
// are compared with the double narrowed to float, since a value need not be exact in both types.
TEST_F(ConverterTest, FloatsAreCultureInvariant) {
  const std::pair<const char*, double> ok[] = {
      {"1.5", 1.5}, {" -2.25 ", -2.25}, {"1e3", 1000}, {"1,234.5", 1234.5}, {"0", 0}};
  for (auto [text, expected] : ok) {
    EXPECT_EQ(Convert<double>(text), expected) << text;
    EXPECT_EQ(Convert<float>(text), static_cast<float>(expected)) << text;
  }
  EXPECT_NE(ErrorOf<float>("1,5.0.1"), "");
  EXPECT_NE(ErrorOf<double>("1.5,2"), "") << "grouping only before the point";
}

// The words are read whatever their case, and of the numbers 1 and 0 are accepted while 2 is
// refused. The char " x " has three characters and is trimmed to one, whereas "ab" still has two
// and fails.
TEST_F(ConverterTest, BooleansAndChars) {
  const std::pair<const char*, bool> bools[] = {
      {"TRUE", true}, {"true", true}, {"1", true}, {"0", false}, {"False", false}};
  for (auto [text, expected] : bools) EXPECT_EQ(Convert<bool>(text), expected) << text;
  EXPECT_NE(ErrorOf<bool>("2"), "");
  EXPECT_NE(ErrorOf<bool>("yes"), "");
  EXPECT_EQ(Convert<char>("x"), 'x');
  EXPECT_EQ(Convert<char>(" x "), 'x') << "text of two or more characters is trimmed";
  EXPECT_NE(ErrorOf<char>("ab"), "");
}

// The message uses fixed-width type names, so int appears as std::int32_t.
TEST_F(ConverterTest, FallbackMessageNamesTextAndType) {
  EXPECT_EQ(ErrorOf<int>("abc"),
            "The conversion cannot be performed.\n    Text: 'abc'\n    MemberType: std::int32_t\n");
  EXPECT_NE(ErrorOf<std::int64_t>("x").find("MemberType: std::int64_t\n"), std::string::npos);
  // Quoted in full, this cell would make an error message of more than 100,000 characters.
  const std::string longCell(100'000, 'z');
  EXPECT_LT(ErrorOf<int>(longCell).size(), 400u) << "a long cell is quoted as an excerpt";
}

// A trailing comma opens one more, empty part: "1,2," has three. That is a valid string but no
// int, so the same text succeeds for one list and fails for the other. A wholly empty cell is a
// special case and gives a list without parts.
TEST_F(ConverterTest, Collections) {
  EXPECT_EQ(Convert<std::vector<std::string>>("a,b,c"), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(Convert<std::vector<std::string>>("1,2,"), (std::vector<std::string>{"1", "2", ""}));
  EXPECT_EQ(Convert<std::vector<int>>(""), std::vector<int>{}) << "an empty list cell is an empty list";
  EXPECT_NE(ErrorOf<std::vector<int>>("1,2,"), "") << "the trailing empty part is no int";
  EXPECT_EQ(*Convert<std::optional<std::vector<int>>>(""), std::nullopt)
      << "an empty cell as an optional list is no value";
  EXPECT_EQ(Convert<ReadOnlyCollection<int>>("4,5"), ReadOnlyCollection<int>({4, 5}));

  const auto map = Convert<StringIntMap>("Coin:100,Key:5");
  // Stops the test here, because the next line dereferences the result.
  ASSERT_TRUE(map);
  EXPECT_EQ(*map, (std::map<std::string, int>{{"Coin", 100}, {"Key", 5}}));
  EXPECT_EQ(Convert<StringIntMap>("")->size(), 0u);
  EXPECT_NE(ErrorOf<StringIntMap>("Coin:1,Coin:2").find("same key"), std::string::npos);
  // A key without a colon and value is a missing part and not an entry with a default value.
  EXPECT_THROW((void)Convert<StringIntMap>("Coin"), MissingPartError);
}

// Pairs and tuples are split at colons, vectors at bars. An empty cell gives no value, too few
// parts throw MissingPartError, and parts that are present but no numbers throw ConversionError.
TEST_F(ConverterTest, TuplesAndVectors) {
  EXPECT_EQ((Convert<StringIntPair>("Coin:100")), (std::pair<std::string, int>("Coin", 100)));
  EXPECT_EQ((Convert<StringIntPair>("")), std::nullopt);
  EXPECT_THROW((void)Convert<StringIntPair>("Coin"), MissingPartError);
  EXPECT_EQ((Convert<IntIntString>("1:2:x")), (std::tuple<int, int, std::string>(1, 2, "x")));
  EXPECT_THROW((void)Convert<IntIntString>("1:2"), MissingPartError);

  EXPECT_EQ(Convert<platform::Vector2>("1.5|2"), platform::Vector2(1.5f, 2));
  EXPECT_EQ(Convert<platform::Vector3>("1|2|-3.5"), platform::Vector3(1, 2, -3.5f));
  EXPECT_EQ(Convert<platform::Vector2>(""), std::nullopt);
  EXPECT_THROW((void)Convert<platform::Vector2>("1.5"), MissingPartError);
  EXPECT_THROW((void)Convert<platform::Vector2>("a|b"), ConversionError);
}

TEST_F(ConverterTest, NullableAndEnums) {
  EXPECT_EQ(*Convert<std::optional<int>>(""), std::nullopt);
  EXPECT_EQ(*Convert<std::optional<int>>("4"), std::optional<int>(4));
  EXPECT_EQ(Convert<Flavour>("Sour"), Flavour::Sour);
  // The number of an enum value is accepted in place of its name.
  EXPECT_EQ(Convert<Flavour>("4"), Flavour::Bitter);
  // Sweet is 1 and Bitter is 4; joined as bits they give 5.
  EXPECT_EQ(static_cast<int>(*Convert<Flavour>("Sweet,Bitter")), 5) << "flag names combine";
  EXPECT_NE(ErrorOf<Flavour>("sour"), "") << "names are case-sensitive";
  EXPECT_NE(ErrorOf<Flavour>(""), "");
}

// The cache's byte converter reads hexadecimal, with or without 0x. The other formats need
// converters built with their own options, so these are created and called directly.
TEST_F(ConverterTest, BytesDatesGuidsUris) {
  EXPECT_EQ(Convert<ByteArray>("0x0A0B"), (ByteArray{10, 11}));
  EXPECT_EQ(Convert<ByteArray>("0A0B"), (ByteArray{10, 11}));
  ByteArrayConverter base64(ByteArrayConverterOptions::Base64);
  EXPECT_EQ(std::any_cast<ByteArray>(base64.ConvertFromString("AQID", TypeId::Of<ByteArray>())), (ByteArray{1, 2, 3}));
  ByteArrayConverter dashes(ByteArrayConverterOptions::Hexadecimal | ByteArrayConverterOptions::HexDashes);
  EXPECT_EQ(std::any_cast<ByteArray>(dashes.ConvertFromString("0A-0B", TypeId::Of<ByteArray>())), (ByteArray{10, 11}));
  try {
    // The constructor itself has to throw, before any text is converted, since the two families of
    // options exclude each other.
    ByteArrayConverter bad(ByteArrayConverterOptions::Base64 | ByteArrayConverterOptions::Hexadecimal);
    FAIL();
  } catch (const std::invalid_argument& e) {
    EXPECT_EQ(std::string(e.what()),
              "ByteArrayConverter must be configured exclusively with HexDecimal options, or exclusively with Base64 "
              "options.  Was Hexadecimal, Base64 (Parameter 'options')");
  }

  using Time = std::chrono::system_clock::time_point;
  const auto moment = Convert<Time>("2024-03-05T07:08:09.1234567Z");
  ASSERT_TRUE(moment);
  using namespace std::chrono;
  // .1234567 seconds is 123,456,700 nanoseconds. The cast cuts the sum down to the system clock's
  // own tick, which is coarser than that on some platforms; without it the assignment might not
  // compile there.
  const Time expected =
      time_point_cast<system_clock::duration>(sys_days(2024y / March / 5) + 7h + 8min + 9s + nanoseconds(123'456'700));
  EXPECT_EQ(*moment, expected);
  // 09:08:09 at two hours ahead of UTC is the same instant as 07:08:09 UTC.
  EXPECT_EQ(Convert<Time>("2024-03-05T09:08:09.0000000+02:00"), Convert<Time>("2024-03-05T07:08:09.0000000Z"));
  EXPECT_EQ(Convert<Time>("1700-03-05T07:08:09.0000000Z"), std::nullopt) << "before 1753";
  // Text that is no date gives no value here, while the DateTimeOffset converter throws for such
  // text.
  EXPECT_EQ(Convert<Time>("yesterday"), std::nullopt);
  EXPECT_EQ(Convert<Time>("2024-03-05"), std::nullopt) << "only the round-trip form";

  const auto offset = Convert<DateTimeOffset>("2024-03-05 09:00+02:00");
  ASSERT_TRUE(offset);
  EXPECT_EQ(offset->offset, std::chrono::minutes(120));
  // 09:00 at +02:00 is stored as 07:00 UTC, with the 120 minutes kept beside it.
  EXPECT_EQ(offset->utcDateTime, Time(sys_days(2024y / March / 5) + 7h));
  EXPECT_THROW((void)Convert<DateTimeOffset>("soon"), ConversionError);

  EXPECT_EQ(Convert<Guid>("{6F9619FF-8B86-D011-B42D-00CF4FC964FF}")->ToString(),
            "6f9619ff-8b86-d011-b42d-00cf4fc964ff");
  // Braces and dashes are optional on input; the output is lower case with dashes and without
  // braces.
  EXPECT_EQ(Convert<Guid>("6F9619FF8B86D011B42D00CF4FC964FF")->ToString(), "6f9619ff-8b86-d011-b42d-00cf4fc964ff");
  EXPECT_THROW((void)Convert<Guid>("6F9619FF-8B86"), ConversionError);
  EXPECT_EQ(Convert<Uri>("https://example.org/a?b=1")->text, "https://example.org/a?b=1");
  EXPECT_NE(ErrorOf<Uri>("relative/path"), "");
}

// The cell is a JSON object whose keys are the member names given at registration.
TEST_F(ConverterTest, JsonFallbackBuildsRegisteredTypes) {
  const auto reward = Convert<Reward>("{\"Kind\":\"Coin\",\"Amount\":5}");
  ASSERT_TRUE(reward);
  EXPECT_EQ(reward->Kind, "Coin");
  EXPECT_EQ(reward->Amount, 5);
  EXPECT_EQ(Convert<Reward>(""), std::nullopt) << "an empty cell is no value for a class";
  EXPECT_NE(ErrorOf<Reward>("{not json"), "");
}

// The first conversion fails before a converter is added, so the failed lookup must not stay in
// the cache and hide the one that follows.
TEST_F(ConverterTest, UnsupportedEnumerablesUntilAConverterIsRegistered) {
  EXPECT_NE(ErrorOf<std::set<std::string>>("a,b").find("Converting IEnumerable types is not supported"),
            std::string::npos);
  class SetConverter : public ITypeConverter {
   public:
    std::any ConvertFromString(std::string_view text, TypeId) const override {
      std::set<std::string> set;
      for (auto part : SplitCell(text, ';')) set.emplace(part);
      return set;
    }
  };
  cache_.AddConverter<std::set<std::string>>(std::make_shared<SetConverter>());
  // Three parts, one of them repeated, leave two elements.
  EXPECT_EQ(Convert<std::set<std::string>>("b;a;b"), (std::set<std::string>{"a", "b"}));
}

// The added converter splits at semicolons only, so "b,c" stays one element. It is bound to the
// exact type: a vector of int is still split at commas.
TEST_F(ConverterTest, RegisteredConverterReplacesTheRuleForExactlyThatType) {
  class SemicolonList : public ITypeConverter {
   public:
    std::any ConvertFromString(std::string_view text, TypeId) const override {
      std::vector<std::string> list;
      for (auto part : SplitCell(text, ';')) list.emplace_back(part);
      return list;
    }
  };
  cache_.AddConverter<std::vector<std::string>>(std::make_shared<SemicolonList>());
  EXPECT_EQ(Convert<std::vector<std::string>>("a;b,c"), (std::vector<std::string>{"a", "b,c"}));
  EXPECT_EQ(Convert<std::vector<int>>("1,2"), (std::vector<int>{1, 2})) << "other list types keep the rule";
  // An empty type and a null converter are both refused when added, not at the first conversion.
  EXPECT_THROW(cache_.AddConverter(TypeId(), std::make_shared<SemicolonList>()), std::invalid_argument);
  EXPECT_THROW(cache_.AddConverter<int>(nullptr), std::invalid_argument);
}

// Eight threads ask for a converter that the cache has not been asked for yet. However they race,
// all must get the same instance, which later calls return as well.
TEST_F(ConverterTest, OneConverterPerTypeAcrossThreads) {
  // Full size from the start: each thread writes only its own slot, so no lock is needed.
  std::vector<std::shared_ptr<ITypeConverter>> seen(8);
  std::vector<std::thread> threads;
  for (size_t i = 0; i < seen.size(); ++i)
    threads.emplace_back([&, i] { seen[i] = cache_.GetConverter(TypeId::Of<StringIntMap>()); });
  // The slots may be read only after all threads have ended.
  for (auto& t : threads) t.join();
  for (auto& c : seen) EXPECT_EQ(c, cache_.GetConverter(TypeId::Of<StringIntMap>()));
}

}  // namespace
}  // namespace datatables
