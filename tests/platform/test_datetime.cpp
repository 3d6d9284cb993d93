/*
 * Checks the calendar arithmetic of LocalDateTime and the clock built on it. Most cases go from
 * text through parse to a value and back through format, so a failure shows as a readable date.
 * The cases sit where calendars go wrong: leap days, month and year ends, midnight and times
 * before 1970.
 */
#include "platform/datetime.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

// A text that does not parse fails the test but yields a default value, so an empty optional is
// never dereferenced and the remaining cases still run.
LocalDateTime at(const char* text) {
  const auto parsed = LocalDateTime::parse(text);
  EXPECT_TRUE(parsed.has_value()) << text;
  return parsed.value_or(LocalDateTime{});
}

TEST(LocalDateTime, FormatAndParseRoundTrip) {
  for (const char* text : {"2024-02-29 23:59:59", "0001-01-01 00:00:00", "9999-12-31 23:59:59",
                           "1969-12-31 12:30:05", "2000-02-29 00:00:00"}) {
    EXPECT_EQ(at(text).format(), text);
    // The count of seconds must lead back to the same value, also before 1970 and at both ends of
    // the year range used here.
    EXPECT_EQ(LocalDateTime::fromSerialSeconds(at(text).serialSeconds()), at(text)) << text;
  }
}

// Parsing is strict about shape as well as range: an unpadded month, a T separator, a trailing
// space, second 60 and year 0 are all refused.
TEST(LocalDateTime, ParseRejectsMalformedOrImpossibleTimes) {
  for (const char* text :
       {"", "2024-02-30 00:00:00", "2023-02-29 00:00:00", "1900-02-29 00:00:00", "2024-13-01 00:00:00",
        "2024-00-10 00:00:00", "2024-04-31 10:00:00", "2024-01-01 24:00:00", "2024-01-01 23:60:00",
        "2024-01-01 23:59:60", "2024-1-01 00:00:00", "2024-01-01T00:00:00", "2024-01-01 00:00:00 ",
        "2024-01-01", "abcd-ef-gh ij:kl:mn", "2024-01-01 -1:00:00", "0000-01-01 00:00:00"}) {
    EXPECT_FALSE(LocalDateTime::parse(text).has_value()) << '"' << text << '"';
  }
}

// Century years are leap only when divisible by 400, which is why 1900 and 2100 have 28 days in
// February and 2000 has 29.
TEST(LocalDateTime, LeapYears) {
  struct Case { int year; bool leap; };
  for (const auto& c : {Case{2024, true}, Case{2023, false}, Case{1900, false}, Case{2000, true}, Case{2100, false},
                        Case{2400, true}}) {
    EXPECT_EQ(LocalDateTime::isLeapYear(c.year), c.leap) << c.year;
    EXPECT_EQ(LocalDateTime::daysInMonth(c.year, 2), c.leap ? 29 : 28) << c.year;
  }
}

TEST(LocalDateTime, ArithmeticAcrossMonthAndYearEnds) {
  struct Case { const char* from; int64_t seconds; const char* expected; };
  const Case cases[] = {
      {"2024-02-28 12:00:00", 86400, "2024-02-29 12:00:00"},
      {"2023-02-28 12:00:00", 86400, "2023-03-01 12:00:00"},
      {"2024-12-31 23:59:59", 1, "2025-01-01 00:00:00"},
      {"2025-01-01 00:00:00", -1, "2024-12-31 23:59:59"},
      {"2024-04-30 23:00:00", 3600, "2024-05-01 00:00:00"},
      {"2024-03-01 00:00:00", -86400, "2024-02-29 00:00:00"},
      {"1970-01-01 00:00:00", -1, "1969-12-31 23:59:59"},
      {"2024-01-31 08:00:00", 365LL * 86400, "2025-01-30 08:00:00"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(at(c.from).addSeconds(c.seconds).format(), c.expected) << c.from << " + " << c.seconds;
    // Each row is also read backwards: the distance between its two ends must equal the seconds
    // added, sign included.
    EXPECT_EQ(secondsBetween(at(c.from), at(c.expected)), c.seconds) << c.from;
  }
  // 2024 has a February 29, reached after 29 days, so day 30 is March 1; the 366 days back cross
  // the same leap day.
  EXPECT_EQ(at("2024-01-31 10:11:12").addDays(30).format(), "2024-03-01 10:11:12");
  EXPECT_EQ(at("2024-03-01 10:11:12").addDays(-366).format(), "2023-03-01 10:11:12");
}

// Midnights are counted, not spans of 24 hours: two minutes across midnight make 1, almost a full
// day within one date makes 0, and one hour back across midnight makes -1.
TEST(LocalDateTime, DaysBetweenCountsCalendarDays) {
  EXPECT_EQ(daysBetween(at("2024-05-01 23:59:00"), at("2024-05-02 00:01:00")), 1);
  EXPECT_EQ(daysBetween(at("2024-05-01 00:00:00"), at("2024-05-01 23:59:59")), 0);
  EXPECT_EQ(daysBetween(at("2024-05-02 00:00:00"), at("2024-05-01 23:00:00")), -1);
  EXPECT_EQ(daysBetween(at("2023-01-01 00:00:00"), at("2024-01-01 00:00:00")), 365);
  EXPECT_EQ(daysBetween(at("2024-01-01 00:00:00"), at("2025-01-01 00:00:00")), 366);
  EXPECT_EQ(at("2024-05-01 23:59:00").dateOnly().format(), "2024-05-01 00:00:00");
}

TEST(LocalDateTime, ComparesChronologically) {
  EXPECT_LT(at("2024-05-01 23:59:59"), at("2024-05-02 00:00:00"));
  EXPECT_LT(at("2023-12-31 23:59:59"), at("2024-01-01 00:00:00"));
  EXPECT_EQ(at("2024-05-01 10:00:00"), at("2024-05-01 10:00:00"));
  EXPECT_GT(at("2024-05-01 10:00:01"), at("2024-05-01 10:00:00"));
}

TEST(DateClock, StartsAtTheGivenTimeAndMovesWithRealTime) {
  DateClock clock(at("2024-12-31 23:59:58"));
  EXPECT_EQ(clock.now().format(), "2024-12-31 23:59:58");
  // Sixty frames and the half second make about 1.5 s, shown as one whole second; the next half
  // completes the second one and rolls over into the new year.
  for (int frame = 0; frame < 60; ++frame) clock.advance(1.0 / 60);  // fractions add up
  clock.advance(0.5);
  EXPECT_EQ(clock.now().format(), "2024-12-31 23:59:59");
  clock.advance(0.5);
  EXPECT_EQ(clock.now().format(), "2025-01-01 00:00:00");
  clock.advance(-100);  // time never runs backwards
  EXPECT_EQ(clock.now().format(), "2025-01-01 00:00:00");
}

TEST(DateClock, WithoutStartReadsTheOsTimeOnce) {
  const DateClock clock;
  EXPECT_TRUE(clock.now().valid());
  // With no advance between them, now() must still equal start(), so it cannot be asking the
  // system again.
  EXPECT_EQ(clock.now(), clock.start());
}

}  // namespace
}  // namespace platform
