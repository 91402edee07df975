#!/usr/bin/env bash
# A timed fuzzing campaign, run by hand (CI only replays the committed inputs): builds the
# harnesses of tests/fuzz with clang and libFuzzer under AddressSanitizer and
# UndefinedBehaviorSanitizer in build-fuzz/, runs each for the given minutes, several at
# a time, on a copy of its committed corpus in a scratch directory, and copies every
# input that failed into tests/fuzz/crashes/<harness>/. Prints per harness the runs, the
# coverage, the corpus reached and the finds.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

usage() {
  cat <<'EOF'
usage: tools/fuzz_campaign.sh [-m MINUTES] [-j JOBS] [-d SCRATCH] [-r RSS_MB] [HARNESS...]
  -m MINUTES  time per harness (default 15)
  -j JOBS     harnesses run at once (default 4)
  -d SCRATCH  working directory for corpora, logs and finds (default: a new one under /tmp)
  -r RSS_MB   memory limit of each harness (default 2048)
  HARNESS     names from tests/fuzz/CMakeLists.txt (default: all)
EOF
}

minutes=15 jobs=4 scratch="" rss_mb=2048
while getopts "m:j:d:r:h" opt; do
  case $opt in
    m) minutes=$OPTARG ;;
    j) jobs=$OPTARG ;;
    d) scratch=$OPTARG ;;
    r) rss_mb=$OPTARG ;;
    *) usage; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
harnesses=("$@")
if [ ${#harnesses[@]} -eq 0 ]; then
  # The list as CMake has it, so that the two never disagree.
  read -r -a harnesses <<<"$(sed -n '/^set(VOKTA_FUZZ_HARNESSES/,/)/p' tests/fuzz/CMakeLists.txt \
    | sed 's/set(VOKTA_FUZZ_HARNESSES//; s/)//' | tr '\n' ' ')"
fi

# clang-14 cannot build the tree; Debian's clang-19 can, and ships libFuzzer in compiler-rt.
tools/install_deps.sh clang-19 libclang-rt-19-dev

mkdir -p build-fuzz
CC=clang-19 CXX=clang++-19 cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVOKTA_FUZZ=ON -DVOKTA_SANITIZE=address,undefined -DVOKTA_TESTS=OFF -DVOKTA_PYTHON=OFF \
  >build-fuzz/configure.log 2>&1 || { cat build-fuzz/configure.log; exit 1; }
cmake --build build-fuzz -j "$(( $(nproc) < 8 ? $(nproc) : 8 ))" \
  --target "${harnesses[@]/#/fuzz_}"

[ -n "$scratch" ] || scratch=$(mktemp -d /tmp/vokta-fuzz-campaign.XXXXXX)
mkdir -p "$scratch"/{corpus,finds,logs,tmp}
echo "== campaign in $scratch: ${#harnesses[@]} harnesses, $minutes min each, $jobs at a time"

run_one() {  # run_one HARNESS
  local h=$1
  mkdir -p "$scratch/corpus/$h" "$scratch/finds/$h"
  if [ -d "$root/tests/fuzz/corpus/$h" ]; then cp -n "$root/tests/fuzz/corpus/$h"/* "$scratch/corpus/$h"/ 2>/dev/null || true; fi
  # Each harness writes its scratch files under TMPDIR; a crash leaves them there.
  TMPDIR="$scratch/tmp" "$root/build-fuzz/tests/fuzz/fuzz_$h" \
    -max_total_time=$((minutes * 60)) -timeout=10 -rss_limit_mb="$rss_mb" -print_final_stats=1 \
    -artifact_prefix="$scratch/finds/$h/" "$scratch/corpus/$h" >"$scratch/logs/$h.log" 2>&1 || true
  echo "   done: $h"
}
export -f run_one
export root scratch minutes rss_mb
printf '%s\n' "${harnesses[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one {}'

echo "== results (runs, coverage as libFuzzer counts it, corpus reached, failing inputs, slow ones)"
printf '%-20s %12s %8s %8s %8s %6s %6s\n' harness runs cov ft corpus finds slow
for h in "${harnesses[@]}"; do
  log=$scratch/logs/$h.log
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  status=$(grep -E '^#[0-9]+' "$log" | tail -1)
  cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$status")
  ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$status")
  corpus=$(find "$scratch/corpus/$h" -type f | wc -l)
  # Crashes, leaks, timeouts and memory blow-ups fail; a slow unit is only reported.
  finds=$(find "$scratch/finds/$h" -type f ! -name 'slow-unit-*' | wc -l)
  slow=$(find "$scratch/finds/$h" -type f -name 'slow-unit-*' | wc -l)
  printf '%-20s %12s %8s %8s %8s %6s %6s\n' "$h" "${runs:-?}" "${cov:-?}" "${ft:-?}" "$corpus" "$finds" "$slow"
  if [ "$finds" -gt 0 ]; then
    mkdir -p "tests/fuzz/crashes/$h"
    find "$scratch/finds/$h" -type f ! -name 'slow-unit-*' -exec cp {} "tests/fuzz/crashes/$h"/ \;
  fi
done
echo "== logs in $scratch/logs, slow units in $scratch/finds; failing inputs copied to"
echo "   tests/fuzz/crashes/<harness>/ (minimize them with"
echo "   build-fuzz/tests/fuzz/fuzz_<harness> -minimize_crash=1 -runs=100000 FILE before committing)"
