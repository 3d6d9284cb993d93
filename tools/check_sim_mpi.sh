#!/usr/bin/env bash
# thola-sim-mpi on 4 ranks gives the figures of `thola sim` in one process, for
# a table of Classic robots and one with an Easy and an Expert seat. The run's
# timings (matches a second, the Expert's decision times) are left out of the
# comparison; every count must agree.
# Usage: tools/check_sim_mpi.sh THOLA THOLA_SIM_MPI MPIEXEC
set -euo pipefail
thola=$1 mpi=$2 mpiexec=$3
strip() { sed -e 's/"matchesPerSecond":[^,]*,//' -e 's/"cardPlaysPerSecond":[^,]*,//' -e 's/,"expertDecisionSeconds":{[^}]*}//'; }
check() {
  local one four
  one=$("$thola" sim "$@" --json --threads 2 | strip)
  four=$("$mpiexec" -n 4 --oversubscribe "$mpi" "$@" --json --threads 1 | strip)
  if [[ "$one" != "$four" ]]; then
    echo "different figures for: $*"; echo "one process: $one"; echo "4 ranks:     $four"; exit 1
  fi
  echo "same figures: $*"
}
check --seats 5 --mode Pro --matches 2003 --seed 9
check --seats 4 --mode Classic --matches 41 --seed 3 --robots expert,easy,classic,classic --expert-playouts 60
# A bad option is refused by every rank, with one message.
if "$mpiexec" -n 2 --oversubscribe "$mpi" --seats 9 --mode Classic --matches 5 2>/dev/null; then
  echo "a bad option was not refused"; exit 1
fi
