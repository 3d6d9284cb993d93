// How long the searching robot took over its decisions: a histogram of
// 5-microsecond steps (the last step holds everything slower), the count
// and the slowest exactly, so shares of many threads add up.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace rules {

class DecisionTimes {
 public:
  static constexpr double kStepSeconds = 5e-6;
  static constexpr size_t kSteps = 40'000;  // 0.2 s

  void add(double seconds) {
    if (steps_.empty()) steps_.assign(kSteps, 0);
    const auto step = static_cast<size_t>(std::max(0.0, seconds) / kStepSeconds);
    ++steps_[std::min(step, kSteps - 1)];
    ++count_;
    worst_ = std::max(worst_, seconds);
  }
  void add(const DecisionTimes& other) {
    if (other.count_ == 0) return;
    if (steps_.empty()) steps_.assign(kSteps, 0);
    for (size_t i = 0; i < kSteps; ++i) steps_[i] += other.steps_[i];
    count_ += other.count_;
    worst_ = std::max(worst_, other.worst_);
  }
  int64_t count() const { return count_; }
  // The histogram's steps (empty before the first decision), for adding up elsewhere.
  const std::vector<int64_t>& steps() const { return steps_; }
  static DecisionTimes FromParts(std::vector<int64_t> steps, int64_t count, double worst) {
    DecisionTimes times;
    if (count > 0) {
      steps.resize(kSteps, 0);
      times.steps_ = std::move(steps);
    }
    times.count_ = count;
    times.worst_ = worst;
    return times;
  }
  double worst() const { return worst_; }
  // The time below which `share` of the decisions fell (the step's upper edge); 0 with none.
  double quantile(double share) const {
    if (count_ == 0) return 0;
    const auto want = static_cast<int64_t>(share * static_cast<double>(count_ - 1)) + 1;
    int64_t seen = 0;
    for (size_t i = 0; i < kSteps; ++i) {
      seen += steps_[i];
      if (seen >= want) return std::min(worst_, static_cast<double>(i + 1) * kStepSeconds);
    }
    return worst_;
  }

 private:
  std::vector<int64_t> steps_;
  int64_t count_ = 0;
  double worst_ = 0;
};

}  // namespace rules
