#include "tools/assets/jobs.h"

namespace assets {
void addTableJobs(std::vector<Job>&) {}
}  // namespace assets
