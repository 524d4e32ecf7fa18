#!/bin/sh
# The connections' memory accounts under hostile and heavy loads, on loopback
# against a fresh `vorak serve` for every load, save the bursts of 4 and
# the two bursts of 8, which each follow one another on one server; each
# figure is printed against its bound with PASS or FAIL:
#   1. the peak resident size while CHUNKED chunked HTTP/1.1 uploads send
#      64 KiB chunks up to 2 MiB - 1 bytes each, while DECLARED uploads
#      declaring 3 MiB (read and dropped) send 128 KiB each, and while
#      H2_OPEN HTTP/2 connections hold one POST stream open with no body
#      byte, and while H2_UPLOADS HTTP/2 connections each upload 2 MiB - 1
#      bytes without content-length at full speed, never finished; bound:
#      the 256 MiB budget + 64 MiB + 8 KiB per HTTP/1.1 and 40 KiB per
#      HTTP/2 connection. GET /health is asked meanwhile and
#      must answer 200 within a second.
#   2. HOLDERS connections each declare a 2 MiB body to POST /auth/register
#      and send 1,000 bytes of it; another client's POST /predict, over
#      HTTP/1.1 and HTTP/2, must still be answered 200.
#   3. HTTP/2 uploads that must all be answered (any status) or refused,
#      none waiting more than a second: h2load -n 8 -c 1 -m 8 with an
#      1,100,028-byte body, h2load -n 4 -c 1 -m 4 with 2,097,152-byte
#      bodies (both with content-length), and UPLOAD_CONNECTIONS connections
#      x UPLOADS uploads of 1 MiB without content-length.
#   4. One server through three bursts: MODEL_BODIES POST /predict of 2 MiB
#      over HTTP/2, then BURST_CONNECTIONS HTTP/2 connections x BURST_STREAMS
#      unfinished 2 MiB uploads with content-length, then the same without:
#      5 s after each burst's last connection closes, the resident size is
#      at most the idle size + 16 MiB.
#   5. H2_HEADERS HTTP/2 connections x H2_HEADER_STREAMS POST streams
#      declaring content-length 1, no body byte, each header list carrying
#      a 4,000-byte header four times (put in the HPACK table once, then
#      named by one byte): the peak resident size against the bound of 1,
#      and another client's POST /auth/register and POST /predict, over
#      HTTP/1.1 and h2c, answered as usual (200) within 3 s.
#   6. Another client's POST /predict (HTTP/1.1 with content-length and
#      chunked, h2c with and without content-length), POST /auth/register
#      (HTTP/1.1 and h2c) and signed POST /billing/webhook, all answered as
#      usual (200) within 3 s beside loads that send little: TRICKLE HTTP/2
#      connections x TRICKLE_STREAMS uploads declaring 16 KiB and sending 1
#      byte; CHUNKED_HEADERS chunked HTTP/1.1 POSTs sending their headers
#      only; UNKNOWN_FRAMES HTTP/2 connections holding a POST stream open
#      that send a 4,096-byte frame of an unknown type (also the peak
#      resident size against the bound of 1); and STALLED HTTP/1.1 uploads
#      that send 2 MiB - 1 bytes of a declared 2 MiB and stall, counted from
#      the moment their bytes stopped.
#   7. WINDOW0 HTTP/2 connections announcing an initial window of 0 that
#      ask GET /catalog WINDOW0_STREAMS times each and never open a window:
#      the peak resident size against the bound of 1.
#   8. HEADER_BLOCKS HTTP/1.1 connections each holding an unfinished header
#      block of 15 KiB beside HEADER_UPLOADS uploads that send 2 MiB - 1
#      bytes of a declared 2 MiB and stall: the peak resident size against
#      the bound of 1; then, on one server, two bursts of CHUNKED_BURST
#      chunked uploads as in 1: 5 s after each burst's connections close,
#      the resident size is at most the idle size + 16 MiB.
#   9. HPACK_REFS HTTP/2 connections each put the field `a:` into the HPACK
#      table once and then send HPACK_REF_STREAMS header blocks of POST
#      /auth/register (content-length 100, no END_STREAM), each naming that
#      entry HPACK_REF_COUNT times by one byte, as fast as the server takes
#      them: the server's processor time for the whole load, from before it
#      until the server is idle again after it, at most 15 s; GET /health
#      on a fresh connection every 75 ms meanwhile, the longest at most
#      0.5 s; another client's POST /auth/register and POST /predict every
#      250 ms meanwhile, each answered as usual (200) within 1 s; and the
#      peak resident size against the bound of 1.
#  10. RAPID_RESETS HTTP/2 connections each open RAPID_RESET_STREAMS GET
#      /catalog streams, resetting each (CANCEL) right after its HEADERS:
#      the same figures as 9.
#  11. The server's processor time per MB (10^6 bytes) sent by frames that
#      carry little, FRAME_FLOODS HTTP/2 connections of each kind sending
#      FLOOD_BYTES a connection: empty DATA frames on an open POST stream,
#      DATA frames of one byte with 255 of padding, header blocks in 1-byte
#      CONTINUATION fragments, PRIORITY frames and WINDOW_UPDATE frames of
#      increment 1 (the connection's and a stream's). Each kind's time per
#      MB is at most 10 times that of ordinary bodies, BODY_REFERENCE
#      HTTP/2 connections uploading 1 MiB each to POST /auth/register
#      (shown beside the same over HTTP/1.1), and GET /health, asked as in
#      9, answers within 0.5 s.
#  12. HANDLER_ROWS HTTP/1.1 clients at once (one run for each number), each
#      sending one POST /predict of sharpe_ratio with 2,097,150 bytes of
#      {"close":...} rows (123,358 of them) as an Enterprise caller (made so
#      by a signed checkout.session.completed event): the peak resident
#      size against the bound of 1 for HTTP/1.1, and at least a third of
#      300 answered 200 (what is served beside them stays served beside
#      more); the other answers are counted by status.
#  13. SMALL_WINDOWS HTTP/2 connections announcing an initial window of one
#      byte ask GET /catalog SMALL_WINDOW_STREAMS times each, FILLS times in
#      a row on one server, each fill held FILL_HOLD s once in place and
#      then let go; meanwhile another client asks POST /auth/register and
#      POST /predict over HTTP/1.1 and h2c, each every 20 ms: every one is
#      answered as usual (200), never 503, in every fill.
# The raw-socket loads are bench/body_budget.py (python3 from PATH, standard
# library only). The servers run on the first half of the processors, the
# load on the other half (taskset). The exit status is 1 when a figure fails.
#
#   bench/body_budget.sh [path/to/vorak]      (default build/release/src/vorak)
#   LOADS="9 10" bench/body_budget.sh          (only those loads)
#
# Settings (scaled down for a quick look, e.g. CHUNKED=500 DECLARED=500
# H2_OPEN=500): PORT (18180; every fresh server takes the next one),
# CHUNKED (8000), DECLARED (8000), H2_OPEN (4000), H2_UPLOADS (2000),
# HOLDERS (128), UPLOAD_CONNECTIONS (40), UPLOADS (8), BURST_CONNECTIONS (60),
# BURST_STREAMS (128), MODEL_BODIES (1000), H2_HEADERS (1000),
# H2_HEADER_STREAMS (128), TRICKLE (128), TRICKLE_STREAMS (128),
# CHUNKED_HEADERS (8200), UNKNOWN_FRAMES (4100), STALLED (128), WINDOW0 (500),
# WINDOW0_STREAMS (128), HEADER_BLOCKS (8000), HEADER_UPLOADS (127),
# CHUNKED_BURST (8000), HPACK_REFS (1000), HPACK_REF_STREAMS (128),
# HPACK_REF_COUNT (4000), RAPID_RESETS (1000), RAPID_RESET_STREAMS (10000),
# FRAME_FLOODS (1000), FLOOD_BYTES (524288), BODY_REFERENCE (1000),
# HANDLER_ROWS ("300 1000"), SMALL_WINDOWS (1000), SMALL_WINDOW_STREAMS (128),
# FILLS (3), FILL_HOLD (5), WAIT (10: the seconds an h2load run may take),
# LOADS (the numbers of the loads to run; all by default), SERVER_CPUS and
# LOAD_CPUS (taskset lists; default the two halves of the processors).
set -eu
cd "$(dirname "$0")/.."
root=$(pwd)
vorak=${1:-build/release/src/vorak}
case "$vorak" in /*) ;; *) vorak="$root/$vorak" ;; esac
port=${PORT:-18180}
chunked=${CHUNKED:-8000}
declared=${DECLARED:-8000}
h2_open=${H2_OPEN:-4000}
h2_uploads=${H2_UPLOADS:-2000}
holders=${HOLDERS:-128}
upload_connections=${UPLOAD_CONNECTIONS:-40}
uploads=${UPLOADS:-8}
burst_connections=${BURST_CONNECTIONS:-60}
burst_streams=${BURST_STREAMS:-128}
model_bodies=${MODEL_BODIES:-1000}
h2_headers=${H2_HEADERS:-1000}
h2_header_streams=${H2_HEADER_STREAMS:-128}
trickle=${TRICKLE:-128}
trickle_streams=${TRICKLE_STREAMS:-128}
chunked_headers=${CHUNKED_HEADERS:-8200}
unknown_frames=${UNKNOWN_FRAMES:-4100}
stalled=${STALLED:-128}
window0=${WINDOW0:-500}
window0_streams=${WINDOW0_STREAMS:-128}
header_blocks=${HEADER_BLOCKS:-8000}
header_uploads=${HEADER_UPLOADS:-127}
chunked_burst=${CHUNKED_BURST:-8000}
hpack_refs=${HPACK_REFS:-1000}
hpack_ref_streams=${HPACK_REF_STREAMS:-128}
hpack_ref_count=${HPACK_REF_COUNT:-4000}
rapid_resets=${RAPID_RESETS:-1000}
rapid_reset_streams=${RAPID_RESET_STREAMS:-10000}
frame_floods=${FRAME_FLOODS:-1000}
flood_bytes=${FLOOD_BYTES:-524288}
body_reference=${BODY_REFERENCE:-1000}
handler_rows=${HANDLER_ROWS:-300 1000}
small_windows=${SMALL_WINDOWS:-1000}
small_window_streams=${SMALL_WINDOW_STREAMS:-128}
fills=${FILLS:-3}
fill_hold=${FILL_HOLD:-5}
loads=${LOADS:-1 2 3 4 5 6 7 8 9 10 11 12 13}
wait_seconds=${WAIT:-10}
bench=body_budget
. bench/serving.sh

# The service's limits (src/http/limits.hpp) and the allowances of the bounds, in KiB.
budget_kib=$((256 * 1024))
slack_kib=$((64 * 1024))
h1_connection_kib=8
h2_connection_kib=40
after_burst_kib=$((16 * 1024))
# Another client's requests are answered within this many seconds.
answer_seconds=3
# The bounds of the floods: the server's processor time for one, /health's
# and another client's longest answer meanwhile, and a frame's cost per MB
# against that of bodies.
flood_cpu_seconds=15
flood_health_seconds=0.5
flood_answer_seconds=1
flood_cost_ratio=10
# How often another client asks beside them: /health, other requests, and
# the small requests beside the fills of 13.
health_every=0.075
others_every=0.25
small_every=0.02
# The body of each POST /predict of rows: just under 2 MiB.
rows_bytes=2097150
# The webhook's signing secret, so that a signed event is answered 200.
webhook_secret=whsec_x
export VORAK_STRIPE_WEBHOOK_SECRET="$webhook_secret"

scripts/install-deps --bench
for tool in h2load curl sqlite3 python3 taskset; do
    command -v "$tool" >/dev/null || { echo "body_budget: $tool is missing" >&2; exit 1; }
done
[ -x "$vorak" ] || { echo "body_budget: no executable at $vorak (build the release preset first)" >&2; exit 1; }
most=$chunked
for n in "$declared" "$h2_open" "$h2_uploads" "$holders" "$upload_connections" "$burst_connections" \
    "$h2_headers" "$trickle" "$chunked_headers" "$unknown_frames" "$stalled" "$window0" \
    $((header_blocks + header_uploads)) "$chunked_burst" "$hpack_refs" "$rapid_resets" "$frame_floods" \
    "$body_reference" $handler_rows "$small_windows"; do
    [ "$n" -gt "$most" ] && most=$n
done
ulimit -n "$(ulimit -Hn)" 2>/dev/null || true
[ "$(ulimit -n)" = unlimited ] || [ "$(ulimit -n)" -gt $((most + 256)) ] ||
    { echo "body_budget: $most connections need more open files than ulimit -n allows ($(ulimit -n))" >&2; exit 1; }

work=$(mktemp -d)
server=""
load_pid=""
askers=""
failures=0
stop() {
    if [ -n "$1" ] && kill "$1" 2>/dev/null; then wait "$1" 2>/dev/null || true; fi
}
cleanup() {
    exec 3>&- 2>/dev/null || true
    for asker in $askers; do stop "$asker"; done
    stop "$load_pid"
    stop "$server"
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

# A fresh server on the next port, with its own store; sets $server and $base.
start_server() {
    stop "$server"
    port=$((port + 1))
    dir="$work/server.$port"
    start_vorak "$dir" "$port"
}
rss() { sed -n 's/^VmRSS:[[:space:]]*\([0-9]*\) kB/\1/p' "/proc/$server/status"; }
# The peak resident size since reset_peak.
peak() { sed -n 's/^VmHWM:[[:space:]]*\([0-9]*\) kB/\1/p' "/proc/$server/status"; }
reset_peak() { echo 5 >"/proc/$server/clear_refs"; }
mib() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }

# Whether load $1 is among those to run.
runs() { case " $loads " in *" $1 "*) ;; *) return 1 ;; esac; }

# Prints a figure against its bound; `at_most`, `at_least` or `equal`.
figure() {  # label value bound unit at_most|at_least|equal
    if [ "$5" = equal ]; then ok=$([ "$2" = "$3" ] && echo 1 || echo 0); shown="= $3"
    elif [ "$5" = at_least ]; then
        ok=$(awk -v v="$2" -v b="$3" 'BEGIN { print (v ~ /^[0-9.]+$/ && v + 0 >= b + 0) ? 1 : 0 }'); shown=">= $3"
    else ok=$(awk -v v="$2" -v b="$3" 'BEGIN { print (v ~ /^[0-9.]+$/ && v + 0 <= b + 0) ? 1 : 0 }'); shown="<= $3"; fi
    if [ "$ok" = 1 ]; then verdict=PASS; else verdict=FAIL; failures=$((failures + 1)); fi
    printf '%-66s %10s %-3s  bound %-12s %s\n' "$1" "$2" "$4" "$shown${4:+ $4}" "$verdict"
}

# Starts a raw-socket load and returns once it is in place; sets $ready_at
# (the time it was seen ready, in seconds since 1970) and $stall (the time
# its last byte went out).
start_load() {  # load arguments...
    fifo="$work/load.fifo"
    rm -f "$fifo"
    mkfifo "$fifo"
    load python3 bench/body_budget.py "$port" "$@" <"$fifo" >"$work/load.out" 2>&1 &
    load_pid=$!
    exec 3>"$fifo"
    until grep -q '^ready' "$work/load.out" 2>/dev/null; do
        kill -0 "$load_pid" 2>/dev/null || { cat "$work/load.out" >&2; exit 1; }
        sleep 0.1
    done
    ready_at=$(date +%s.%N)
    quiet=$(sed -n 's/^ready after .*, \([0-9.]*\) s after its last byte$/\1/p' "$work/load.out")
    stall=$(awk -v r="$ready_at" -v q="$quiet" 'BEGIN { printf "%.3f", r - q }')
}
# Lets the load's connections go (and prints what became of them).
end_load() {
    release_load
    show_load
}
release_load() {
    exec 3>&-
    wait "$load_pid" || { cat "$work/load.out" >&2; exit 1; }
    load_pid=""
}
show_load() { printf '   load: %s\n' "$(paste -sd ';' "$work/load.out" | sed 's/;/; /g')"; }

# GET /health five times, 0.2 s apart, while a load holds; prints the slowest
# time in seconds, or "none" when one is not answered 200 within 5 s.
health_meanwhile() {
    slowest=0
    for _ in 1 2 3 4 5; do
        answer=$(curl -s -o /dev/null -m 5 -w '%{http_code} %{time_total}' "$base/health" || true)
        case "$answer" in 200\ *) ;; *) echo none; return ;; esac
        slowest=$(awk -v a="${answer#200 }" -v b="$slowest" 'BEGIN { printf "%.4f", (a > b) ? a : b }')
        sleep 0.2
    done
    echo "$slowest"
}

printf '%s' '{"task":"forecast","model":"black_scholes_merton","symbol":"X","data":[{"spot":100,"strike":105,"t":0.5,"r":0.05,"sigma":0.2}]}' \
    >"$work/predict.json"
awk 'BEGIN { printf "{\"task\":\"forecast\",\"model\":\"black_scholes_merton\",\"symbol\":\"X\",\"data\":[{\"spot\":100,\"strike\":105,\"t\":0.5,\"r\":0.05,\"sigma\":0.2},{\"pad\":\"";
             for (i = 0; i < 2090000; i++) printf "x"; printf "\"}]}" }' >"$work/large.json"

# The peak resident size against the budget + the slack + what the
# connections may hold.
peak_figure() {  # label peak-kib connections-kib
    figure "peak resident size, $1" "$(mib "$2")" "$(mib $((budget_kib + slack_kib + $3)))" MiB at_most
}

# Webhook events are signed as the payment provider signs them.
sign() {  # text: prints its HMAC-SHA256 under the webhook secret, in hex
    python3 -c 'import hashlib, hmac, sys; print(hmac.new(sys.argv[1].encode(), sys.argv[2].encode(), hashlib.sha256).hexdigest())' \
        "$webhook_secret" "$1"
}
event='{"event_type":"bench.ping","data":{}}'

# Another client's request of a kind (see others_answered); prints its
# status and the seconds it took. /predict asks as the Enterprise $key.
ask() {  # kind
    kind=$1
    set -- -s -o /dev/null -m 5 -w '%{http_code} %{time_total}' -H 'Content-Type: application/json'
    case $kind in *h2*) set -- "$@" --http2-prior-knowledge ;; esac
    # Over HTTP/2 curl drops the header and sends no content-length.
    case $kind in *chunked | *undeclared) set -- "$@" -H 'Transfer-Encoding: chunked' ;; esac
    case $kind in
    health) set -- "$@" "$base/health" ;;
    predict*) set -- "$@" -H "Authorization: Bearer $key" --data-binary "@$work/predict.json" "$base/predict" ;;
    register*) set -- "$@" -d "{\"email\":\"$kind.$(date +%s%N)@example.com\",\"name\":\"other\"}" \
        "$base/auth/register" ;;
    webhook)
        stamp=$(date +%s)
        set -- "$@" -H "Stripe-Signature: t=$stamp,v1=$(sign "$stamp.$event")" -d "$event" "$base/billing/webhook" ;;
    esac
    curl "$@" || true
}
what_is_asked() {  # kind
    case $1 in
    health) echo "GET /health, a fresh connection" ;;
    predict) echo "POST /predict, HTTP/1.1 with content-length" ;;
    predict-chunked) echo "POST /predict, HTTP/1.1 chunked" ;;
    predict-h2) echo "POST /predict, h2c with content-length" ;;
    predict-h2-undeclared) echo "POST /predict, h2c without content-length" ;;
    register) echo "POST /auth/register, HTTP/1.1" ;;
    register-h2) echo "POST /auth/register, h2c" ;;
    webhook) echo "POST /billing/webhook, signed, HTTP/1.1" ;;
    esac
}
# Another client's requests, asked all at once while a load holds: one
# figure each, the seconds until it was answered as usual (200), counted
# from the time $1 (seconds since 1970) or, when empty, from its asking;
# "got" and the status when it was answered otherwise, "none" when not
# within 5 s.
others_answered() {  # since kinds...
    since=$1
    shift
    asking=""
    for kind in "$@"; do
        (asked=$(date +%s.%N) && echo "$asked $(ask "$kind")" >"$work/asked.$kind") &
        asking="$asking $!"
    done
    # shellcheck disable=SC2086
    wait $asking
    for kind in "$@"; do
        read -r asked status took <"$work/asked.$kind"
        case $status in
        200) took=$(awk -v s="${since:-$asked}" -v a="$asked" -v t="$took" 'BEGIN { printf "%.3f", a - s + t }') ;;
        000) took=none ;;
        *) took="got $status" ;;
        esac
        figure "  $(what_is_asked "$kind")" "$took" "$answer_seconds" s at_most
    done
}

# 1. What request input holds.
memory_under() {  # label connections kib-per-connection load arguments...
    label=$1 connections=$2 per=$3
    shift 3
    start_server
    reset_peak
    start_load "$@"
    sleep 1
    held=$(peak)
    health=$(health_meanwhile)
    peak_figure "$label" "$held" $((per * connections))
    figure "  GET /health meanwhile, slowest of 5" "$health" 1 s at_most
    end_load
}
if runs 1; then
    echo "== 1. memory held by request input (servers on processors $server_cpus, load on $load_cpus)"
    memory_under "$chunked chunked HTTP/1.1 uploads" "$chunked" "$h1_connection_kib" h1-chunked "$chunked"
    memory_under "$declared HTTP/1.1 uploads declaring 3 MiB, 128 KiB sent" "$declared" "$h1_connection_kib" \
        h1-declared "$declared" 3145728 131072
    memory_under "$h2_open HTTP/2 connections, a POST stream without body" "$h2_open" "$h2_connection_kib" h2-open "$h2_open"
    memory_under "$h2_uploads HTTP/2 uploads of 2 MiB, no content-length" "$h2_uploads" "$h2_connection_kib" \
        h2-upload "$h2_uploads" 1 2097152 undeclared hold
fi

# 2. A budget that follows the bytes that arrive.
predict() {  # curl options: prints the status
    curl -s -o /dev/null -m 5 -w '%{http_code}' "$@" -H "Authorization: Bearer $key" \
        -H 'Content-Type: application/json' --data-binary "@$work/predict.json" "$base/predict" || true
}
if runs 2; then
    echo "== 2. another client beside $holders uploads that declare 2 MiB and send 1,000 bytes"
    start_server
    key=$(register_enterprise "$dir" other)
    start_load h1-declared "$holders" 2097152 1000
    sleep 1
    figure "POST /predict of another client, HTTP/1.1" "$(predict)" 200 "" equal
    figure "POST /predict of another client, h2c" "$(predict --http2-prior-knowledge)" 200 "" equal
    end_load
fi

# 3. HTTP/2 uploads that always finish.
# h2load's count of requests answered or refused (done, whatever the status:
# the repeated e-mail address is answered 409) and its longest time for
# one, in seconds.
h2load_run() {  # label requests body
    start_server
    out=$(load h2load -T "$wait_seconds" -n "$2" -c 1 -m "$2" -d "$3" -H 'content-type: application/json' \
        "$base/auth/register" 2>&1 || true)
    answered=$(printf '%s\n' "$out" | sed -n 's/^requests:.* \([0-9]*\) done.* \([0-9]*\) timeout.*/\1 \2/p' |
        awk '{ print $1 - $2 }')
    longest=$(printf '%s\n' "$out" | sed -n 's/^time for request: *[0-9.]*[mu]*s *\([0-9.]*\)\([mu]*s\).*/\1 \2/p' |
        awk '{ print ($2 == "ms") ? $1 / 1000 : ($2 == "us") ? $1 / 1000000 : $1 }')
    [ "${answered:-0}" = "$2" ] || longest="over $wait_seconds"  # the others were still waiting
    figure "$1, answered of $2" "${answered:-none}" "$2" "" equal
    figure "  longest time for one" "${longest:-none}" 1 s at_most
    printf '   status codes: %s\n' "$(printf '%s\n' "$out" | sed -n 's/^status codes: *//p')"
}
if runs 3; then
    echo "== 3. HTTP/2 uploads answered or refused, none waiting more than a second"
    awk 'BEGIN { printf "{\"email\":\"a@b\",\"name\":\""; for (i = 0; i < 1100003; i++) printf "x"; printf "\"}" }' \
        >"$work/body1m.json"
    awk 'BEGIN { printf "{\"email\":\"a@b\",\"name\":\""; for (i = 0; i < 2097127; i++) printf "x"; printf "\"}" }' \
        >"$work/body2m.json"
    h2load_run "h2load -c 1 -m 8, $(wc -c <"$work/body1m.json") bytes, content-length" 8 "$work/body1m.json"
    h2load_run "h2load -c 1 -m 4, $(wc -c <"$work/body2m.json") bytes, content-length" 4 "$work/body2m.json"
    start_server
    start_load h2-upload "$upload_connections" "$uploads" 1048576 undeclared finish
    end_load
    unanswered=$(sed -n 's/^unanswered: //p' "$work/load.out")
    waited=$(sed -n 's/^longest wait for an answer, s: //p' "$work/load.out")
    figure "$upload_connections connections x $uploads uploads of 1 MiB, no content-length: unanswered" \
        "${unanswered:-0}" 0 "" equal
    figure "  longest wait after a stream's last byte" "${waited:-none}" 1 s at_most
