#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the program need,
# when any is missing. Needs root (or sudo) the first time only.
set -euo pipefail

PACKAGES=(
  cmake g++ ninja-build pkg-config
  qt6-base-dev qt6-serialport-dev qt6-charts-dev libqt6opengl6-dev
  libgtest-dev libgmock-dev
  libzip-dev libpugixml-dev libxlsxwriter-dev zlib1g-dev libpng-dev libjpeg-dev
  # The tests read back printed PDFs (poppler) and saved workbooks (openpyxl).
  poppler-utils
  python3-openpyxl
  locales
  qt6-translations-l10n
  fonts-dejavu-core fonts-liberation2
  libxcb1-dev libxcb-damage0-dev
)
if [[ "${PARVANE_WANT_DISPLAY:-}" == 1 ]]; then
  PACKAGES+=(xvfb xauth)
fi
# bench/run --perf: the profiles of the start-up and the report opens.
if [[ "${PARVANE_WANT_PERF:-}" == 1 ]]; then
  PACKAGES+=(linux-perf)
fi
# The fuzz build (tests/fuzz/run): clang and its libFuzzer runtime.
if [[ "${PARVANE_WANT_FUZZ:-}" == 1 ]]; then
  PACKAGES+=(clang libclang-rt-14-dev)
fi

# One query for all of them: the check runs before every build.
installed="$(dpkg-query -W -f='${Package} ${Status}\n' "${PACKAGES[@]}" 2>/dev/null || true)"
missing=()
for p in "${PACKAGES[@]}"; do
  if ! grep -qx "$p install ok installed" <<<"$installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "Installing missing packages: ${missing[*]}"
  SUDO=""
  if [[ $(id -u) -ne 0 ]]; then SUDO=sudo; fi
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
