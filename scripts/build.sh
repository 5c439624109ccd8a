#!/usr/bin/env bash
# build.sh <build-dir> [extra cmake args...]: configures when needed, builds.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$1"; shift
jobs="${PARVANE_JOBS:-$(nproc)}"
if [[ ! -f "$build/CMakeCache.txt" ]]; then
  cmake -S "$here" -B "$build" -G Ninja "$@"
fi
# Qt's moc step does not always notice a header that appeared since the last
# build (after a pull or merge): when the set of source files changed, let it
# scan every folder again.
sources_stamp="$build/.parvane-sources"
current="$(cd "$here" && { find src app tests tools bench \( -name "*.h" -o -name "*.cpp" \) 2>/dev/null || true; } | sort | md5sum)"
if [[ ! -f "$sources_stamp" || "$(cat "$sources_stamp")" != "$current" ]]; then
  find "$build" -type d -name '*_autogen' -prune -exec rm -rf {} +
fi
cmake --build "$build" -j "$jobs"
echo "$current" > "$sources_stamp"
