#!/usr/bin/env bash
# The start-up costs of the application's process: the median of 20 runs of
# `ZephralVexor --version` (the dynamic loading and the parse; goal 50 ms), and the generation
# of the demonstration experiment on two cores (goal 60 s). Prints the times and peak memory.
#   bench/startup.sh [BUILD_DIR]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build}"
app="$build/src/app/ZephralVexor"

times=()
for _ in $(seq 20); do
  start=$(date +%s%N)
  "$app" --version >/dev/null
  times+=($(( ($(date +%s%N) - start) / 1000 )))
done
sorted=($(printf '%s\n' "${times[@]}" | sort -n))
median=$(( (sorted[9] + sorted[10]) / 2 ))
peak=$( { /usr/bin/time -f '%M' "$app" --version >/dev/null; } 2>&1 )
echo "ZephralVexor --version: median ${median} us of 20 (min ${sorted[0]}, max ${sorted[19]}), peak ${peak} kB"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
/usr/bin/time -f 'demo generation on cores 0,1: %e s, peak %M kB' \
  taskset -c 0,1 "$build/tools/demoexperiment/vexor-demo-experiment" "$work" >/dev/null 2>"$work/log" || { cat "$work/log"; exit 1; }
tail -n 1 "$work/log"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
