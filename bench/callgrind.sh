#!/bin/sh
# Instruction counts under callgrind, each a ratio to a reference counted in
# the same run:
#   - one read and drop of 2 MiB of four-member data rows by vorak's reader, in
#     instructions per byte, against RapidJSON (default and full-precision
#     floats), simdjson and nlohmann (those built into vorak_bench_json);
#   - one black_scholes_merton answer (rows as read from the body in, answer
#     object out), and one whole /predict (body text in, answer text out),
#     with the heap allocations of each, counted as the service answers them:
#     after the name index is built and one of each has been answered.
#
#   bench/callgrind.sh [build directory]      (default build/release)
#
# Settings: ANSWERS (the answers averaged over, 200).
set -eu
cd "$(dirname "$0")/.."
build=${1:-build/release}
answers=${ANSWERS:-200}
command -v valgrind >/dev/null || { echo "callgrind: valgrind is missing (apt-get install valgrind)" >&2; exit 1; }
for program in vorak_bench_json vorak_bench_runtime; do
    [ -x "$build/bench/$program" ] || { echo "callgrind: no $build/bench/$program (build the release preset)" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Instructions executed inside the function $1 while running the rest.
count() {
    function=$1
    shift
    valgrind --tool=callgrind --callgrind-out-file="$work/out" --toggle-collect="$function" "$@" \
        >"$work/stdout" 2>"$work/stderr" || { cat "$work/stderr" >&2; exit 1; }
    awk '/^summary:/ { print $2 }' "$work/out"
}

printf '%-30s %14s %10s %14s\n' "rows read and dropped (2 MiB)" instructions "per byte" "vorak / this"
vorak_ir=""
for reader in vorak vorak_built rapidjson rapidjson_full_precision simdjson nlohmann; do
    ir=$(count vorak_counted_read "$build/bench/vorak_bench_json" --once "$reader" 2>/dev/null) || continue
    bytes=$(cat "$work/stdout")
    [ -n "$vorak_ir" ] || vorak_ir=$ir
    awk -v name="$reader" -v ir="$ir" -v bytes="$bytes" -v base="$vorak_ir" \
        'BEGIN { printf "%-30s %14d %10.1f %13.2fx\n", name, ir, ir / bytes, base / ir }'
done

printf '\n%-30s %14s %12s\n' "per answer" instructions allocations
for what in answer predict; do
    ir=$(count "vorak_counted_${what}s" "$build/bench/vorak_bench_runtime" "--once-$what" "$answers")
    allocs=$(cat "$work/stdout")
    awk -v name="$what" -v ir="$ir" -v n="$answers" -v allocs="$allocs" \
        'BEGIN { printf "%-30s %14.0f %12s\n", (name == "answer" ? "black_scholes_merton answer" : "whole /predict"), ir / n, allocs }'
done
