#!/usr/bin/env bash
# Installs the Debian packages the build needs, when any is missing.
# Sourced by scripts/run and scripts/test.
kv7_install_packages() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
}

# ninja-build and lld only make the build faster; the build works without them.
KV7_BUILD_PACKAGES=(build-essential cmake ninja-build lld pkg-config qt6-base-dev qt6-serialport-dev
  libzip-dev libssl-dev libcurl4-openssl-dev libbenchmark-dev libgl-dev fonts-dejavu-core)

# Ninja keeps every core busy where Make waits for each target's libraries. A
# build folder made earlier keeps its own generator.
export CMAKE_GENERATOR="${CMAKE_GENERATOR:-Ninja}"
