#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need.
# Does nothing when all of them are present; runs apt-get update only when
# something must be installed.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config make
  zlib1g-dev libpugixml-dev libzip-dev libasound2-dev
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libqt6svg6
  fonts-liberation2 fontconfig
  libgtest-dev libgmock-dev libbenchmark-dev
  libxml2-utils
)
if [ "${VANTRA_DEPS_EXTRA:-}" != "" ]; then
  read -r -a extra <<<"$VANTRA_DEPS_EXTRA"
  packages+=("${extra[@]}")
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y --no-install-recommends "${missing[@]}"
