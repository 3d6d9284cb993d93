#include "tools/assets/jobs.h"

namespace assets {
void addSoundJobs(std::vector<Job>&) {}
}  // namespace assets
