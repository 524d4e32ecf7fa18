#!/bin/sh
# HTTP load on loopback against a fresh `vorak serve`, every figure a ratio
# to a reference measured in the same run:
#   - GET /health of vorak against nginx serving a fixed 200 (started here
#     with a configuration of the benchmark's own, stopped by its pid), over
#     HTTP/1.1 (wrk) and HTTP/2 with prior knowledge (h2load);
#   - POST /predict (a cheap model, with the inputs it reads) against
#     vorak's own /health;
#   - /predict again once one caller holds HEAVY_RUNS runs this month
#     (seeded straight into the file, not by requests), for that caller and
#     for another, against the empty store's figure;
#   - /health's 99th percentile latency while four HTTP/2 connections keep
#     CPU-heavy model runs going, against the same without them;
#   - the time of a 2 MiB request body over HTTP/1.1 against HTTP/2;
#   - the server's resident size after a burst of large requests, idle,
#     against its size before the burst; and with 1,000 idle connections
#     of each protocol against its size without them.
# The servers run on the first half of the processors, the load tools on
# the other half (taskset).
#
#   bench/http_load.sh [path/to/vorak]      (default build/release/src/vorak)
#
# Settings: PORT (18080; nginx takes the two above it), DURATION in seconds
# per measurement (10), CONNECTIONS (64), STREAMS per h2load connection (10),
# MODEL (black_scholes_merton), HEAVY_RUNS (1000000), SERVER_CPUS and
# LOAD_CPUS (taskset lists; default the two halves of the processors).
set -eu
cd "$(dirname "$0")/.."
root=$(pwd)
vorak=${1:-build/release/src/vorak}
case "$vorak" in /*) ;; *) vorak="$root/$vorak" ;; esac
port=${PORT:-18080}
nginx_port=$((port + 1))
nginx_h2_port=$((port + 2))
duration=${DURATION:-10}
connections=${CONNECTIONS:-64}
streams=${STREAMS:-10}
model=${MODEL:-black_scholes_merton}
heavy_runs=${HEAVY_RUNS:-1000000}
bench=http_load
. bench/serving.sh
server_threads=$(taskset -c "$server_cpus" nproc)
threads=$(taskset -c "$load_cpus" nproc)
[ "$threads" -gt 8 ] && threads=8

scripts/install-deps --bench
PATH="$PATH:/usr/sbin"
for tool in wrk h2load sqlite3 curl nginx taskset; do
    command -v "$tool" >/dev/null || { echo "http_load: $tool is missing" >&2; exit 1; }
done
[ -x "$vorak" ] || { echo "http_load: no executable at $vorak (build the release preset first)" >&2; exit 1; }

work=$(mktemp -d)
server=""
nginx_pid=""
heavy_load=""
# Stops what the benchmark started, by pid; a stopped server's status is not
# the benchmark's.
stop() {
    if [ -n "$1" ] && kill "$1" 2>/dev/null; then wait "$1" 2>/dev/null || true; fi
}
cleanup() {
    stop "$heavy_load"
    stop "$nginx_pid"
    stop "$server"
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

# nginx as the reference: a fixed 200 with the body of vorak's /health.
mkdir -p "$work/nginx"
cat >"$work/nginx/nginx.conf" <<NGINX
daemon off;
master_process on;
worker_processes $server_threads;
pid $work/nginx/nginx.pid;
error_log $work/nginx/error.log;
events { worker_connections 4096; }
http {
    access_log off;
    client_body_temp_path $work/nginx/body;
    proxy_temp_path $work/nginx/proxy;
    fastcgi_temp_path $work/nginx/fastcgi;
    uwsgi_temp_path $work/nginx/uwsgi;
    scgi_temp_path $work/nginx/scgi;
    keepalive_requests 100000000;
        server {
        listen 127.0.0.1:$nginx_port;
        listen 127.0.0.1:$nginx_h2_port http2;
        location / { default_type application/json; return 200 '{"status":"ok"}'; }
    }
}
NGINX
taskset -c "$server_cpus" nginx -p "$work/nginx" -c "$work/nginx/nginx.conf" &
nginx_pid=$!

start_vorak "$work" "$port"

light_key=$(register_enterprise "$work" light)
heavy_key=$(register_enterprise "$work" heavy)

body='{"task":"forecast","model":"'"$model"'","symbol":"X","data":[{"spot":100,"strike":105,"t":0.5,"r":0.05,"sigma":0.2}]}'
printf '%s' "$body" >"$work/predict.json"
for who in light heavy; do
    eval "key=\$${who}_key"
    cat >"$work/$who.lua" <<LUA
wrk.method = "POST"
wrk.headers["Content-Type"] = "application/json"
wrk.headers["Authorization"] = "Bearer $key"
wrk.body = [[$body]]
LUA
done

answer=$(curl -s -H "Authorization: Bearer $light_key" -H 'Content-Type: application/json' \
    --data-binary "@$work/predict.json" "$base/predict")
case "$answer" in *'"call":'*) ;; *) echo "http_load: /predict does not answer the model: $answer" >&2; exit 1 ;; esac

# Requests per second of one measurement; a non-2xx answer is reported.
wrk_rate() {  # url [lua script]
    out=$(load wrk -t "$threads" -c "$connections" -d "${duration}s" ${2:+-s "$2"} "$1")
    bad=$(printf '%s\n' "$out" | sed -n 's/.*Non-2xx or 3xx responses: *\([0-9]*\).*/\1/p')
    [ -n "$bad" ] && echo "   ($bad answers not 2xx)" >&2
    printf '%s\n' "$out" | sed -n 's/^Requests\/sec: *\([0-9.]*\).*/\1/p'
}
h2_rate() {  # url [key]
    if [ -n "${2:-}" ]; then
        out=$(load h2load -D "$duration" -c "$connections" -m "$streams" -t "$threads" -d "$work/predict.json" \
            -H 'Content-Type: application/json' -H "Authorization: Bearer $2" "$1")
    else
        out=$(load h2load -D "$duration" -c "$connections" -m "$streams" -t "$threads" "$1")
    fi
    codes=$(printf '%s\n' "$out" | sed -n 's/^status codes: *//p')
    case "$codes" in *" 0 3xx, 0 4xx, 0 5xx"*) ;; *) echo "   (status codes: $codes)" >&2 ;; esac
    printf '%s\n' "$out" | sed -n 's/^finished in [^,]*, *\([0-9.]*\) req\/s.*/\1/p'
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "n/a" }'; }
line() { printf '%-46s %12s req/s   %s\n' "$1" "$2" "${3:-}"; }

