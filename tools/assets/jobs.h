// The asset painters: each adds the jobs that draw its files. Jobs are
// independent of each other, so the tool runs them on several threads.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tools/assets/canvas.h"
#include "tools/assets/text.h"

namespace assets {

struct Robot {
  int id = 0;
  std::string name;
  int64_t chips = 0;
};

struct Context {
  std::filesystem::path out;
  Fonts& fonts;
  std::vector<Robot> robots;
};

struct Job {
  std::string name;
  std::function<void(Context&)> run;
};

constexpr int kCardW = 200, kCardH = 256;

// Card pictures shared with the icon and the splash art.
Canvas cardFace(Context& ctx, int suit, int value);
Canvas cardBack();

void addCardJobs(std::vector<Job>& jobs);
void addAvatarJobs(std::vector<Job>& jobs, const std::vector<Robot>& robots);
void addBackgroundJobs(std::vector<Job>& jobs);
void addWidgetJobs(std::vector<Job>& jobs);
void addIconJobs(std::vector<Job>& jobs);
void addTableJobs(std::vector<Job>& jobs);
void addSoundJobs(std::vector<Job>& jobs);
void addWheelJobs(std::vector<Job>& jobs);
// The promotions placeholder and the sample promotions folder (its JSON from `data`).
void addPromotionJobs(std::vector<Job>& jobs, const std::filesystem::path& data);

}  // namespace assets
