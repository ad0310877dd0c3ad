#!/usr/bin/env bash
# The main job: a measurement against the built-in module emulator.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
echo "run.sh: the acquisition harness is not built yet; see README.md (Status)." >&2
exit 1
