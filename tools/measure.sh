#!/usr/bin/env bash
# tools/measure.sh [BINARY]: the start-up, simulation speed and memory figures of the
# README, measured side by side in one run (release build by default).
#   first frame   whole process up to the first frame that shows the board (tick 3 of
#                 an offscreen screenshot), 20 runs, min / median / max
#   --simulate    game seconds per second of CPU of a 26-shot run, whole process, 20
#                 runs (CPU min / median / max, and the speed from the least to the most)
# The machine's load average is printed before and after: on a machine shared with
# other work the CPU time of a run grows with the load.
#   memory        peak resident set of a 30-tick screenshot and of that simulation
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${1:-build/release/app/bubble-rescue}
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
shots="angle=-70;angle=-60;angle=-50;angle=-40;angle=-30;angle=-20;angle=-10;angle=0;angle=10"
shots+=";angle=20;angle=30;angle=40;angle=50;angle=60;angle=70;angle=65;angle=-65;angle=5"
shots+=";angle=-5;angle=33;angle=-33;angle=47;angle=-47;angle=15;angle=-15;angle=25"

ms() { echo $(( $(date +%s%N) / 1000000 )); }

startup() {  # startup LABEL ARGS...: 20 whole-process runs
    local label=$1; shift
    local ts=()
    for _ in $(seq 1 20); do
        rm -rf "$data/d"
        local s; s=$(ms)
        "$bin" "$@" --data-dir "$data/d" >/dev/null 2>&1
        ts+=($(( $(ms) - s )))
    done
    local sorted; mapfile -t sorted < <(printf '%s\n' "${ts[@]}" | sort -n)
    echo "first frame, $label: ${sorted[0]} / ${sorted[10]} / ${sorted[19]} ms"
}

simulate() {  # simulate LEVEL: game seconds per CPU second, 10 whole-process runs
    local level=$1 game
    "$bin" --simulate --level "$level" --seed 3 --shots "$shots" >"$data/sim.json" 2>/dev/null || true
    # The run's game time: to the last shot, or on through the victory or the loss to its popup.
    game=$(python3 -c "import json,sys; d=json.load(open(sys.argv[1])); print(max(d.get(k, {}).get('time') or 0 for k in ('end', 'victory', 'loss')))" "$data/sim.json")
    python3 - "$game" "$level" "$bin" "$shots" <<'PY'
import os, sys
game, level, binary, shots = float(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4]
cpu = []
null = os.open(os.devnull, os.O_WRONLY)
for _ in range(20):  # user + system CPU of each run, to the microsecond
    # Spawned, not forked: the copy of this Python process a fork makes would be counted
    # as the run's own CPU.
    pid = os.posix_spawn(binary, [binary, '--simulate', '--level', level, '--seed', '3',
                                  '--shots', shots], os.environ,
                         file_actions=[(os.POSIX_SPAWN_DUP2, null, 1),
                                       (os.POSIX_SPAWN_DUP2, null, 2)])
    _, _, use = os.wait4(pid, 0)
    cpu.append(use.ru_utime + use.ru_stime)
cpu.sort()
x = [game / c for c in cpu]
print('--simulate, level %s: %.1f s of game in %.0f / %.0f / %.0f ms of CPU: %dx / %dx / %dx real time'
      % (level, game, cpu[0] * 1000, cpu[10] * 1000, cpu[-1] * 1000, x[-1], x[10], x[0]))
PY
}

peak() {  # peak LABEL ARGS...
    local label=$1; shift
    rm -rf "$data/d"
    /usr/bin/time -f "%M" -o "$data/peak" "$bin" "$@" >/dev/null 2>&1 || true
    echo "peak memory, $label: $(( $(tail -1 "$data/peak") / 1024 )) MB"
}

load() { echo "load average ($1): $(cut -d' ' -f1-3 /proc/loadavg)"; }

load "before"
startup "plain start (loading screen)" --screenshot "$data/s.png" --frames 1
startup "level 1" --screenshot "$data/s.png" --level 1 --frames 3
startup "level 25" --screenshot "$data/s.png" --level 25 --frames 3
simulate 1
simulate 25
peak "level-25 screenshot" --screenshot "$data/s.png" --level 25 --frames 30 --data-dir "$data/d"
peak "--simulate on level 25" --simulate --level 25 --seed 3 --shots "$shots"
python3 -c "print('[' + ','.join(['{\"angle\": -20}'] * 1000000) + ']')" >"$data/million.json"
s=$(ms); "$bin" --simulate --level 1 --shots-file "$data/million.json" >/dev/null 2>&1 || true
echo "a million-shot file: refused in $(( $(ms) - s )) ms"
load "after"
