#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need,
# and the German locale the number-formatting tests run under. Does nothing
# when all of them are present; runs apt-get update only when something
# must be installed.
set -euo pipefail

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"

packages=(
  g++ cmake ninja-build pkg-config make
  zlib1g-dev libpugixml-dev libzip-dev libasound2-dev
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libqt6svg6 libx11-dev
  fonts-liberation2 fonts-dejavu-core fontconfig libcairo2-dev libfontconfig-dev libfreetype-dev libdeflate-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libxml2-utils abcmidi abcm2ps poppler-utils strace
  locales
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
if [ ${#missing[@]} -ne 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi

# The tests that write numbers under a locale with a decimal comma.
if ! locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8'; then
  echo "Generating the de_DE.UTF-8 locale"
  if ! grep -qx 'de_DE.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; then
    echo 'de_DE.UTF-8 UTF-8' | $sudo tee -a /etc/locale.gen >/dev/null
  fi
  $sudo locale-gen
fi