fi

# 4. Memory handed back after every burst: model bodies of 2 MiB answered,
# then the unfinished uploads with and without content-length, one after
# the other on one server.
after_burst() {  # label
    top=$(peak)
    sleep 5
    figure "$1 (peak $(mib "$top") MiB)" "$(mib "$(rss)")" "$(mib $((idle + after_burst_kib)))" MiB at_most
}
# A load let go as soon as it is in place, and the resident size 5 s later.
burst() {  # label load arguments...
    label=$1
    shift
    reset_peak
    start_load "$@"
    release_load
    after_burst "$label"
    show_load
}
if runs 4; then
    echo "== 4. resident size 5 s after each burst, against the idle size + 16 MiB"
    start_server
    key=$(register_enterprise "$dir" other)
    sleep 1
    idle=$(rss)
    reset_peak
    load h2load -n "$model_bodies" -c 32 -m 4 -d "$work/large.json" -H 'Content-Type: application/json' \
        -H "Authorization: Bearer $key" "$base/predict" >"$work/bodies.out" 2>&1 || true
    after_burst "after $model_bodies POST /predict of $(wc -c <"$work/large.json") bytes"
    printf '   status codes: %s\n' "$(sed -n 's/^status codes: *//p' "$work/bodies.out")"
    for framing in declared undeclared; do
        burst "after $burst_connections x $burst_streams unfinished 2 MiB uploads, $framing" \
            h2-upload "$burst_connections" "$burst_streams" 2097152 "$framing" hold
    done
    echo "   idle before the bursts: $(mib "$idle") MiB"