echo "== servers on processors $server_cpus, load on $load_cpus"
echo "== $connections connections, ${duration}s each; HTTP/2 with $streams streams per connection"
h1_nginx=$(wrk_rate "http://127.0.0.1:$nginx_port/health")
line "nginx fixed 200, HTTP/1.1" "$h1_nginx"
h1_health=$(wrk_rate "$base/health")
line "GET /health, HTTP/1.1" "$h1_health" "x nginx: $(ratio "$h1_health" "$h1_nginx")"
h2_nginx=$(h2_rate "http://127.0.0.1:$nginx_h2_port/health")
line "nginx fixed 200, h2c" "$h2_nginx"
h2_health=$(h2_rate "$base/health")
line "GET /health, h2c" "$h2_health" "x nginx: $(ratio "$h2_health" "$h2_nginx")"

h1_empty=$(wrk_rate "$base/predict" "$work/light.lua")
line "POST /predict $model, HTTP/1.1" "$h1_empty" "x /health: $(ratio "$h1_empty" "$h1_health")"
h2_empty=$(h2_rate "$base/predict" "$light_key")
line "POST /predict $model, h2c" "$h2_empty" "x /health: $(ratio "$h2_empty" "$h2_health")"

# Seeding the heavy caller's month straight into the file, spread from the
# first of the month to now (the triggers keep its counts).
echo "== seeding $heavy_runs runs this month for one caller"
sqlite3 "$work/vorak.db" >/dev/null <<SQL
PRAGMA busy_timeout = 10000;
INSERT INTO usage_log (user_id, model, timestamp)
SELECT (SELECT id FROM users WHERE email = 'heavy@example.com'), '$model',
       datetime(strftime('%s', 'now', 'start of month') +
                abs(random()) % (strftime('%s', 'now') - strftime('%s', 'now', 'start of month') + 1), 'unixepoch')
