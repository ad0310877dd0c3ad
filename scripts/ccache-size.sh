#!/usr/bin/env bash
# Makes the compiler cache large enough to hold the sanitizer, ThreadSanitizer and fuzzing
# builds together (about 3 GB of compressed objects), so that a second run on the same
# machine finds all three. A larger limit someone set is kept.
set -euo pipefail
want_gib=${AE_CCACHE_GIB:-12}
limit=$(ccache --get-config max_size 2>/dev/null || echo 0)
# ccache prints the limit as e.g. "5.0G", "5G", "500M" or a byte count.
case $limit in
  *T) gib=$(awk -v v="${limit%T}" 'BEGIN { print v * 1024 }') ;;
  *G) gib=${limit%G} ;;
  *M) gib=$(awk -v v="${limit%M}" 'BEGIN { print v / 1024 }') ;;
  *) gib=$(awk -v v="$limit" 'BEGIN { print v / 1073741824 }') ;;
esac
if awk -v have="$gib" -v want="$want_gib" 'BEGIN { exit !(have != 0 && have < want) }'; then
  ccache --max-size "${want_gib}G" >/dev/null
  echo "compiler cache limit raised to ${want_gib} GiB"
fi
