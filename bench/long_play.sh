#!/usr/bin/env bash
# Long play: the bot plays 1000 levels in the release build and the resident memory after 20
# levels is compared with the memory after 1000 (pools are reused, so it must stay within 1 MiB).
# Also reports the start-up time of a headless run to its first frame.
# Usage: bench/long_play.sh [LEVELS]   (default 1000)
set -euo pipefail
cd "$(dirname "$0")/.."
levels="${1:-1000}"
scripts/install-deps >&2
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target lumenlink >&2
game=build/release/app/lumenlink
export LUMENLINK_SECRETS="$PWD/config/secrets.dev.json"
out=$("$game" --headless --autoplay "1-$levels" --memory-checkpoints "20,$levels" 2>/dev/null)
echo "$out" | grep -E '^(memory|autoplay)'
early=$(echo "$out" | sed -n 's/^memory after 20 levels: \([0-9]*\) KiB.*/\1/p')
late=$(echo "$out" | sed -n "s/^memory after $levels levels: \\([0-9]*\\) KiB.*/\\1/p")
if [[ -z "$early" || -z "$late" ]]; then
  echo "long_play: the run did not reach its checkpoints" >&2
  exit 1
fi
echo "resident growth from level 20 to level $levels: $((late - early)) KiB (limit 1024 KiB)"
best=""
for _ in 1 2 3 4 5; do
  ms=$("$game" --headless --frames 1 --timing 2>/dev/null | sed -n 's/^startup: \([0-9.]*\) ms.*/\1/p')
  if [[ -z "$best" ]] || awk "BEGIN{exit !($ms < $best)}"; then best=$ms; fi
done
echo "start-up to the first headless frame: best of 5 runs ${best} ms from main (target 150 ms)"
whole=""
for _ in 1 2 3 4 5; do
  t0=$(date +%s%N)
  "$game" --headless --frames 1 >/dev/null 2>&1
  ms=$(( ($(date +%s%N) - t0) / 1000000 ))
  if [[ -z "$whole" ]] || (( ms < whole )); then whole=$ms; fi
done
echo "whole process with one headless frame (exec to exit): best of 5 runs ${whole} ms"
(( late - early <= 1024 ))
