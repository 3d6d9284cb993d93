#include "state/format_number.h"

namespace {

// "#,0": digits grouped by thousands.
std::string grouped(int64_t num) {
  const bool negative = num < 0;
  // Magnitude through unsigned arithmetic so the most negative value works too.
  uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(num) : static_cast<uint64_t>(num);
  std::string digits = std::to_string(magnitude);
  std::string out;
  out.reserve(digits.size() + digits.size() / 3 + 1);
  if (negative) out.push_back('-');
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(',');
    out.push_back(digits[i]);
  }
  return out;
}

// num / 10^unitDigits shown with at most `decimals` decimals and `suffix`.
// Integer arithmetic: the rounding is exact half-away-from-zero (num > 0 here).
std::string scaled(int64_t num, int unitDigits, int decimals, char suffix) {
  int64_t step = 1;  // the value of one last shown decimal
  for (int i = 0; i < unitDigits - decimals; ++i) step *= 10;
  int64_t units = num / step;
  if ((num % step) * 2 >= step) ++units;
  int64_t scale = 1;
  for (int i = 0; i < decimals; ++i) scale *= 10;
  std::string out = std::to_string(units / scale);
  int64_t fraction = units % scale;
  if (fraction != 0) {
    std::string digits = std::to_string(fraction);
    digits.insert(0, static_cast<size_t>(decimals) - digits.size(), '0');
    while (!digits.empty() && digits.back() == '0') digits.pop_back();
    out += '.';
    out += digits;
  }
  out += suffix;
  return out;
}

}  // namespace

std::string FormatNumber(int64_t num) {
  if (num >= 1'000'000'000'000) return scaled(num, 12, 2, 'T');
  if (num >= 1'000'000'000) return scaled(num, 9, 3, 'B');
  if (num >= 1'000'000) return scaled(num, 6, 3, 'M');
  return grouped(num);
}

std::string FormatGrouped(int64_t num) { return grouped(num); }
