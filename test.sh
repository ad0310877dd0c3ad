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

# Widget tests draw into off-screen images (test discovery runs them at build time too);
# OpenGL tests need the X server below.
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

start=$(date +%s)
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DAE_SANITIZE=ON "${launcher[@]}"
cmake --build "$build" -j "$jobs"
echo "test build took $(( $(date +%s) - start )) s"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

run_ctest=(ctest --test-dir "$build" --output-on-failure --no-tests=error -j "$jobs" "$@")
if [ -z "${DISPLAY:-}" ]; then
  xvfb-run -a -s "-screen 0 1280x1024x24" "${run_ctest[@]}"
else
  "${run_ctest[@]}"
fi
