/*
 * Converts between calendar fields and a running count of days or seconds, and does its arithmetic
 * on that count. Adding time turns the fields into serial seconds, adds, and splits the sum back
 * into fields, so month ends and leap years need no special cases. The clock keeps its start fixed
 * and derives the current time from the total of elapsed seconds.
 */
#include "platform/datetime.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace platform {
namespace {

constexpr int64_t kSecondsPerDay = 86400;

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
int64_t daysFromCivil(int64_t y, int m, int d) {
  // Years are counted from March, so January and February belong to the year before and the leap
  // day falls at the very end.
  y -= m <= 2;
  // Rounds down for negative years too, which keeps yoe within 0..399.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 400 years hold 146097 days, and 719468 moves day 0 to 1970-01-01. For 2000-03-01: era 5, doe
  // 0, so 730485 - 719468 = 11017.
  return era * 146097 + doe - 719468;
}

// Undoes daysFromCivil() step by step: shift the origin, split off the 400-year era, then find
// year, day of year and month.
void civilFromDays(int64_t z, int& year, int& month, int& day) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  // The corrections take out the leap days passed so far, so that dividing by 365 does not run
  // into the next year early.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // January and February go back to the following civil year; month must already be set here.
  year = static_cast<int>(yoe + era * 400 + (month <= 2));
}

// Division in C++ rounds toward zero; this rounds down, so -1 second falls on day -1, not day 0.
int64_t floorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Reads exactly `width` decimal digits.
bool digits(std::string_view text, size_t at, size_t width, int& out) {
  if (at + width > text.size()) return false;
  int value = 0;
  for (size_t i = at; i < at + width; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + (text[i] - '0');
  }
  out = value;
  return true;
}

}  // namespace

// Century years count only when divisible by 400: 2000 is a leap year, 1900 is not.
bool LocalDateTime::isLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int LocalDateTime::daysInMonth(int y, int m) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (m < 1 || m > 12) return 0;
  return m == 2 && isLeapYear(y) ? 29 : kDays[m - 1];
}

bool LocalDateTime::valid() const {
  return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= daysInMonth(year, month) &&
         hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 60;
}

// Does no range check; parse() reads the text back only if the value is valid().
std::string LocalDateTime::format() const {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour, minute, second);
  return buffer;
}

std::optional<LocalDateTime> LocalDateTime::parse(std::string_view text) {
  // "YYYY-MM-DD HH:MM:SS"
  if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':' ||
      text[16] != ':')
    return std::nullopt;
  LocalDateTime t;
  if (!digits(text, 0, 4, t.year) || !digits(text, 5, 2, t.month) || !digits(text, 8, 2, t.day) ||
      !digits(text, 11, 2, t.hour) || !digits(text, 14, 2, t.minute) || !digits(text, 17, 2, t.second))
    return std::nullopt;
  // Digits alone are not enough: 2023-02-29 gets this far and is refused here.
  if (!t.valid()) return std::nullopt;
  return t;
}

int64_t LocalDateTime::dayNumber() const { return daysFromCivil(year, month, day); }

int64_t LocalDateTime::serialSeconds() const {
  return dayNumber() * kSecondsPerDay + hour * 3600 + minute * 60 + second;
}

LocalDateTime LocalDateTime::fromSerialSeconds(int64_t seconds) {
  const int64_t days = floorDiv(seconds, kSecondsPerDay);
  // Lies in 0..86399 even before 1970: -1 gives day -1 and 86399, which is 1969-12-31 23:59:59.
  const int64_t rest = seconds - days * kSecondsPerDay;
  LocalDateTime t;
  civilFromDays(days, t.year, t.month, t.day);
  t.hour = static_cast<int>(rest / 3600);
  t.minute = static_cast<int>(rest / 60 % 60);
  t.second = static_cast<int>(rest % 60);
  return t;
}

LocalDateTime LocalDateTime::addSeconds(int64_t seconds) const { return fromSerialSeconds(serialSeconds() + seconds); }

// A day is exactly 86400 seconds here, so the time of day is kept.
LocalDateTime LocalDateTime::addDays(int64_t days) const { return addSeconds(days * kSecondsPerDay); }

LocalDateTime LocalDateTime::dateOnly() const {
  LocalDateTime t = *this;
  t.hour = t.minute = t.second = 0;
  return t;
}

int64_t daysBetween(const LocalDateTime& from, const LocalDateTime& to) { return to.dayNumber() - from.dayNumber(); }

int64_t secondsBetween(const LocalDateTime& from, const LocalDateTime& to) {
  return to.serialSeconds() - from.serialSeconds();
}

DateClock::DateClock(std::optional<LocalDateTime> start) : start_(start ? *start : osLocalNow()) {}

void DateClock::advance(double realSeconds) {
  // Zero, negative, NaN and infinite steps are dropped, so the clock cannot run back or get stuck
  // on a non-finite total.
  if (realSeconds > 0 && std::isfinite(realSeconds)) elapsed_ += realSeconds;
}

LocalDateTime DateClock::now() const {
  // Frame times summed in floating point land a hair below whole seconds
  // (60 x 1/60 < 1); the tolerance keeps a second from arriving a frame late.
  return start_.addSeconds(static_cast<int64_t>(std::floor(elapsed_ + 1e-6)));
}

LocalDateTime DateClock::osLocalNow() {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm local{};
  localtime_r(&seconds, &local);
  LocalDateTime t;
  // std::tm counts years from 1900 and months from 0.
  t.year = local.tm_year + 1900;
  t.month = local.tm_mon + 1;
  t.day = local.tm_mday;
  t.hour = local.tm_hour;
  t.minute = local.tm_min;
  t.second = std::min(local.tm_sec, 59);  // a leap second reads as :59
  return t;
}

}  // namespace platform