fi

# A fresh server with an Enterprise caller, its peak reset, and a load on it.
load_beside_caller() {  # load arguments...
    start_server
    key=$(register_enterprise "$dir" other)
    reset_peak
    start_load "$@"
}

# 5. HTTP/2 header lists.
if runs 5; then
    echo "== 5. $h2_headers HTTP/2 connections x $h2_header_streams POST streams with 16 KiB header lists, no body byte"
    load_beside_caller h2-headers "$h2_headers" "$h2_header_streams"
    sleep 1
    held=$(peak)
    echo "   another client, answered as usual within ${answer_seconds} s:"
    others_answered "" register register-h2 predict predict-h2
    peak_figure "$h2_headers HTTP/2 connections of header lists" "$held" $((h2_connection_kib * h2_headers))
    end_load
fi

# 6. A budget that clients sending little cannot hold.
if runs 6; then
    echo "== 6. another client's requests beside loads that send little, answered as usual within ${answer_seconds} s"
    everything="predict predict-chunked predict-h2 predict-h2-undeclared register register-h2 webhook"
    echo "   beside $trickle HTTP/2 connections x $trickle_streams uploads declaring 16 KiB, 1 byte sent:"
    load_beside_caller h2-trickle "$trickle" "$trickle_streams" 16384 1
    # shellcheck disable=SC2086
    others_answered "" $everything
    end_load
    echo "   beside $chunked_headers chunked HTTP/1.1 uploads that send their headers only:"
    load_beside_caller h1-chunked-headers "$chunked_headers"
    # shellcheck disable=SC2086
    others_answered "" $everything
    end_load
    echo "   beside $unknown_frames HTTP/2 connections, a POST stream open and a 4,096-byte frame of an unknown type:"
    load_beside_caller h2-unknown-frame "$unknown_frames"
    # shellcheck disable=SC2086
    others_answered "" $everything
    peak_figure "$unknown_frames HTTP/2 connections of unknown frames" "$(peak)" $((h2_connection_kib * unknown_frames))
    end_load
    echo "   beside $stalled HTTP/1.1 uploads that sent 2 MiB - 1 of 2 MiB and stall, counted from the stall:"
    load_beside_caller h1-declared "$stalled" 2097152 2097151
    # shellcheck disable=SC2086
    others_answered "$stall" $everything
    end_load