FROM (WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < $heavy_runs) SELECT i FROM n);
SQL
month=$(curl -s -H "Authorization: Bearer $heavy_key" "$base/subscription" | sed -n 's/.*"monthly":{"limit":-1,"used":\([0-9]*\)}.*/\1/p')
echo "   the caller's month now: $month runs"

h1_heavy=$(wrk_rate "$base/predict" "$work/heavy.lua")
line "POST /predict, that caller, HTTP/1.1" "$h1_heavy" "x empty store: $(ratio "$h1_heavy" "$h1_empty")"
h1_other=$(wrk_rate "$base/predict" "$work/light.lua")
line "POST /predict, another caller, HTTP/1.1" "$h1_other" "x empty store: $(ratio "$h1_other" "$h1_empty")"
h2_heavy=$(h2_rate "$base/predict" "$heavy_key")
line "POST /predict, that caller, h2c" "$h2_heavy" "x empty store: $(ratio "$h2_heavy" "$h2_empty")"
h2_other=$(h2_rate "$base/predict" "$light_key")
line "POST /predict, another caller, h2c" "$h2_other" "x empty store: $(ratio "$h2_other" "$h2_empty")"

# /health's latency while four HTTP/2 connections keep CPU-heavy runs going
# (a 5,000-step binomial tree each).
p99() {  # prints wrk's 99th percentile of /health
    load wrk -t "$threads" -c "$connections" -d "${duration}s" --latency "$base/health" |
        sed -n 's/^ *99% *\([0-9.]*[a-z]*\).*/\1/p'
}
printf '%s' '{"task":"forecast","model":"cox_ross_rubinstein","symbol":"X","data":[{"spot":100,"strike":100,"t":1,"r":0.05,"sigma":0.2,"steps":5000}]}' \
    >"$work/heavy.json"
quiet_p99=$(p99)
load h2load -D "$((duration + 4))" -c 4 -m 10 -t 4 -d "$work/heavy.json" -H 'Content-Type: application/json' \
    -H "Authorization: Bearer $light_key" "$base/predict" >"$work/heavy.out" 2>&1 &
heavy_load=$!
sleep 2
busy_p99=$(p99)
wait "$heavy_load" || true
heavy_load=""
heavy_rate=$(sed -n 's/^finished in [^,]*, *\([0-9.]*\) req\/s.*/\1/p' "$work/heavy.out")
printf '%-46s %12s   (alone: %s; the heavy runs: %s req/s)\n' "GET /health p99, four connections of heavy runs" \
    "$busy_p99" "$quiet_p99" "$heavy_rate"

# A request body just under 2 MiB: 20 in a row on one connection per
# protocol (h2load, which speaks HTTP/1.1 too), the time of one.
awk 'BEGIN { printf "{\"task\":\"forecast\",\"model\":\"'"$model"'\",\"symbol\":\"X\",\"data\":[{\"spot\":100,\"strike\":105,\"t\":0.5,\"r\":0.05,\"sigma\":0.2},{\"pad\":\"";
             for (i = 0; i < 2090000; i++) printf "x"; printf "\"}]}" }' >"$work/large.json"
