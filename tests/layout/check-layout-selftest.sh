#!/usr/bin/env bash
# The layout checker on a small tree of its own: it passes the clean tree and fails, naming
# the breach, on a planted upward include and on a planted link from a Qt-free target to a
# Qt one (directly and through a Qt-free target between them), and on a folder of the waveform
# program's shell that includes the frame above it.
# usage: check-layout-selftest.sh PATH/TO/check-layout.sh
set -uo pipefail
checker=${1:?usage: check-layout-selftest.sh CHECKER}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# expect STATUS PATTERN ROOT TARGETS: the checker exits with STATUS and prints PATTERN.
expect() {
  local want=$1 pattern=$2 out got
  out=$(bash "$checker" "$3" "$4" 2>&1); got=$?
  [ "$got" = "$want" ] || fail "exit $got, expected $want on $3 / $4: $out"
  if [ -n "$pattern" ] && ! grep -qF -- "$pattern" <<<"$out"; then
    fail "output lacks '$pattern': $out"
  fi
}

clean=$work/clean
mkdir -p "$clean/main/frame/app" "$clean/main/location" "$clean/main/datafiles"
echo '#include "main/datafiles/Head.h"' > "$clean/main/frame/app/Frame.cpp"
echo '#include "main/frame/app/Frame.h"' >> "$clean/main/frame/app/Frame.cpp"
echo '#include "main/datafiles/Head.h"' > "$clean/main/location/Solver.cpp"
echo '// not an include: main/frame/app/Frame.h' >> "$clean/main/location/Solver.cpp"
mkdir -p "$clean/wave/shell/table" "$clean/wave/shell/main"
echo '#include "wave/shell/base/Settings.h"' > "$clean/wave/shell/table/Table.cpp"
echo '#include "wave/shell/table/Table.h"' > "$clean/wave/shell/Frame.cpp"
echo '#include "wave/shell/App.h"' > "$clean/wave/shell/main/main.cpp"
cat > "$work/targets-clean.txt" <<'T'
datafiles|plain|common;platform
location|plain|datafiles;common
frame_app|qt|location;datafiles;Qt6::Widgets
sorvik|qt|frame_app
T
expect 0 "" "$clean" "$work/targets-clean.txt"

planted=$work/planted
cp -r "$clean" "$planted"
echo '#include "main/frame/app/Frame.h"' >> "$planted/main/location/Solver.cpp"
expect 1 'main/location/Solver.cpp:3:#include "main/frame/app/Frame.h"' "$planted" "$work/targets-clean.txt"

waveroof=$work/waveroof
cp -r "$clean" "$waveroof"
echo '#include "wave/shell/Frame.h"' >> "$waveroof/wave/shell/table/Table.cpp"
expect 1 'wave/shell/table/Table.cpp:2:#include "wave/shell/Frame.h"' "$waveroof" "$work/targets-clean.txt"

sed 's/^datafiles|plain|common;platform$/datafiles|plain|common;platform;Qt6::Core/' \
  "$work/targets-clean.txt" > "$work/targets-qt-lib.txt"
expect 1 "datafiles links Qt6::Core" "$clean" "$work/targets-qt-lib.txt"
expect 1 "location links Qt6::Core" "$clean" "$work/targets-qt-lib.txt"

sed 's/^location|plain|datafiles;common$/location|plain|datafiles;common;frame_app/' \
  "$work/targets-clean.txt" > "$work/targets-qt-target.txt"
expect 1 "location links frame_app" "$clean" "$work/targets-qt-target.txt"

expect 2 "" "$work/none" "$work/targets-clean.txt"

[ "$failures" = 0 ] && echo "layout checker: all cases as expected"
exit $((failures > 0))
