#!/usr/bin/env bash
# The test command: installs dependencies, builds, and runs every test
# (editor tests need a display, so the whole run goes through Xvfb).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
export BUILD_DIR="${BUILD_DIR:-$root/build}"

"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"

cd "$BUILD_DIR"
xvfb-run -a -s "-screen 0 1920x1080x24" ctest --output-on-failure -j"${JOBS:-2}" "$@"
"$root/scripts/sanitizers.sh"
