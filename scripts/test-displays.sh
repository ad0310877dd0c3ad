# Sourced by test.sh: a pool of X servers for a test run without a display of its own.
#
# Window tests on one shared X server meet each other: a window that one test activates takes
# the keyboard from the window of a test running beside it, and a window state or geometry that
# one test waits for comes late while the server serves all the others. Each test program that
# shows windows therefore asks CTest for one display (RESOURCE_GROUPS "display:1", see
# cmake/TestSuitesAdd.cmake) and gets a server no other test uses while it runs; CTest names it
# in CTEST_RESOURCE_GROUP_0_DISPLAY, which the widget tests' main turns into DISPLAY.
#
# start_test_displays COUNT RESOURCE_FILE starts COUNT servers, writes the file of resources
# that names them for CTest into RESOURCE_FILE and exports DISPLAY as the first of them for any
# program that is not given one. stop_test_displays ends them.

test_display_pids=()

stop_test_displays()
{
  local pid
  for pid in "${test_display_pids[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  for pid in "${test_display_pids[@]}"; do
    wait "$pid" 2>/dev/null || true
  done
  test_display_pids=()
}

start_test_displays()
{
  local count=$1 resources=$2
  local folder
  folder=$(mktemp -d)
  local i
  # -displayfd: the server picks a free display number itself and writes it once it accepts
  # clients. -noreset: a server resets whenever its last client leaves, and a test program
  # that connects during the reset is refused.
  for (( i = 0; i < count; ++i )); do
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -noreset -nolisten tcp 3>"$folder/$i" 2>"$folder/$i.log" &
    test_display_pids+=("$!")
  done
  local numbers=() deadline=$(( $(date +%s) + 60 ))
  for (( i = 0; i < count; ++i )); do
    until [ -s "$folder/$i" ] && grep -q '^[0-9][0-9]*$' "$folder/$i"; do
      if [ "$(date +%s)" -gt "$deadline" ] || ! kill -0 "${test_display_pids[$i]}" 2>/dev/null; then
        echo "An X server for the tests did not start:" >&2
        cat "$folder/$i.log" >&2
        stop_test_displays
        rm -rf "$folder"
        return 1
      fi
      sleep 0.05
    done
    numbers+=("$(cat "$folder/$i")")
  done
  rm -rf "$folder"

  local entries=() number
  for number in "${numbers[@]}"; do
    entries+=("{\"id\": \"$number\", \"slots\": 1}")
  done
  local joined
  joined=$(IFS=,; echo "${entries[*]}")
  printf '{"version": {"major": 1, "minor": 0}, "local": [{"display": [%s]}]}\n' "$joined" >"$resources"
  export DISPLAY=":${numbers[0]}"
}
