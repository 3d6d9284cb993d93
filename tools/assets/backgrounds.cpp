#include "tools/assets/jobs.h"

namespace assets {
void addBackgroundJobs(std::vector<Job>&) {}
}  // namespace assets
