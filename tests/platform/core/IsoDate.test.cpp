/*
 * Runs a table of texts through ParseIsoDate and checks that each is either refused or split into
 * the expected date, time, nanosecond and UTC values.
 */
#include "platform/core/IsoDate.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(IsoDate, ReadsTheFieldsOrRefusesTheText) {
  struct Case {
    const char* text;
    bool ok;
    // The defaults let a refused row end after ok, since the loop moves on before comparing
    // fields.
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    std::int64_t ns = 0;
    bool utc = false;
  };
  // Fraction digits scale to nanoseconds: .5 gives 500000000, .1234567 gives 123456700, and the
  // tenth digit of .1234567891 is dropped. Second 60 is accepted, hour 24 is not.
  const Case cases[] = {
      {"2024-05-01T10:20:30", true, 2024, 5, 1, 10, 20, 30, 0, false},
      {"2024-05-01 10:20:30.5Z", true, 2024, 5, 1, 10, 20, 30, 500000000, true},
      {"0001-01-01T00:00:00.1234567", true, 1, 1, 1, 0, 0, 0, 123456700, false},
      {"2024-02-29T23:59:60.1234567891Z", true, 2024, 2, 29, 23, 59, 60, 123456789, true},
      {"2023-02-29T00:00:00", false},  // no such day
      {"2024-05-01T24:00:00", false},
      {"2024-05-01T10:20:30.", false},  // a dot needs digits
      {"2024-05-01T10:20:30Zjunk", false},
      {"2024-05-01", false},
      {"2024/05/01T10:20:30", false},
      {"", false},
  };
  for (const auto& c : cases) {
    auto f = ParseIsoDate(c.text);
    ASSERT_EQ(f.has_value(), c.ok) << c.text;
    if (!f) continue;
    EXPECT_EQ(f->year, c.year) << c.text;
    EXPECT_EQ(f->month, c.month) << c.text;
    EXPECT_EQ(f->day, c.day) << c.text;
    EXPECT_EQ(f->hour, c.hour) << c.text;
    EXPECT_EQ(f->minute, c.minute) << c.text;
    EXPECT_EQ(f->second, c.second) << c.text;
    EXPECT_EQ(f->nanoseconds, c.ns) << c.text;
    EXPECT_EQ(f->utc, c.utc) << c.text;
  }
}
