#!/usr/bin/env bash
# Builds the fuzz targets (tests/fuzz/) with clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer in a build of their own, writes the seed corpora with the
# system's own writers, and runs every target for SECONDS each (one after another, or
# AE_FUZZ_PARALLEL of them at once). A target that crashes fails the run; its input is
# kept under build/fuzz/artifacts/ and belongs in tests/fuzz/regressions/<target>/ once
# the fault is mended.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:?usage: run-fuzz.sh SECONDS}
build=${AE_FUZZ_BUILD_DIR:-build/fuzz}
jobs=${AE_JOBS:-$(nproc)}
parallel=${AE_FUZZ_PARALLEL:-1}
# Targets run side by side yield to the other work of the machine.
niceness=0
[ "$parallel" -gt 1 ] && niceness=10
source ./scripts/ccache-env.sh

start=$(date +%s)
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DAE_FUZZ=ON \
  -DAE_BUILD_TESTS=OFF "${launcher[@]}" >/dev/null
cmake --build "$build" -j "$jobs" --target fuzz
echo "fuzz build took $(( $(date +%s) - start )) s"

bin="$build/bin"
seeds="$build/seeds"
rm -rf "$seeds"
"$bin/fuzz-seeds" "$seeds"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:detect_odr_violation=2:intercept_tls_get_addr=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/lsan-suppressions.txt:print_suppressions=0}
targets=(driver_receive record_decode config_store data_load file_heads osc_reader osc_browse
         ase_mesh metafile_read metafile_play spectrum_file text_tables frame_files data_export kembra_profile
         location_config velocity_config atten_table sensor_import calibration_config filter_join)

run_target() {
  local t=$1
  local corpus="$build/corpus/$t"
  local log="$build/logs/$t.log"
  mkdir -p "$corpus" "$build/artifacts/$t" "$build/logs" "$seeds/$t"
  local kept=()
  [ -d "tests/fuzz/regressions/$t" ] && kept=("tests/fuzz/regressions/$t")
  # Picture regressions of a megabyte would otherwise make every mutated input that long;
  # longer kept inputs are cut to this length here and run whole by the regression tests.
  local options=()
  case $t in metafile_*) options=(-max_len=65536) ;; esac
  if nice -n "$niceness" "$bin/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 "${options[@]}" \
       -artifact_prefix="$build/artifacts/$t/" "$corpus" "$seeds/$t" "${kept[@]}" >"$log" 2>&1; then
    local execs cov
    execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
    echo "fuzz $t: ${seconds} s, ${execs:-?} executions, coverage ${cov:-?}"
  else
    echo "fuzz $t: FAILED, see $log and $build/artifacts/$t/" >&2
    tail -40 "$log" >&2
    return 1
  fi
}

status=0
pids=()
for t in "${targets[@]}"; do
  if [ "$parallel" -gt 1 ]; then
    run_target "$t" &
    pids+=($!)
    if [ "${#pids[@]}" -ge "$parallel" ]; then
      wait "${pids[0]}" || status=1
      pids=("${pids[@]:1}")
    fi
  else
    run_target "$t" || status=1
  fi
done
for p in "${pids[@]}"; do
  wait "$p" || status=1
done
exit $status
