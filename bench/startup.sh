#!/bin/sh
# Start-up of the one-shot commands against a trivial C program that prints
# one line (puts("{}")), built here and run in the same run:
#
#   bench/startup.sh [path/to/vorak]      (default build/release/src/vorak)
#
# Target: the medians of `vorak --help` and of `vorak predict` with a model at
# most twice the trivial program's. The commands run in turn, round after
# round (bench/startup_runner.c), so that a slow spell of the machine falls on
# all of them alike. Settings: RUNS (1000 rounds), WARMUP (50). Run it on a
# quiet machine: under load every start is slower and spreads wider, so the
# script says when the load average exceeds the processor count.
set -eu
cd "$(dirname "$0")/.."
root=$(pwd)
vorak=${1:-build/release/src/vorak}
case "$vorak" in /*) ;; *) vorak="$root/$vorak" ;; esac
runs=${RUNS:-1000}
warmup=${WARMUP:-50}

[ -x "$vorak" ] || { echo "startup: no executable at $vorak (build the release preset first)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
printf '#include <stdio.h>\nint main(void) { puts("{}"); return 0; }\n' >"$work/trivial.c"
"${CC:-cc}" -O2 -o "$work/trivial" "$work/trivial.c"
"${CC:-cc}" -O2 -o "$work/runner" bench/startup_runner.c

load_before=$(cut -d' ' -f1 /proc/loadavg)
# The working folder holds the catalog, as for a user in a fresh clone.
set -- "$work/trivial" \
    "$vorak --help" \
    "$vorak predict --model black_scholes_merton --data [{}]" \
    "$vorak models"
"$work/runner" "$runs" "$warmup" "$@" >"$work/times.txt"
load_after=$(cut -d' ' -f1 /proc/loadavg)

python3 - "$work/times.txt" "$load_before" "$load_after" "$(nproc)" "$@" <<'PY'
import statistics, sys
names = [command.split("/")[-1][:56] for command in sys.argv[5:]]
times = [[int(t) for t in line.split()] for line in open(sys.argv[1])]
loads = [float(sys.argv[2]), float(sys.argv[3])]
processors = int(sys.argv[4])
medians = [statistics.median(t) for t in times]
minima = [min(t) for t in times]
# The ratio of the minima is less disturbed by other work than that of the medians.
print(f"{'command':<56} {'median':>9} {'x trivial':>10} {'min':>9} {'x trivial':>10}")
for name, median, least in zip(names, medians, minima):
    print(f"{name:<56} {median / 1e6:7.2f}ms {median / medians[0]:10.2f} "
          f"{least / 1e6:7.2f}ms {least / minima[0]:10.2f}")
print()
for label, index in (("--help", 1), ("predict", 2)):
    ratio = medians[index] / medians[0]
    print(f"{label}: {ratio:.2f} x trivial (target <= 2 x): {'met' if ratio <= 2 else 'NOT met'}")
print(f"{len(times[0])} rounds; load average {loads[0]:.2f} before, {loads[1]:.2f} after, {processors} processors")
if max(loads) > processors:
    print("UNRELIABLE: the load average exceeds the processor count; "
          "measure again on a quiet machine")
PY