fi

# 7. Answers that wait behind windows the client keeps shut.
if runs 7; then
    echo "== 7. $window0 HTTP/2 connections x $window0_streams GET /catalog, windows never opened"
    start_server
    reset_peak
    start_load h2-window0 "$window0" "$window0_streams"
    sleep 1
    peak_figure "$window0 HTTP/2 connections of unread answers" "$(peak)" $((h2_connection_kib * window0))
    end_load
fi

# 8. Header blocks under way, and memory after chunked bursts.
if runs 8; then
    echo "== 8. $header_blocks unfinished 15 KiB header blocks beside $header_uploads stalled uploads of 2 MiB - 1 bytes"
    start_server
    reset_peak
    start_load h1-declared "$header_uploads" 2097152 2097151 + h1-header-block "$header_blocks" 15360
    sleep 1
    peak_figure "$((header_blocks + header_uploads)) HTTP/1.1 connections" "$(peak)" \
        $((h1_connection_kib * (header_blocks + header_uploads)))
    end_load
    echo "   two bursts of $chunked_burst chunked uploads on one server, 5 s after each against the idle size + 16 MiB"
    start_server
    sleep 1
    idle=$(rss)
    for nth in first second; do
        burst "after the $nth burst of $chunked_burst chunked uploads" h1-chunked "$chunked_burst"
    done
    echo "   idle before the bursts: $(mib "$idle") MiB"