large_time() {  # [--h1]
    load h2load ${1:-} -n 20 -c 1 -m 1 -t 1 -d "$work/large.json" -H 'Content-Type: application/json' \
        -H "Authorization: Bearer $light_key" "$base/predict" |
        sed -n 's/^finished in \([0-9.]*\)\(m*s\),.*/\1 \2/p' |
        awk '{ t = ($2 == "ms") ? $1 / 1000 : $1; printf "%.4f", t / 20 }'
}
h1_large=$(large_time --h1)
h2_large=$(large_time)
printf '%-46s %10s s   x HTTP/2 (%s s): %s\n' "POST /predict, $(wc -c <"$work/large.json") bytes, HTTP/1.1" "$h1_large" \
    "$h2_large" "$(ratio "$h1_large" "$h2_large")"

# Memory: a burst of large requests, then idle.
vorak_pid=$server
before=$(sed -n 's/^VmRSS:[[:space:]]*\([0-9]*\) kB/\1/p' "/proc/$vorak_pid/status")
load h2load -n 2000 -c 32 -m 4 -t "$threads" -d "$work/large.json" -H 'Content-Type: application/json' \
    -H "Authorization: Bearer $light_key" "$base/predict" >"$work/burst.out" 2>&1
peak=$(sed -n 's/^VmHWM:[[:space:]]*\([0-9]*\) kB/\1/p' "/proc/$vorak_pid/status")
sleep 3
after=$(sed -n 's/^VmRSS:[[:space:]]*\([0-9]*\) kB/\1/p' "/proc/$vorak_pid/status")
printf '%-46s %10s MiB   x before the burst (%s MiB): %s; peak %s MiB\n' "resident size, idle after 2000 large requests" \
    "$((after / 1024))" "$((before / 1024))" "$(ratio "$after" "$before")" "$((peak / 1024))"

# Memory: 1,000 connections per protocol, each answered one GET /health and
# left open, against the resident size idle.
cat >"$work/idle.py" <<'PY'
import socket, sys, time
port, protocol = int(sys.argv[1]), sys.argv[2]
if protocol == "h1":
    request, done = b"GET /health HTTP/1.1\r\nHost: x\r\n\r\n", lambda data: b'{"status":"ok"}' in data
else:
    block = b"\x82\x86\x44\x07/health\x41\x01x"
    request = (b"PRI * HTTP/2.0\r\n\r\nSM\r\n\r\n" + b"\0\0\0\x04\0\0\0\0\0" +
               b"\0\0" + bytes([len(block)]) + b"\x01\x05\0\0\0\x01" + block)
    done = lambda data: b'{"status":"ok"}' in data
held = []
for _ in range(1000):
    s = socket.create_connection(("127.0.0.1", port))
    s.sendall(request)
    data = b""
    while not done(data):
        data += s.recv(4096)
    held.append(s)
print("ready", flush=True)
sys.stdin.read()
PY
rss() { sed -n 's/^VmRSS:[[:space:]]*\([0-9]*\) kB/\1/p' "/proc/$vorak_pid/status"; }
for protocol in h1 h2; do
    sleep 2
    idle=$(rss)
    fifo="$work/idle.$protocol"
    mkfifo "$fifo"
    python3 "$work/idle.py" "$port" "$protocol" <"$fifo" >"$work/idle.$protocol.out" &
    idle_clients=$!
    exec 3>"$fifo"
    until grep -q ready "$work/idle.$protocol.out" 2>/dev/null; do sleep 0.1; done
    sleep 1
    open=$(rss)
    exec 3>&-
    wait "$idle_clients" || true
    printf '%-46s %10s MiB   x idle (%s MiB): %s; %s KiB a connection\n' "resident size, 1000 idle $protocol connections" \
        "$((open / 1024))" "$((idle / 1024))" "$(ratio "$open" "$idle")" \
        "$(awk -v a="$open" -v b="$idle" 'BEGIN { printf "%.1f", (a - b) / 1000 }')"
done

rows=$(sqlite3 "$work/vorak.db" "SELECT COUNT(*) FROM usage_log;")
counted=$(sqlite3 "$work/vorak.db" "SELECT SUM(runs) FROM usage_counts;")
echo "== usage rows after the load: $rows (counted: $counted)"
