#include "tools/assets/jobs.h"

namespace assets {
void addWidgetJobs(std::vector<Job>&) {}
}  // namespace assets