fi

# The server's processor time (user and system), in clock ticks.
cpu_ticks() { sed 's/^.*) //' "/proc/$server/stat" | awk '{ print $12 + $13 }'; }
ticks_per_second=$(getconf CLK_TCK)
# Waits until the server is idle (at most one tick in half a second, for
# 120 s at most); prints its processor time then, in ticks.
idle_ticks() {
    last=$(cpu_ticks)
    for _ in $(seq 240); do
        sleep 0.5
        now=$(cpu_ticks)
        [ $((now - last)) -le 1 ] && break
        last=$now
    done
    echo "$now"
}

# Another client asks each kind (see ask) every $1 seconds, on the load's
# processors, until stop_asking; each kind's tally goes to $work/kept.KIND:
# how many were asked, how many answered as usual (200), the slowest of
# those in seconds, and the statuses of the others.
start_asking() {  # every kinds...
    every=$1
    shift
    rm -f "$work/asking.stop"
    for kept_kind in "$@"; do
        keep_asking "$kept_kind" "$every" &
        taskset -pc "$load_cpus" $! >/dev/null
        askers="$askers $!"
    done
}
keep_asking() {  # kind every
    asked=0 usual=0 slowest=0 otherwise=""
    until [ -e "$work/asking.stop" ]; do
        answer=$(ask "$1")
        asked=$((asked + 1))
        case $answer in
        200\ *)
            usual=$((usual + 1))
            slowest=$(awk -v a="${answer#200 }" -v b="$slowest" 'BEGIN { printf "%.3f", (a > b) ? a : b }') ;;
        *) otherwise="$otherwise ${answer%% *}" ;;
        esac
        sleep "$2"
    done
    echo "$asked $usual $slowest$otherwise" >"$work/kept.$1"
}
stop_asking() {
    touch "$work/asking.stop"
    # shellcheck disable=SC2086
    wait $askers
    askers=""
}
# The statuses other than 200 that a kind was answered, counted.
otherwise_answered() {  # kind
    read -r _ _ _ otherwise <"$work/kept.$1"
    # shellcheck disable=SC2086
    printf '%s\n' $otherwise | sort | uniq -c | awk '{ printf "%s%s x%s", (NR > 1) ? ", " : "", $2, $1 }'
}
# A figure for each kind asked meanwhile: its slowest answer as usual
# against the bound, or "got" and a status when one was answered otherwise
# ("000" when not within 5 s).
slowest_figures() {  # bound kinds...
    bound=$1
    shift
    for kind in "$@"; do
        read -r asked usual slowest otherwise <"$work/kept.$kind"
        shown=$slowest
        [ "$usual" = "$asked" ] || shown="got ${otherwise%% *}"
        figure "  $(what_is_asked "$kind"), slowest of $asked" "$shown" "$bound" s at_most
        [ "$usual" = "$asked" ] ||
            echo "     answered otherwise: $(otherwise_answered "$kind"); the slowest answered 200: $slowest s"
    done
}

