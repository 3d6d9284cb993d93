// thola-sim-mpi: `thola sim` spread over MPI ranks. Every rank parses the same
// options and plays its own block of match numbers (rank r of n plays matches
// [r * M / n, (r + 1) * M / n), each on --threads threads, from the same
// per-match streams); the counts are added up on rank 0, which prints the
// report. The figures are those of a one-process run with the same options.
//
//   mpirun -n 4 thola-sim-mpi --seats 4 --mode Classic --matches 200000 --robots classic,expert,classic,classic
#include <mpi.h>

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/sim_command.h"

namespace {

// Every count of the figures, in one array, so one reduction adds them all.
std::vector<int64_t> Counts(const rules::SimStats& s) {
  std::vector<int64_t> counts = {s.matches, s.plays, s.tricks, s.pickups, s.humanEmptied, s.stalled,
                                 s.expertTimes.count()};
  for (const auto* seats : {&s.first, &s.second, &s.last, &s.paid, &s.chips, &s.chipsSquares})
    counts.insert(counts.end(), seats->begin(), seats->end());
  std::vector<int64_t> steps = s.expertTimes.steps();
  steps.resize(rules::DecisionTimes::kSteps, 0);
  counts.insert(counts.end(), steps.begin(), steps.end());
  return counts;
}

rules::SimStats FromCounts(const std::vector<int64_t>& counts, double worst) {
  rules::SimStats s;
  size_t i = 0;
  for (int64_t* field : {&s.matches, &s.plays, &s.tricks, &s.pickups, &s.humanEmptied, &s.stalled}) *field = counts[i++];
  const int64_t searched = counts[i++];
  for (auto* seats : {&s.first, &s.second, &s.last, &s.paid, &s.chips, &s.chipsSquares})
    for (auto& value : *seats) value = counts[i++];
  std::vector<int64_t> steps(counts.begin() + static_cast<std::ptrdiff_t>(i), counts.end());
  s.expertTimes = rules::DecisionTimes::FromParts(std::move(steps), searched, worst);
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  MPI_Init(&argc, &argv);
  int rank = 0, ranks = 1;
  MPI_Comm_rank(MPI_COMM_WORLD, &rank);
  MPI_Comm_size(MPI_COMM_WORLD, &ranks);
  const std::vector<std::string> args(argv + 1, argv + argc);
  std::ostringstream quiet;
  std::ostream& out = rank == 0 ? std::cout : quiet;
  std::ostream& err = rank == 0 ? std::cerr : quiet;
  const auto play = [rank, ranks](const rules::SimRun& run, int32_t threads, const rules::TraceLineSink&) {
    const int64_t begin = run.matches * rank / ranks;
    const int64_t end = run.matches * (rank + 1) / ranks;
    const rules::SimStats mine = rules::PlayMatchRange(run, begin, end, threads);
    std::vector<int64_t> counts = Counts(mine), total(counts.size(), 0);
    MPI_Reduce(counts.data(), total.data(), static_cast<int>(counts.size()), MPI_INT64_T, MPI_SUM, 0, MPI_COMM_WORLD);
    double worst = mine.expertTimes.worst(), worstOfAll = 0;
    MPI_Reduce(&worst, &worstOfAll, 1, MPI_DOUBLE, MPI_MAX, 0, MPI_COMM_WORLD);
    return rank == 0 ? FromCounts(total, worstOfAll) : mine;
  };
  // Every rank parses the same words, so every rank reaches the reductions or none does.
  const int code = RunSimCommand(args, out, err, play, false);
  MPI_Finalize();
  return code;
}
