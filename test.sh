#!/usr/bin/env bash
# Installs what is missing, builds the test configuration (optimised, -O2 with debug lines,
# with AddressSanitizer and UndefinedBehaviorSanitizer, compiled by clang) and runs every test. Optimised, so that
# faults only the optimiser brings out (an uninitialised value, undefined behaviour it relies
# on) fail here as they would in the program users run, and the sanitizers say where. Extra arguments go to ctest (-R NAME …).
# With --tsan first it builds the threaded tests (label "tsan": driver, data manager, kernel
# wiring, hardware start-up, worker pool, location) with ThreadSanitizer in build/tsan and runs only those.
# With --release first it builds everything optimised as the program users run is built
# (Release, as ./run.sh builds it, with the tests) in build/test-release and runs every test
# there: faults that only the optimiser brings out (an uninitialised value, undefined
# behaviour) show there.
# ./test.sh --fuzz SECONDS builds and runs the fuzz targets instead.
# ./test.sh --soak SECONDS [--seed S] plays the soak test of an unattended measurement (fresh
# seeds from S on, for that long) on the sanitizer build instead of the tests; ./test.sh
# --soak-ci plays its fixed seeds, as CI does (tests/soak/run-soak.sh).
set -euo pipefail
cd "$(dirname "$0")"

tsan=0
release=0
soak=()
if [ "${1:-}" = "--soak" ] || [ "${1:-}" = "--soak-ci" ]; then
  soak=("$@")
  set --
elif [ "${1:-}" = "--tsan" ]; then
  tsan=1
  shift
elif [ "${1:-}" = "--release" ]; then
  release=1
  shift
fi

./scripts/install-deps.sh

source ./scripts/ccache-env.sh

# --fuzz SECONDS: the fuzz targets instead, each run for that long (scripts/run-fuzz.sh).
if [ "${1:-}" = "--fuzz" ]; then
  exec ./scripts/run-fuzz.sh "${2:?usage: ./test.sh --fuzz SECONDS}"
fi

if [ "$tsan" = 1 ]; then
  build=${AE_TEST_BUILD_DIR:-build/tsan}
elif [ "$release" = 1 ]; then
  build=${AE_TEST_BUILD_DIR:-build/test-release}
else
  build=${AE_TEST_BUILD_DIR:-build/test}
fi
jobs=${AE_JOBS:-$(nproc)}

# The sanitizer build compiles the benchmarks as well (never runs them): a benchmark that no
# longer builds is caught with the change that broke it.
# Widget tests pick the X server below (xcb) when a display is set and draw off-screen
# otherwise (test discovery at build time).

# The address and undefined-behaviour sanitizer build compiles with clang: on this tree's
# sources it takes two thirds of GCC's time under those sanitizers, which decides whether CI
# fits a two-core machine. The release build (as ./run.sh builds the programs) stays with the
# system's compiler, and so does the ThreadSanitizer build: built by clang 14, its test
# programs crashed at start here (a segmentation fault while listing their tests).
sanitizer_compilers=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)

start=$(date +%s)
if [ "$tsan" = 1 ]; then
  tsan_targets=(driver_tests lumbra_data_tests lumbra_datawiring_tests lumbra_startup_tests platform_tests location_tests)
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DAE_TSAN=ON "${launcher[@]}"
  cmake --build "$build" -j "$jobs" --target "${tsan_targets[@]}"
  set -- -L tsan "$@"
elif [ "$release" = 1 ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DAE_BUILD_TESTS=ON "${launcher[@]}"
  cmake --build "$build" -j "$jobs"
else
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DAE_SANITIZE=ON -DAE_BUILD_BENCH=ON "${sanitizer_compilers[@]}" "${launcher[@]}"
  if [ "${#soak[@]}" -gt 0 ]; then
    cmake --build "$build" -j "$jobs" --target soak-operator
  else
    cmake --build "$build" -j "$jobs"
  fi
fi
echo "test build took $(( $(date +%s) - start )) s"
tests_start=$(date +%s)
trap 'echo "tests took $(( $(date +%s) - tests_start )) s"' EXIT

# The standard library's atomic shared pointer reports a race inside its own lock (see the file).
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/tests/tsan-suppressions.txt}

# intercept_tls_get_addr=0: this compiler's sanitizer runtime can take a thread-local block
# that the C library allocated at a chance address for an old-style block with a header, and
# its leak check at exit then reads through a wild pointer and dies after the test passed.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0}
# Window tests on the X server leave small leaks in system libraries at exit.
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/lsan-suppressions.txt:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

if [ "${#soak[@]}" -gt 0 ]; then
  AE_SOAK_BIN="$build/bin" exec ./tests/soak/run-soak.sh "${soak[@]}"
fi

run_ctest=(ctest --test-dir "$build" --output-on-failure --no-tests=error -j "$jobs" "$@")
if [ -z "${DISPLAY:-}" ]; then
  # One X server per test running at a time, each test program that shows windows on a server
  # of its own (scripts/test-displays.sh).
  source ./scripts/test-displays.sh
  display_resources=$(mktemp)
  trap 'stop_test_displays; rm -f "$display_resources"; echo "tests took $(( $(date +%s) - tests_start )) s"' EXIT
  start_test_displays "$jobs" "$display_resources"
  "${run_ctest[@]}" --resource-spec-file "$display_resources"
else
  "${run_ctest[@]}"
fi
