#!/usr/bin/env bash
# Checks from outside, by the wall clock, that a window run keeps the game's
# designed timings: the splash reaches the lobby 3.0 s after it shows on a
# first run and 2.5 s on a later one (each within 0.3 s), and a quick-play
# table reaches the first turn in the same wall time as the game time a
# headless run takes (within 0.5 s). Runs under Xvfb when there is no display.
#   tools/check_window_timing.sh [path/to/thola]
set -uo pipefail
thola=${1:-build/thola}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

wrap=()
if [[ -z ${DISPLAY:-} && -z ${WAYLAND_DISPLAY:-} ]]; then wrap=(xvfb-run -a); fi

# Runs a script; prints "<wall seconds> <realTime>" for every `state` line.
timed() {
  "$@" 2>/dev/null | while IFS= read -r line; do
    real=$(grep -o '"realTime":[0-9.e+-]*' <<<"$line" | cut -d: -f2 || true)
    [[ -n $real ]] && echo "$(date +%s.%N) $real"
  done
}
# A script that stopped before its second `state` gives no span at all.
span() { awk 'NR==1{a=$'"$1"'} NR==2{b=$'"$1"'} END{if (NR < 2) print "none"; else printf "%.3f", b-a}'; }
within() { awk -v v="$1" -v want="$2" -v tol="$3" 'BEGIN{d=v-want; if(d<0)d=-d; exit !(d<=tol)}'; }

printf 'until-screen Splash\nstate\nuntil-screen Dashboard\nstate\nquit\n' >"$work/lobby.txt"
# A fresh data folder's first lobby asks to sign in first, over quick play.
printf 'until-screen Dashboard\nuntil "Sign in with" 10\ntap gcancel\nwait 0.6\ntap playNow\nstate\nuntil-turn 60\nstate\nquit\n' >"$work/table.txt"

status=0
check() {  # name measured wanted tolerance
  if [[ $2 == none || $3 == none ]]; then echo "FAIL  $1: a script did not run through"; status=1
  elif within "$2" "$3" "$4"; then echo "ok    $1: $2 s (want $3 s +- $4)"
  else echo "FAIL  $1: $2 s (want $3 s +- $4)"; status=1; fi
}

first=$(timed "${wrap[@]}" "$thola" --window --seed 1 --data-dir "$work/data" --script "$work/lobby.txt" | span 1)
check "first run, splash to lobby" "$first" 3.0 0.3
later=$(timed "${wrap[@]}" "$thola" --window --seed 1 --data-dir "$work/data" --script "$work/lobby.txt" | span 1)
check "later run, splash to lobby" "$later" 2.5 0.3

headless=$(timed "$thola" --headless --seed 3 --data-dir "$work/h" --script "$work/table.txt" | span 2)
window=$(timed "${wrap[@]}" "$thola" --window --seed 3 --data-dir "$work/w" --script "$work/table.txt" | span 1)
check "quick play to the first turn (headless game time $headless s)" "$window" "$headless" 0.5
exit $status
