#!/usr/bin/env bash
# The main job: a measurement against the built-in module emulator. Builds the release
# configuration, starts the emulator on loopback with four channels of synthetic hits, runs
# the acquisition harness against it for a few seconds and prints what was received and
# written. Ends by itself; the emulator is stopped on any exit.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh

build=build/release
seconds=${AE_RUN_SECONDS:-10}
out="$build/measurement"
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DAE_BUILD_TESTS=OFF "${launcher[@]}" >/dev/null
cmake --build "$build" -j "$(nproc)" --target module-emulator acquisition-harness

emulator_pid=""
emulator_log=$(mktemp)
cleanup() {
  if [ -n "$emulator_pid" ] && kill -0 "$emulator_pid" 2>/dev/null; then
    kill "$emulator_pid" 2>/dev/null || true
    wait "$emulator_pid" 2>/dev/null || true
  fi
  rm -f "$emulator_log"
}
trap cleanup EXIT

# Four modules on one board, 200 hits per second each, averaged records every second, sent
# only while the measurement runs (so that every hit sent is stored and written); an
# oscillogram after every 200th hit of a module on each input whose capture the harness
# started (about one a second); any free port (the emulator prints the one it took).
"$build/bin/module-emulator" --address 127.0.0.1 --port 0 --boards --keepalive-ms 0 \
  --channels 4 --modules 4 --rate 200 --average-ms 1000 --hold-until-start \
  --waveform-every 200 --quiet >"$emulator_log" 2>&1 &
emulator_pid=$!

port=""
for _ in $(seq 100); do
  port=$(sed -n 's/^module-emulator listening on [0-9.]*:\([0-9]*\)$/\1/p' "$emulator_log")
  [ -n "$port" ] && break
  kill -0 "$emulator_pid" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$port" ]; then
  echo "run.sh: the module emulator did not start:" >&2
  cat "$emulator_log" >&2
  exit 1
fi
echo "module emulator on 127.0.0.1:$port (4 channels, 200 hits/s each)"

mkdir -p "$out"
status=0
"$build/bin/acquisition-harness" --address 127.0.0.1 --port "$port" --seconds "$seconds" --out "$out" \
  --waveforms 1000 || status=$?

kill "$emulator_pid" 2>/dev/null || true
wait "$emulator_pid" 2>/dev/null || true
emulator_pid=""
grep -v '^Pelkor:' "$emulator_log" | grep -v 'listening on' || true
exit "$status"
