#include "tools/assets/jobs.h"

namespace assets {
void addIconJobs(std::vector<Job>&) {}
}  // namespace assets
