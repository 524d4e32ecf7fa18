#!/bin/sh
# HTTP/2 throughput of two vorak builds side by side, on loopback: h2load
# -D DURATION -c CONNECTIONS -m STREAMS -t THREADS against GET /health and
# POST /predict (a cheap model with the inputs it reads, as an Enterprise
# caller) over h2c, in ROUNDS rounds in which the two builds take turns
# (which goes first alternates from round to round), each build on a server
# of its own started once. Prints every round's requests per second, the
# medians and the ratio current / reference, which should be at least 0.9;
# the servers run on the first half of the processors, h2load on the other
# half (taskset). The exit status is 1 when a ratio is below that.
#
#   bench/h2_compare.sh path/to/reference/vorak path/to/current/vorak
#
# Settings: PORT (18280; the current build's server takes the next one),
# DURATION in seconds per measurement (5), ROUNDS (3), CONNECTIONS (64),
# STREAMS per connection (10), THREADS (4), MODEL (black_scholes_merton),
# SERVER_CPUS and LOAD_CPUS (taskset lists; default the two halves of the
# processors).
set -eu
usage() {
    echo "usage: bench/h2_compare.sh path/to/reference/vorak path/to/current/vorak" >&2
    echo "  (e.g. a build of an earlier commit against build/release/src/vorak)" >&2
    exit 2
}
[ $# -eq 2 ] || usage
cd "$(dirname "$0")/.."
root=$(pwd)
absolute() { case "$1" in /*) echo "$1" ;; *) echo "$root/$1" ;; esac; }
reference=$(absolute "$1")
current=$(absolute "$2")
port=${PORT:-18280}
duration=${DURATION:-5}
rounds=${ROUNDS:-3}
connections=${CONNECTIONS:-64}
streams=${STREAMS:-10}
threads=${THREADS:-4}
model=${MODEL:-black_scholes_merton}
target=0.9
bench=h2_compare
. bench/serving.sh

scripts/install-deps --bench
for tool in h2load curl sqlite3 taskset; do
    command -v "$tool" >/dev/null || { echo "h2_compare: $tool is missing" >&2; exit 1; }
done
for build in "$reference" "$current"; do
    [ -x "$build" ] || { echo "h2_compare: no executable at $build" >&2; usage; }
done
ulimit -n "$(ulimit -Hn)" 2>/dev/null || true

work=$(mktemp -d)
servers=""
stop() {
    if [ -n "$1" ] && kill "$1" 2>/dev/null; then wait "$1" 2>/dev/null || true; fi
}
cleanup() {
    for pid in $servers; do stop "$pid"; done
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

printf '%s' '{"task":"forecast","model":"'"$model"'","symbol":"X","data":[{"spot":100,"strike":105,"t":0.5,"r":0.05,"sigma":0.2}]}' \
    >"$work/predict.json"

# A server of each build, with an Enterprise caller; sets ${which}_base and
# ${which}_key.
for which in reference current; do
    eval "vorak=\$$which"
    start_vorak "$work/$which" "$port"
    servers="$servers $server"
    key=$(register_enterprise "$work/$which" caller)
    eval "${which}_base=\$base ${which}_key=\$key"
    port=$((port + 1))
done

# Requests per second of one measurement against a build; a status other
# than 2xx is reported.
rate() {  # which path
    eval "base=\$${1}_base key=\$${1}_key"
    case $2 in
    /predict) set -- -d "$work/predict.json" -H 'Content-Type: application/json' -H "Authorization: Bearer $key" \
        "$base$2" ;;
    *) set -- "$base$2" ;;
    esac
    out=$(load h2load -D "$duration" -c "$connections" -m "$streams" -t "$threads" "$@")
    codes=$(printf '%s\n' "$out" | sed -n 's/^status codes: *//p')
    case "$codes" in *" 0 3xx, 0 4xx, 0 5xx"*) ;; *) echo "   (status codes: $codes)" >&2 ;; esac
    printf '%s\n' "$out" | sed -n 's/^finished in [^,]*, *\([0-9.]*\) req\/s.*/\1/p'
}
median() { tr ' ' '\n' | sed '/^$/d' | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

echo "== servers on processors $server_cpus, h2load on $load_cpus:" \
    "h2load -D $duration -c $connections -m $streams -t $threads, $rounds rounds"
failures=0
for path in /health /predict; do
    case $path in /health) what="GET /health, h2c" ;; *) what="POST /predict $model, h2c" ;; esac
    seen_reference="" seen_current=""
    for round in $(seq "$rounds"); do
        order="reference current"
        [ $((round % 2)) -eq 0 ] && order="current reference"
        for which in $order; do
            eval "seen_$which=\"\$seen_$which \$(rate $which $path)\""
        done
        printf '%-40s round %s: reference %10s req/s, current %10s req/s\n' "$what" "$round" \
            "${seen_reference##* }" "${seen_current##* }"
    done
    reference_median=$(echo "$seen_reference" | median)
    current_median=$(echo "$seen_current" | median)
    ratio=$(awk -v a="$current_median" -v b="$reference_median" 'BEGIN { if (b > 0) printf "%.3f", a / b; else print "none" }')
    verdict=$(awk -v r="$ratio" -v t="$target" 'BEGIN { print (r ~ /^[0-9.]+$/ && r + 0 >= t + 0) ? "PASS" : "FAIL" }')
    [ "$verdict" = PASS ] || failures=$((failures + 1))
    printf '%-40s medians: reference %10s, current %10s req/s; current / reference %s (>= %s) %s\n' "$what" \
        "$reference_median" "$current_median" "$ratio" "$target" "$verdict"
done
[ "$failures" -eq 0 ] || exit 1
