#!/usr/bin/env bash
# The soak test of an unattended measurement, run by ./test.sh on its sanitizer build
# (AE_SOAK_BIN names the folder of the built programs):
#   --soak SECONDS [--seed S] [soak-operator options]   the long pass: fresh seeds from S on
#                                                       (default: from the clock) for that long
#   --soak-ci                                           the short pass of CI: the seeds of
#                                                       seeds-ci.txt, two runs side by side
# Without a display it starts an X server of its own. A failed run prints its seed and events,
# and its folder is kept; the status is then 1.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bin=${AE_SOAK_BIN:?AE_SOAK_BIN names the folder of the built programs}
mode=${1:?usage: run-soak.sh --soak SECONDS [--seed S] | --soak-ci}
shift

if [ -z "${DISPLAY:-}" ]; then
  source "$here/../../scripts/test-displays.sh"
  resources=$(mktemp)
  trap 'stop_test_displays; rm -f "$resources"' EXIT
  start_test_displays 1 "$resources"
fi

# The seeds of a list file: the first word of each line that is not a comment.
seeds_of() { grep -v '^[[:space:]]*#' "$1" | awk 'NF { print $1 }' | paste -sd, -; }

start=$(date +%s)
status=0
case "$mode" in
  --soak)
    seconds=${1:?usage: ./test.sh --soak SECONDS [--seed S]}
    shift
    "$bin/soak-operator" --seconds "$seconds" "$@" || status=$?
    ;;
  --soak-ci)
    # Seeds whose runs meet a fault being mended elsewhere wait in their own list until the
    # mend lands; CI does not play them yet, and says which they are.
    echo "soak: seeds awaiting mends, not played here: $(seeds_of "$here/seeds-awaiting-mends.txt")"
    "$bin/soak-operator" --seeds "$(seeds_of "$here/seeds-ci.txt")" --jobs "${AE_SOAK_JOBS:-2}" "$@" || status=$?
    ;;
  *)
    echo "usage: run-soak.sh --soak SECONDS [--seed S] | --soak-ci" >&2
    exit 2
    ;;
esac
echo "soak took $(( $(date +%s) - start )) s"
exit "$status"
