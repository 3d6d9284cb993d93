// Local date and time with calendar arithmetic: proleptic Gregorian calendar,
// no time zones (everything is "local"), no leap seconds. The stored text form
// is "YYYY-MM-DD HH:MM:SS".
// Game code never reads the OS clock: a DateClock starts at a fixed point
// (--now, or the OS local time read once) and moves on by the real time the
// platform feeds it each frame.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

struct LocalDateTime {
  int year = 2000, month = 1, day = 1, hour = 0, minute = 0, second = 0;

  auto operator<=>(const LocalDateTime&) const = default;

  std::string format() const;
  // Exactly "YYYY-MM-DD HH:MM:SS" of a real date and time; nullopt otherwise.
  static std::optional<LocalDateTime> parse(std::string_view text);

  bool valid() const;
  LocalDateTime addSeconds(int64_t seconds) const;
  LocalDateTime addDays(int64_t days) const;
  // Midnight of the same day.
  LocalDateTime dateOnly() const;

  // Days since 1970-01-01 of the date part (negative before).
  int64_t dayNumber() const;
  // Seconds since 1970-01-01 00:00:00 (negative before).
  int64_t serialSeconds() const;
  static LocalDateTime fromSerialSeconds(int64_t seconds);

  static bool isLeapYear(int year);
  static int daysInMonth(int year, int month);
};

// Whole calendar days from `from` to `to`, by date only: 23:59 to 00:01 the
// next day is 1. Negative when `to` is earlier.
int64_t daysBetween(const LocalDateTime& from, const LocalDateTime& to);
// Seconds from `from` to `to`.
int64_t secondsBetween(const LocalDateTime& from, const LocalDateTime& to);

class DateClock {
 public:
  // Starts at `start`, or at the OS local time (read once, here) when absent.
  explicit DateClock(std::optional<LocalDateTime> start = std::nullopt);

  // Real seconds since the last call (the frame's unscaled time).
  void advance(double realSeconds);
  LocalDateTime now() const;
  LocalDateTime start() const { return start_; }

  static LocalDateTime osLocalNow();

 private:
  LocalDateTime start_;
  double elapsed_ = 0;
};

}  // namespace platform