# A load on a fresh server with an Enterprise caller, another client asking
# GET /health every $health_every s and the kinds $1 every $others_every s
# from before the load until the server is idle after it; sets $used (the
# server's processor seconds in that time), $held (the peak resident size,
# KiB) and $sent (the bytes the load sent).
measured_load() {  # kinds load arguments...
    kinds=$1
    shift
    start_server
    key=$(register_enterprise "$dir" other)
    before=$(idle_ticks)
    reset_peak
    start_asking "$health_every" health
    # shellcheck disable=SC2086
    [ -z "$kinds" ] || start_asking "$others_every" $kinds
    start_load "$@"
    end_load
    after=$(idle_ticks)
    stop_asking
    held=$(peak)
    used=$(awk -v t=$((after - before)) -v hz="$ticks_per_second" 'BEGIN { printf "%.2f", t / hz }')
    sent=$(sed -n 's/^bytes sent: //p' "$work/load.out")
}
flood_figures() {  # label connections
    figure "server's processor time, $1" "$used" "$flood_cpu_seconds" s at_most
    slowest_figures "$flood_health_seconds" health
    slowest_figures "$flood_answer_seconds" register predict
    peak_figure "$1" "$held" $((h2_connection_kib * $2))
}

# 9. Header fields named by one byte each.
if runs 9; then
    echo "== 9. $hpack_refs HTTP/2 connections x $hpack_ref_streams header blocks of $hpack_ref_count one-byte HPACK references"
    measured_load "register predict" h2-hpack-refs "$hpack_refs" "$hpack_ref_streams" "$hpack_ref_count"
    flood_figures "$hpack_refs connections of HPACK references" "$hpack_refs"
