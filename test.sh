#!/usr/bin/env bash
# Installs what is missing, builds the test configuration (Debug with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs every test. Extra arguments go to ctest (-R NAME …).
# ./test.sh --fuzz SECONDS builds and runs the fuzz targets instead.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh

# --fuzz SECONDS: the fuzz targets instead, each run for that long (scripts/run-fuzz.sh).
if [ "${1:-}" = "--fuzz" ]; then
  exec ./scripts/run-fuzz.sh "${2:?usage: ./test.sh --fuzz SECONDS}"
fi

build=${AE_TEST_BUILD_DIR:-build/test}
jobs=${AE_JOBS:-$(nproc)}
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)

# Widget tests pick the X server below (xcb) when a display is set and draw off-screen
# otherwise (test discovery at build time).

start=$(date +%s)
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DAE_SANITIZE=ON "${launcher[@]}"
cmake --build "$build" -j "$jobs"
echo "test build took $(( $(date +%s) - start )) s"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
# Window tests on the X server leave small leaks in system libraries at exit.
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/lsan-suppressions.txt:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

run_ctest=(ctest --test-dir "$build" --output-on-failure --no-tests=error -j "$jobs" "$@")
if [ -z "${DISPLAY:-}" ]; then
  # -noreset: an X server resets whenever its last client leaves, and a test that connects
  # during the reset is refused; with one test after another that moment comes often.
  xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "${run_ctest[@]}"
else
  "${run_ctest[@]}"
fi
