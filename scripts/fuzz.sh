#!/usr/bin/env bash
# A coverage-guided fuzzing campaign: builds every fuzz target (each file that defines
# LLVMFuzzerTestOneInput and is declared with halvik_fuzz) with clang's libFuzzer,
# AddressSanitizer and UndefinedBehaviorSanitizer, and runs each one for the given time.
#   scripts/fuzz.sh [seconds per target, default 60] [target ...]
# FUZZ_RUNS=N stops each target after N executions instead (the time still caps it).
# The corpus of each target grows in build/fuzz/corpus/<target> (seeded from the
# target's fuzz_seeds folder) and is kept between runs; crashes land in
# build/fuzz/findings/<target>. A summary line per target (executions, coverage,
# findings) goes to build/fuzz/summary.txt. CI keeps the short deterministic driver.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
seconds=${1:-60}
shift || true
out=$root/build/fuzz

command -v clang++ >/dev/null || { echo "fuzz: clang++ is missing (apt-get install clang)" >&2; exit 1; }

# Every halvik_fuzz(<name> ...) with the folder whose fuzz_seeds feed it.
declare -A seeds=()
while IFS=: read -r file name; do
  seeds[$name]=$(dirname "$file")/fuzz_seeds
done < <(grep -rHoP --include=CMakeLists.txt 'halvik_fuzz\(\K[A-Za-z0-9_]+' . | grep -v '^./build/' | sed 's#^\./##')
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=($(printf '%s\n' "${!seeds[@]}" | sort))

# The objects and libraries are built by CMake with the fuzzer's coverage hooks; each
# target is then linked again with libFuzzer's own main instead of our driver.
flags="-fsanitize=fuzzer-no-link"
cmake -S . -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHALVIK_SANITIZE=ON \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" >/dev/null
cmake --build "$out" --target "${targets[@]}"

mkdir -p "$out/bin"
: > "$out/summary.txt"
for target in "${targets[@]}"; do
  link=$(ninja -C "$out" -t commands "$target" | tail -n 1)
  link=$(sed -E 's#^: && ##; s# && :$##; s# [^ ]*fuzz_main\.cpp\.o##; s# -o [^ ]+# -o '"$out/bin/$target"'#' <<<"$link")
  (cd "$out" && eval "$link -fsanitize=fuzzer")

  corpus=$out/corpus/$target
  findings=$out/findings/$target
  mkdir -p "$corpus" "$findings"
  [ -d "${seeds[$target]}" ] && cp -n "${seeds[$target]}"/* "$corpus"/ 2>/dev/null || true
  log=$out/$target.log
  echo "== $target: $seconds s"
  set +e
  "$out/bin/$target" -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$findings/" \
    -rss_limit_mb=2048 -timeout=10 ${FUZZ_RUNS:+-runs=$FUZZ_RUNS} "$corpus" >"$log" 2>&1
  code=$?
  set -e
  runs=$(grep -oP 'stat::number_of_executed_units:\s*\K[0-9]+' "$log" | tail -n 1)
  cov=$(grep -oP '\bcov: \K[0-9]+' "$log" | tail -n 1)
  ft=$(grep -oP '\bft: \K[0-9]+' "$log" | tail -n 1)
  units=$(ls "$corpus" | wc -l)
  found=$(ls "$findings" | wc -l)
  line="$target: ${runs:-0} executions, coverage ${cov:-0} edges / ${ft:-0} features, corpus $units, findings $found (exit $code)"
  echo "$line" | tee -a "$out/summary.txt"
  [ "$code" = 0 ] || tail -n 40 "$log"
done
