// Chip amounts as the player reads them. First match wins:
//   >= 10^12 -> "1.23T" (two decimals at most), >= 10^9 -> "2.5B" (three),
//   >= 10^6  -> "1.235M" (three), otherwise "#,0" grouped by thousands with a
//   comma, negatives included ("-5,000,000"). Decimals round half away from
//   zero and trailing zeros (and a bare point) are dropped. The grouping and
//   the decimal point are fixed, not taken from the device's locale.
#pragma once

#include <cstdint>
#include <string>

std::string FormatNumber(int64_t num);
// "#,0" alone: every digit, grouped by thousands with a comma ("1,000,000").
std::string FormatGrouped(int64_t num);
