# Shared by the load benchmarks (sourced, not run): the processors of the
# server and of the load, a `vorak serve` of their own and an Enterprise
# caller of it. Expects $vorak and the benchmark's name in $bench.

# The servers run on the first half of the processors, the load on the other
# half, unless SERVER_CPUS and LOAD_CPUS (taskset lists) say otherwise.
cpus=$(nproc)
half=$((cpus / 2))
[ "$half" -lt 1 ] && half=1
server_cpus=${SERVER_CPUS:-0-$((half - 1))}
load_cpus=${LOAD_CPUS:-$half-$((cpus - 1))}
if [ "$cpus" -lt 2 ]; then load_cpus=0; fi
load() { taskset -c "$load_cpus" "$@"; }

# Starts `vorak serve` on port $2 in folder $1, with a store of its own
# ($1/vorak.db) and the shipped catalog, pinned to $server_cpus; sets
# $server and $base once /health answers.
start_vorak() {  # folder port
    mkdir -p "$1/models"
    cp models/catalog.json "$1/models/catalog.json"
    (cd "$1" && VORAK_DB_PATH="$1/vorak.db" exec taskset -c "$server_cpus" "$vorak" serve --port "$2" \
        >"$1/serve.log" 2>&1) &
    server=$!
    base="http://127.0.0.1:$2"
    tries=0
    until curl -sf "$base/health" >/dev/null; do
        tries=$((tries + 1))
        [ "$tries" -gt 100 ] && { echo "$bench: server did not start" >&2; cat "$1/serve.log" >&2; exit 1; }
        sleep 0.1
    done
}

# Registers $2@example.com with the server of folder $1 and makes it
# Enterprise (so that no limit interferes); prints its key.
register_enterprise() {  # folder name
    key=$(curl -sf -H 'Content-Type: application/json' -d '{"email":"'"$2"'@example.com","name":"load"}' \
        "$base/auth/register" | sed -n 's/.*"api_key":"\([^"]*\)".*/\1/p')
    [ -n "$key" ] || { echo "$bench: registration of $2 failed" >&2; exit 1; }
    sqlite3 "$1/vorak.db" "UPDATE subscriptions SET tier = 'enterprise' WHERE user_id =
        (SELECT id FROM users WHERE email = '$2@example.com');"
    echo "$key"
}
