#!/usr/bin/env bash
# How far each fuzz target gets in its CI time: it runs every target as scripts/sanitize does, once from
# nothing without a dictionary and once from its seed corpus with its dictionary, and prints libFuzzer's
# final "cov:" (code edges reached) and "ft:" (features) of each run.
#   tests/fuzz/paths.sh [fuzz build folder (default: build-asan)] [seconds (default: 30)]
#   JOBS=2   runs side by side (each one core)
#   SEED_FROM=<folder>   corpus folders to start from instead of tests/fuzz/corpus (e.g. an older copy)
#   DICT=0               the seeded runs without the dictionaries
#   RUNS=seeds           only the seeded runs (default: "empty seeds")
#   TARGETS="fuzz_a ..." only these targets
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="$(cd "${1:-$root/build-asan}" && pwd)"
seconds="${2:-30}"
jobs="${JOBS:-2}"
seeds="${SEED_FROM:-$root/tests/fuzz/corpus}"
use_dict="${DICT:-1}"
read -r -a runs <<<"${RUNS:-empty seeds}"
read -r -a fuzzers <<<"${TARGETS:-fuzz_iniparser fuzz_callup fuzz_invitation fuzz_logredactor fuzz_jwt_settoken fuzz_httpanswer fuzz_imnotice}"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
export UBSAN_OPTIONS=halt_on_error=1

# run <target> <from: empty|seeds>: one run, its last stats line kept in <scratch>/<target>.<from>.
run() {
  local f="$1" from="$2" name="${1#fuzz_}" corpus="$scratch/$1.$2.corpus" dict=()
  mkdir -p "$corpus"
  if [ "$from" = seeds ]; then
    cp "$seeds/$name"/* "$corpus"/ 2>/dev/null || true
    [ "$use_dict" = 1 ] && [ -f "$root/tests/fuzz/dict/$name.dict" ] && dict=(-dict="$root/tests/fuzz/dict/$name.dict")
  fi
  ASAN_OPTIONS=detect_leaks=0 "$build/tests/fuzz/$f" -max_total_time="$seconds" -max_len=4096 -timeout=10 \
    -detect_leaks=0 "${dict[@]}" -artifact_prefix="$scratch/$f-" "$corpus" >"$scratch/$f.$from.log" 2>&1 || true
  grep -E '^#[0-9]+[[:space:]]+DONE' "$scratch/$f.$from.log" | tail -n 1 >"$scratch/$f.$from" || true
}

for f in "${fuzzers[@]}"; do
  for from in "${runs[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
    run "$f" "$from" &
  done
done
wait
figure() { sed -nE 's/.* cov: ([0-9]+) ft: ([0-9]+).*/cov \1, ft \2/p' "$1"; }
printf '%-20s %-24s %s\n' target "from nothing" "seeds and dictionary"
for f in "${fuzzers[@]}"; do
  printf '%-20s %-24s %s\n' "$f" "$(figure "$scratch/$f.empty" 2>/dev/null)" "$(figure "$scratch/$f.seeds" 2>/dev/null)"
done
