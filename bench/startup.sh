#!/bin/sh
# Start-up of a one-shot command against a trivial C++ program that prints one
# line, built here with the same compiler and run in the same hyperfine run:
#
#   bench/startup.sh [path/to/vorak]      (default build/release/src/vorak)
#
# Target: the median of `vorak predict` at most twice the trivial program's and
# at most 3 ms. Settings: RUNS (1000), WARMUP (50). Run it on a quiet machine:
# under load both medians grow and so does their spread.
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
printf '#include <iostream>\nint main() { std::cout << "hello" << std::endl; }\n' >"$work/trivial.cpp"
"${CXX:-g++}" -O2 -o "$work/trivial" "$work/trivial.cpp"

# The working folder holds the catalog, as for a user in a fresh clone.
hyperfine --shell=none --warmup "$warmup" --runs "$runs" --export-json "$work/times.json" \
    "$work/trivial" \
    "$vorak predict --model black_scholes_merton --data [{}]" \
    "$vorak models" \
    "$vorak --help"

python3 - "$work/times.json" <<'PY'
import json, sys
results = json.load(open(sys.argv[1]))["results"]
base = results[0]["median"]
print()
print(f"{'command':<60} {'median':>9} {'min':>9} {'x trivial':>10}")
for r in results:
    name = r["command"].split("/")[-1][:60]
    print(f"{name:<60} {r['median'] * 1e3:7.2f}ms {r['min'] * 1e3:7.2f}ms {r['median'] / base:10.2f}")
predict = results[1]["median"]
met = predict <= 2 * base and predict <= 0.003
print(f"\npredict: {predict * 1e3:.2f} ms median, {predict / base:.2f} x trivial "
      f"(target <= 2 x and <= 3 ms): {'met' if met else 'NOT met'}")
PY