fi

# 10. Streams reset as soon as they are opened.
if runs 10; then
    echo "== 10. $rapid_resets HTTP/2 connections x $rapid_reset_streams GET /catalog streams, each reset at once"
    measured_load "register predict" h2-rapid-reset "$rapid_resets" "$rapid_reset_streams"
    flood_figures "$rapid_resets connections of reset streams" "$rapid_resets"
fi

# 11. Frames that carry little, priced per MB against ordinary bodies.
per_mb() { awk -v s="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.5f", s / (b / 1e6); else print "none" }'; }
what_floods() {  # kind
    case $1 in
    empty-data) echo "empty DATA frames" ;;
    padded-data) echo "DATA frames of 1 byte + 255 of padding" ;;
    continuation) echo "header blocks in 1-byte CONTINUATION frames" ;;
    priority) echo "PRIORITY frames" ;;
    window-update) echo "WINDOW_UPDATE frames of increment 1" ;;
    esac
}
reference_line() {  # label
    printf '   %-52s %8.1f MB sent, %6s s, %s s/MB\n' "$1" "$(awk -v b="$sent" 'BEGIN { print b / 1e6 }')" "$used" \
        "$(per_mb "$used" "$sent")"
}
if runs 11; then
    echo "== 11. processor time per MB of frames that carry little, $frame_floods HTTP/2 connections of each, against bodies"
    measured_load "" h2-upload "$body_reference" 1 1048576 declared finish
    reference_line "reference: $body_reference h2c uploads of 1 MiB"
    body_cost=$(per_mb "$used" "$sent")
    measured_load "" h1-declared "$body_reference" 1048576 1048576
    reference_line "  beside: $body_reference HTTP/1.1 uploads of 1 MiB"
    for flood in empty-data padded-data continuation priority window-update; do
        measured_load "" "h2-$flood" "$frame_floods" "$flood_bytes"
        reference_line "$(what_floods "$flood")"
        cut=$(sed -n 's/^connections cut short: //p' "$work/load.out")
        [ -z "$cut" ] || echo "   ($cut connections closed by the server before all was sent: what the kernel took counts as sent)"
        cost=$(per_mb "$used" "$sent")
        figure "  x the cost per MB of h2c bodies" \
            "$(awk -v c="$cost" -v b="$body_cost" 'BEGIN { if (c ~ /^[0-9.]+$/ && b > 0) printf "%.2f", c / b; else print "none" }')" \
            "$flood_cost_ratio" "" at_most
        slowest_figures "$flood_health_seconds" health
    done
