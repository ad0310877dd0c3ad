#!/usr/bin/env bash
# The main job: a measurement against the built-in module emulator.
#
# With a display (DISPLAY set) the operator's program `sorvik` is shown: the emulator is
# started on a loopback address of this run's own, a configuration naming it is written, and
# sorvik runs with it and a save folder; the emulator is stopped when the program ends.
#
# Without a display, or with --headless, the measurement runs without a window: the
# acquisition harness measures against the emulator for a few seconds and prints what was
# received and written. Ends by itself; the emulator is stopped on any exit.
#
# AE_RUN_BIN names a folder of binaries already built (module-emulator, acquisition-harness,
# sorvik): then nothing is installed or built. AE_RUN_OUT names the folder of the files.
set -euo pipefail
cd "$(dirname "$0")"

mode=display
[ -z "${DISPLAY:-}" ] && mode=headless
for arg in "$@"; do
  case "$arg" in
    --headless) mode=headless ;;
    *) echo "usage: run.sh [--headless]" >&2; exit 2 ;;
  esac
done

build=build/release
seconds=${AE_RUN_SECONDS:-10}
out="${AE_RUN_OUT:-$build/measurement}"
bin="${AE_RUN_BIN:-}"
if [ -z "$bin" ]; then
  ./scripts/install-deps.sh
  source ./scripts/ccache-env.sh
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DAE_BUILD_TESTS=OFF "${launcher[@]}" >/dev/null
  targets=(module-emulator acquisition-harness)
  [ "$mode" = display ] && targets+=(sorvik)
  cmake --build "$build" -j "$(nproc)" --target "${targets[@]}"
  bin="$build/bin"
fi
bin=$(cd "$bin" && pwd)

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

# The address the emulator listens on. Headless: 127.0.0.1 on a free port, told to the
# harness. Shown: a loopback address of this run's own on the modules' standard port, which
# is what the program's driver dials, so that no other listener on this machine is met.
address=127.0.0.1
port_arg=0
if [ "$mode" = display ]; then
  address="127.$(( ($$ / 250) % 250 + 1 )).$(( $$ % 250 + 1 )).1"
  port_arg=3820
fi

# Four modules on one board, 200 hits per second each, averaged records every second, sent
# only while the measurement runs (so that every hit sent is stored and written); an
# oscillogram after every 200th hit of a module on each input whose capture the harness
# started (about one a second); headless on any free port (the emulator prints the one it
# took).
"$bin/module-emulator" --address "$address" --port "$port_arg" --boards --keepalive-ms 0 \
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
echo "module emulator on $address:$port (4 channels, 200 hits/s each)"

mkdir -p "$out"
status=0
if [ "$mode" = display ]; then
  # The harness makes the configuration: the emulator's address, the channels of its modules
  # and a page of graph windows; sorvik measures with it and saves into the save folder.
  out=$(cd "$out" && pwd)
  mkdir -p "$out/data"
  "$bin/acquisition-harness" --address "$address" --port "$port" --out "$out" --config-only
  (cd "$out" && "$bin/sorvik" "$out/harness.cfg" "/s$out/data") || status=$?
  kill "$emulator_pid" 2>/dev/null || true
  wait "$emulator_pid" 2>/dev/null || true
  emulator_pid=""
  exit "$status"
fi
"$bin/acquisition-harness" --address 127.0.0.1 --port "$port" --seconds "$seconds" --out "$out" \
  --waveforms 1000 || status=$?

kill "$emulator_pid" 2>/dev/null || true
wait "$emulator_pid" 2>/dev/null || true
emulator_pid=""
grep -v '^Pelkor:' "$emulator_log" | grep -v 'listening on' || true
exit "$status"
