#!/bin/sh
# HTTP load on loopback: `vorak serve` with a fresh database, one registered
# user made Enterprise (so limits do not interfere), then wrk (HTTP/1.1) and
# h2load (HTTP/2, prior knowledge) against GET /health and POST /predict.
#
#   bench/http_load.sh [path/to/vorak]      (default build/release/src/vorak)
#
# Settings: PORT (18080), DURATION for wrk (10s), CONNECTIONS (64),
# REQUESTS for h2load (200000 for /health, PREDICT_REQUESTS 5000 for
# /predict, whose writes are bound by the store), STREAMS per h2load
# connection (10), MODEL for /predict (black_scholes_merton).
# The store's own share of a /predict: compare with the PredictRoad figures
# of the store benchmark (vorak_bench_db), the same six store operations alone.
set -eu
cd "$(dirname "$0")/.."
root=$(pwd)
vorak=${1:-build/release/src/vorak}
case "$vorak" in /*) ;; *) vorak="$root/$vorak" ;; esac
port=${PORT:-18080}
duration=${DURATION:-10s}
connections=${CONNECTIONS:-64}
requests=${REQUESTS:-200000}
predict_requests=${PREDICT_REQUESTS:-5000}
streams=${STREAMS:-10}
model=${MODEL:-black_scholes_merton}
threads=$(nproc)
[ "$threads" -gt 8 ] && threads=8

scripts/install-deps --bench
for tool in wrk h2load sqlite3 curl; do
    command -v "$tool" >/dev/null || { echo "http_load: $tool is missing" >&2; exit 1; }
done
[ -x "$vorak" ] || { echo "http_load: no executable at $vorak (build the release preset first)" >&2; exit 1; }

work=$(mktemp -d)
server=""
cleanup() {
    [ -n "$server" ] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT INT TERM

mkdir -p "$work/models"
cp models/catalog.json "$work/models/catalog.json"
(cd "$work" && VORAK_DB_PATH="$work/vorak.db" exec "$vorak" serve --port "$port" >"$work/serve.log" 2>&1) &
server=$!
base="http://127.0.0.1:$port"
tries=0
until curl -sf "$base/health" >/dev/null; do
    tries=$((tries + 1))
    [ "$tries" -gt 100 ] && { echo "http_load: server did not start" >&2; cat "$work/serve.log" >&2; exit 1; }
    sleep 0.1
done

key=$(curl -sf -H 'Content-Type: application/json' -d '{"email":"load@example.com","name":"load"}' \
    "$base/auth/register" | sed -n 's/.*"api_key":"\([^"]*\)".*/\1/p')
[ -n "$key" ] || { echo "http_load: registration failed" >&2; exit 1; }
sqlite3 "$work/vorak.db" "UPDATE subscriptions SET tier = 'enterprise';"

body='{"task":"forecast","model":"'"$model"'","symbol":"X","data":[{"spot":100,"strike":105,"rate":0.05,"volatility":0.2,"time":0.5,"close":100}]}'
printf '%s' "$body" >"$work/predict.json"
cat >"$work/predict.lua" <<LUA
wrk.method = "POST"
wrk.headers["Content-Type"] = "application/json"
wrk.headers["Authorization"] = "Bearer $key"
wrk.body = [[$body]]
LUA

echo "== POST /predict ($model) answers:"
curl -s -o /dev/null -w '%{http_code}\n' -H "Authorization: Bearer $key" -H 'Content-Type: application/json' \
    --data-binary "@$work/predict.json" "$base/predict"

echo "== wrk HTTP/1.1 GET /health ($connections connections, $duration)"
wrk -t "$threads" -c "$connections" -d "$duration" --latency "$base/health" | sed -n '/Latency Distribution/,/Transfer/p'
echo "== wrk HTTP/1.1 POST /predict ($connections connections, $duration)"
wrk -t "$threads" -c "$connections" -d "$duration" --latency -s "$work/predict.lua" "$base/predict" |
    sed -n '/Latency Distribution/,/Transfer/p'

echo "== h2load HTTP/2 GET /health ($connections connections x $streams streams, $requests requests)"
h2load -n "$requests" -c "$connections" -m "$streams" -t "$threads" "$base/health" |
    grep -E '^(finished in|requests:|status codes:|time for request:)' 
echo "== h2load HTTP/2 POST /predict ($connections connections x $streams streams, $predict_requests requests)"
h2load -n "$predict_requests" -c "$connections" -m "$streams" -t "$threads" -d "$work/predict.json" \
    -H 'Content-Type: application/json' -H "Authorization: Bearer $key" "$base/predict" |
    grep -E '^(finished in|requests:|status codes:|time for request:)'

rows=$(sqlite3 "$work/vorak.db" "SELECT COUNT(*) FROM usage_log;")
echo "== usage log rows after the load: $rows"
