#!/bin/sh
# Start-up of the one-shot commands against a trivial C program that prints
# one line (puts("{}")), built here and run in the same hyperfine run:
#
#   bench/startup.sh [path/to/vorak]      (default build/release/src/vorak)
#
# Target: the medians of `vorak --help` and of `vorak predict` with a model at
# most twice the trivial program's. Settings: RUNS (1000), WARMUP (50). Run it
# on a quiet machine: under load every start is slower and spreads wider, so
# the script says when the load average exceeds the processor count.
set -eu
cd "$(dirname "$0")/.."
root=$(pwd)
vorak=${1:-build/release/src/vorak}
case "$vorak" in /*) ;; *) vorak="$root/$vorak" ;; esac
runs=${RUNS:-1000}
warmup=${WARMUP:-50}

scripts/install-deps --bench
command -v hyperfine >/dev/null || { echo "startup: hyperfine is missing" >&2; exit 1; }
[ -x "$vorak" ] || { echo "startup: no executable at $vorak (build the release preset first)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
printf '#include <stdio.h>\nint main(void) { puts("{}"); return 0; }\n' >"$work/trivial.c"
"${CC:-cc}" -O2 -o "$work/trivial" "$work/trivial.c"

load_before=$(cut -d' ' -f1 /proc/loadavg)
# The working folder holds the catalog, as for a user in a fresh clone.
hyperfine -N --warmup "$warmup" --runs "$runs" --export-json "$work/times.json" \
    "$work/trivial" \
    "$vorak --help" \
    "$vorak predict --model black_scholes_merton --data [{}]" \
    "$vorak models" >&2
load_after=$(cut -d' ' -f1 /proc/loadavg)

python3 - "$work/times.json" "$load_before" "$load_after" "$(nproc)" <<'PY'
import json, sys
results = json.load(open(sys.argv[1]))["results"]
loads = [float(sys.argv[2]), float(sys.argv[3])]
processors = int(sys.argv[4])
base = results[0]["median"]
least = results[0]["min"]
# The ratio of the minima is less disturbed by other work than that of the medians.
print(f"{'command':<56} {'median':>9} {'x trivial':>10} {'min':>9} {'x trivial':>10}")
for r in results:
    name = r["command"].split("/")[-1][:56]
    print(f"{name:<56} {r['median'] * 1e3:7.2f}ms {r['median'] / base:10.2f} "
          f"{r['min'] * 1e3:7.2f}ms {r['min'] / least:10.2f}")
print()
for label, r in (("--help", results[1]), ("predict", results[2])):
    ratio = r["median"] / base
    print(f"{label}: {ratio:.2f} x trivial (target <= 2 x): {'met' if ratio <= 2 else 'NOT met'}")
print(f"load average {loads[0]:.2f} before, {loads[1]:.2f} after, {processors} processors")
if max(loads) > processors:
    print("UNRELIABLE: the load average exceeds the processor count; "
          "measure again on a quiet machine")
PY
