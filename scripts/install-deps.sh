#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the benchmarks need.
# Each package is checked first; apt runs only when something is missing.
set -euo pipefail

packages=(
  cmake make g++ pkg-config
  g++-multilib
  libxml2-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libpng-dev libjpeg-dev zlib1g-dev
  libagg-dev
  libfreetype-dev libfontconfig-dev fonts-liberation fonts-dejavu-core
  locales
  clang libclang-rt-14-dev
  tango-icon-theme librsvg2-bin libxml2-utils time bc
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
$sudo apt-get update
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y "${missing[@]}"
