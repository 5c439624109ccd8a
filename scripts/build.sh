#!/usr/bin/env bash
# build.sh <build-dir> [extra cmake args...]: configures when needed, builds.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$1"; shift
jobs="${PARVANE_JOBS:-$(nproc)}"
# True when every -DNAME=VALUE (or -DNAME:TYPE=VALUE) argument is already the
# cached value: configuring again would change nothing (and take seconds).
cached() {
  local arg name value
  for arg in "$@"; do
    [[ "$arg" =~ ^-D([A-Za-z0-9_]+)(:[A-Z]+)?=(.*)$ ]] || return 1
    name="${BASH_REMATCH[1]}"
    value="${BASH_REMATCH[3]}"
    [[ "$(sed -n "s/^$name:[A-Z]*=//p" "$build/CMakeCache.txt")" == "$value" ]] || return 1
  done
}
if [[ ! -f "$build/CMakeCache.txt" ]]; then
  cmake -S "$here" -B "$build" -G Ninja "$@"
elif [[ $# -gt 0 ]] && ! cached "$@"; then
  cmake "$build" "$@" >/dev/null
fi
cmake --build "$build" -j "$jobs"
