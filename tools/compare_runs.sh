#!/usr/bin/env bash
# Plays the same scripted runs (tools/compare_runs/*.txt) headless on two builds of the game and
# compares everything they leave: every `state` line, the game time it was taken at (`realTime`),
# the exit status, the log lines (their wall-clock stamps left out) and every file of the data and
# cloud folders. Each run of each build has its own data and cloud folder, at the same relative
# path, so the paths in the snapshots read the same. Purchase ids and tokens, the games
# service's player id and the local store's signing key are random by design: the ids and tokens
# are compared by their order of appearance, the key files not at all.
#   tools/compare_runs.sh BEFORE/thola AFTER/thola [WORK]
# Prints each difference and exits 1 when there is one, 0 when both builds left the same bytes.
set -uo pipefail
if [[ $# -lt 2 ]]; then
  echo "usage: $0 BEFORE/thola AFTER/thola [WORK]" >&2
  exit 2
fi
scripts=$(cd "$(dirname "$0")/compare_runs" && pwd)
before=$(realpath "$1")
after=$(realpath "$2")
work=${3:-$(mktemp -d)}
mkdir -p "$work"
work=$(realpath "$work")

# One run a line: its name, then its steps, each `seed|now|script` played in turn on one data
# folder; a step `edit:NAME` runs the store edit NAME below instead.
runs=(
  "quick-1 1|2026-03-14 09:00:00|quick.txt"
  "quick-7 7|2026-03-14 09:00:00|quick.txt"
  "quick-42 42|2026-03-14 09:00:00|quick.txt"
  "quick-99 99|2026-03-14 09:00:00|quick.txt"
  "bonus 1|2026-03-14 09:00:00|bonus.txt"
  "buy 3|2026-03-14 09:00:00|buy.txt"
  "wheel 5|2026-03-14 09:00:00|wheel_day1.txt 5|2026-03-15 09:00:00|wheel_day2.txt"
  "hilo 5|2026-03-14 09:00:00|hilo.txt"
  "rewards 1|2026-03-14 09:00:00|quick.txt edit:near_rewards 1|2026-03-14 10:00:00|rewards.txt"
  "signin 42|2026-03-14 09:00:00|signin.txt"
)

# One match from the level-up and one game from the first daily quest.
edit_near_rewards() {
  python3 - <<'PY'
import json
p = 'data/prefs.json'
d = json.load(open(p))
d['CurrentLevelChips'] = '20999'
q = json.loads(d['Quest'])
q['DailyQuest'][0]['AchievedValue'] = q['DailyQuest'][0]['TargetValue'] - 1
d['Quest'] = json.dumps(q)
json.dump(d, open(p, 'w'))
PY
}

play() {  # thola out
  local thola=$1 out=$2 run name step
  for run in "${runs[@]}"; do
    name=${run%% *}
    mkdir -p "$out/$name"
    (
      cd "$out/$name" || exit 1
      # Split on spaces between steps only: a step's time holds one itself.
      while IFS= read -r step; do
        [[ -z $step ]] && continue
        if [[ $step == edit:* ]]; then
          "edit_${step#edit:}" 2>>stderr || echo "edit ${step#edit:} failed" >>status
          continue
        fi
        IFS='|' read -r seed now script <<<"$step"
        "$thola" --headless --seed "$seed" --now "$now" --data-dir data --cloud-dir cloud \
          --script "$scripts/$script" >>stdout 2>>stderr
        echo "$script: exit $?" >>status
      done < <(sed -E 's/ ([0-9]+\|)/\n\1/g; s/ (edit:)/\n\1/g' <<<"${run#* }")
    )
  done
}

rm -rf "$work/before" "$work/after"
play "$before" "$work/before"
play "$after" "$work/after"

python3 - "$work" "${runs[@]%% *}" <<'PY'
import json, os, re, sys

work, names = sys.argv[1], sys.argv[2:]
HEX = re.compile(r'\b(?:[0-9a-f]{32,}|p[0-9a-f]{16})\b')  # purchase ids and tokens, player ids
STAMP = re.compile(r'^\[[0-9:.]+\] ', re.M)
RANDOM_FILES = {'data/local-store/store-key.pem', 'data/local-store/public-key.txt'}
SKIPPED = {'data/thola.lock'}  # the running game's process id


def masked(text):
    seen = {}
    return HEX.sub(lambda m: seen.setdefault(m.group(0), f'<random {len(seen) + 1}>'), text)


def paths(a, b, at=''):
    """Where two JSON values differ, as (path, before, after)."""
    if isinstance(a, dict) and isinstance(b, dict):
        for k in sorted(set(a) | set(b), key=str):
            yield from paths(a.get(k), b.get(k), f'{at}.{k}')
    elif isinstance(a, list) and isinstance(b, list) and len(a) == len(b):
        for i, (x, y) in enumerate(zip(a, b)):
            yield from paths(x, y, f'{at}[{i}]')
    elif a != b or type(a) is not type(b):
        yield at or '.', a, b


def short(v):
    s = json.dumps(v, ensure_ascii=False)
    return s if len(s) <= 120 else s[:117] + '...'


def read(p):
    with open(p, 'rb') as f:
        return f.read()


def states(run_dir):
    lines = masked(read(os.path.join(run_dir, 'stdout')).decode('utf-8', 'replace')).splitlines()
    return [json.loads(l) if l.startswith('{') else l for l in lines]


def files(run_dir):
    out = []
    for top in ('data', 'cloud'):
        for root, _, fs in os.walk(os.path.join(run_dir, top)):
            out += [os.path.relpath(os.path.join(root, f), run_dir) for f in fs]
    return set(out)


diffs = 0
def differ(name, what):
    global diffs
    diffs += 1
    print(f'DIFF  {name}: {what}')

print(f'{"run":10} {"states":>6}  timings (realTime of each state, before = after unless marked)')
for name in names:
    b_dir, a_dir = (os.path.join(work, side, name) for side in ('before', 'after'))
    for part in ('status',):
        if read(os.path.join(b_dir, part)) != read(os.path.join(a_dir, part)):
            differ(name, f'{part}: {read(os.path.join(b_dir, part))!r} -> {read(os.path.join(a_dir, part))!r}')
    bs, as_ = states(b_dir), states(a_dir)
    if len(bs) != len(as_):
        differ(name, f'{len(bs)} state lines before, {len(as_)} after')
    timings = []
    for i, (x, y) in enumerate(zip(bs, as_), 1):
        if isinstance(x, dict) and isinstance(y, dict):
            tb, ta = x.get('realTime'), y.get('realTime')
            timings.append(f'{tb:.3f}' if tb == ta else f'{tb:.3f}->{ta:.3f}!')
            for at, p, q in paths(x, y):
                differ(name, f'state {i} {at}: {short(p)} -> {short(q)}')
        elif x != y:
            differ(name, f'output line {i}: {short(x)} -> {short(y)}')
    print(f'{name:10} {len(bs):6}  {" ".join(timings)}')
    logs = [STAMP.sub('', masked(read(os.path.join(d, 'stderr')).decode('utf-8', 'replace'))).splitlines()
            for d in (b_dir, a_dir)]
    if logs[0] != logs[1]:
        import difflib
        for l in list(difflib.unified_diff(logs[0], logs[1], 'before', 'after', n=0, lineterm=''))[2:12]:
            differ(name, f'log {l}')
    fb, fa = files(b_dir), files(a_dir)
    for f in sorted(fb ^ fa):
        differ(name, f'{f} only {"before" if f in fb else "after"}')
    for f in sorted((fb & fa) - SKIPPED - RANDOM_FILES):
        x, y = read(os.path.join(b_dir, f)), read(os.path.join(a_dir, f))
        if f.endswith('thola.log'):
            x, y = (STAMP.sub('', masked(v.decode('utf-8', 'replace'))) for v in (x, y))
        elif f.endswith(('.json', '.jsonl')) or f.endswith('.bak'):
            x, y = masked(x.decode('utf-8', 'replace')), masked(y.decode('utf-8', 'replace'))
        if x != y:
            try:
                found = list(paths(json.loads(x), json.loads(y)))
            except (ValueError, TypeError):
                found = []
            if found:
                for at, p, q in found[:10]:
                    differ(name, f'{f} {at}: {short(p)} -> {short(q)}')
            else:
                differ(name, f'{f} differs ({len(x)} bytes before, {len(y)} after)')

print()
print(f'{diffs} difference(s); the runs are in {work}')
sys.exit(1 if diffs else 0)
PY