fi

# An account moved to Enterprise as the payment provider would: registered,
# then a signed checkout.session.completed event; prints its key.
enterprise_by_webhook() {  # name
    answer=$(curl -sf -H 'Content-Type: application/json' -d '{"email":"'"$1"'@example.com","name":"load"}' \
        "$base/auth/register")
    key=$(printf '%s' "$answer" | sed -n 's/.*"api_key":"\([^"]*\)".*/\1/p')
    user=$(printf '%s' "$answer" | sed -n 's/.*"user_id":"\([^"]*\)".*/\1/p')
    paid='{"event_type":"checkout.session.completed","data":{"customer":"cus_'"$1"'","subscription":"sub_'"$1"'",'
    paid="$paid"'"client_reference_id":"'"$user"'","metadata":{"tier":"enterprise"}}}'
    stamp=$(date +%s)
    curl -sf -o /dev/null -H "Stripe-Signature: t=$stamp,v1=$(sign "$stamp.$paid")" -H 'Content-Type: application/json' \
        -d "$paid" "$base/billing/webhook" || { echo "$bench: the checkout event was refused" >&2; exit 1; }
    curl -s -H "Authorization: Bearer $key" "$base/subscription" | grep -q '"tier":"enterprise"' ||
        { echo "$bench: $1 is not Enterprise after the checkout event" >&2; exit 1; }
    echo "$key"
}

# 12. Model requests of many rows, all at once.
answered() { sed -n "s/^answered $1: //p" "$work/load.out"; }  # status: how many the load saw
if runs 12; then
    for clients in $handler_rows; do
        echo "== 12. $clients HTTP/1.1 POST /predict of sharpe_ratio at once, $rows_bytes bytes of rows each"
        start_server
        key=$(enterprise_by_webhook rows)
        reset_peak
        start_load h1-predict "$clients" "$key" "$rows_bytes"
        held=$(peak)
        end_load
        usual=$(answered 200) busy=$(answered 503)
        peak_figure "$clients POST /predict of rows" "$held" $((h1_connection_kib * clients))
        figure "  answered 200, of $clients" "${usual:-0}" 100 "" at_least
        echo "   answered 503 (busy): ${busy:-0}; otherwise: $((clients - ${usual:-0} - ${busy:-0}))"
    done
fi

# 13. Small requests beside answers that wait behind windows of one byte.
if runs 13; then
    echo "== 13. another client's small requests beside $small_windows HTTP/2 connections x $small_window_streams" \
        "GET /catalog, windows of 1 byte, $fills fills"
    start_server
    key=$(register_enterprise "$dir" other)
    for fill in $(seq "$fills"); do
        start_asking "$small_every" register register-h2 predict predict-h2
        start_load h2-window0 "$small_windows" "$small_window_streams" 1
        sleep "$fill_hold"
        end_load
        stop_asking
        echo "   fill $fill, another client asking every ${small_every} s:"
        for kind in register register-h2 predict predict-h2; do
            read -r asked usual _ <"$work/kept.$kind"
            figure "  $(what_is_asked "$kind"): not 200, of $asked" $((asked - usual)) 0 "" equal
            [ "$usual" = "$asked" ] || echo "     answered otherwise: $(otherwise_answered "$kind")"
        done
    done
fi

[ "$failures" -eq 0 ] || { echo "== $failures figures out of bounds"; exit 1; }
echo "== every figure within its bound"
