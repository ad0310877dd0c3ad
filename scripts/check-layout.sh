#!/usr/bin/env bash
# Holds the tree's layout rules:
#  1. main/frame is the operator's program's shell and stands on top: nothing under main/
#     outside main/frame/ includes a header of main/frame/.
#  2. The waveform program's frame (the files directly in wave/shell/) stands on top of its
#     folders the same way: nothing in a folder under wave/shell/ includes them, except the
#     program's main() in wave/shell/main/.
#  3. A target built without Qt never links a Qt one, directly or through what it links.
#
# usage: scripts/check-layout.sh SOURCE_ROOT TARGETS_FILE
#   TARGETS_FILE has one line per target of the program sources, written at configure time
#   (tests/layout/CMakeLists.txt): name|qt or plain|its link libraries separated by ';'.
# Prints every breach and exits 1 when there is one; 2 on bad arguments.
set -uo pipefail

root=${1:?usage: check-layout.sh SOURCE_ROOT TARGETS_FILE}
targets=${2:?usage: check-layout.sh SOURCE_ROOT TARGETS_FILE}
if [ ! -d "$root/main" ] || [ ! -r "$targets" ]; then
  echo "check-layout: no main/ under $root or no targets file $targets" >&2
  exit 2
fi

status=0

upward=$(cd "$root" && grep -rnE --include='*.h' --include='*.cpp' \
           '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]main/frame/' main \
         | grep -v '^main/frame/')
if [ -n "$upward" ]; then
  echo "Headers of the shell main/frame/ included from below it:"
  echo "$upward" | sed 's/^/  /'
  status=1
fi

if [ -d "$root/wave/shell" ]; then
  roof=$(cd "$root" && grep -rnE --include='*.h' --include='*.cpp' \
           '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]wave/shell/[^/"]+\.h' wave/shell \
         | grep -E '^wave/shell/[^:]+/' | grep -v '^wave/shell/main/')
  if [ -n "$roof" ]; then
    echo "Headers of the waveform program's frame wave/shell/ included from its folders:"
    echo "$roof" | sed 's/^/  /'
    status=1
  fi
fi

# Transitive closure over the link lines, from every target built without Qt.
qt_links=$(awk -F'|' '
  { kind[$1] = $2; libs[$1] = $3 }
  function is_qt(t) { return t ~ /^Qt[0-9]*::/ || kind[t] == "qt" }
  function reach(from, t,   n, parts, i) {
    if (t in seen) return
    seen[t] = 1
    if (is_qt(t)) { found = found " " t; return }
    if (!(t in libs)) return
    n = split(libs[t], parts, ";")
    for (i = 1; i <= n; i++) if (parts[i] != "") reach(from, parts[i])
  }
  END {
    for (t in kind) {
      if (kind[t] != "plain") continue
      delete seen; found = ""
      seen[t] = 1
      n = split(libs[t], parts, ";")
      for (i = 1; i <= n; i++) if (parts[i] != "") reach(t, parts[i])
      if (found != "") print t " links" found
    }
  }' "$targets" | sort)
if [ -n "$qt_links" ]; then
  echo "Targets built without Qt that link Qt targets:"
  echo "$qt_links" | sed 's/^/  /'
  status=1
fi

exit $status
