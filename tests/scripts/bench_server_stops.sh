#!/usr/bin/env bash
# The server benchmark run alone (JXC_BENCH=only scripts/test-postgres) leaves no PostgreSQL
# server behind: its throwaway cluster is stopped and removed when the run ends. A stand-in for
# the benchmark records which cluster it was given.
#   tests/scripts/bench_server_stops.sh BUILD_DIR     (jxcsql built there)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=$(realpath "$1")
fake=$(mktemp -d /tmp/jxc-fakebench.XXXXXX)
trap 'rm -rf "$fake"' EXIT
mkdir -p "$fake/bin"
ln -s "$build/bin/jxcsql" "$fake/bin/jxcsql"
cat >"$fake/bin/jxc_server_bench" <<'BENCH'
#!/bin/sh
echo "$JXC_TEST_SERVER" >"$(dirname "$0")/../server"
BENCH
chmod +x "$fake/bin/jxc_server_bench"
JXC_BENCH=only scripts/test-postgres "$fake" >/dev/null
cluster=$(sed -n 's/^host=\([^ ]*\).*/\1/p' "$fake/server")
[ -n "$cluster" ] || { echo "bench_server_stops: the benchmark never ran" >&2; exit 1; }
if [ -e "$cluster" ] || pgrep -f "$cluster/data" >/dev/null; then
    echo "bench_server_stops: the server of $cluster is still there" >&2
    exit 1
fi
echo "bench_server_stops: the benchmark's server was stopped and removed"
