#!/usr/bin/env bash
# Installs the Debian packages Nelvotron needs to build, test and run.
# Safe to run again: only missing packages are fetched.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  qtbase5-dev qttools5-dev qttools5-dev-tools qtmultimedia5-dev
  libqt5multimedia5-plugins gstreamer1.0-plugins-good
  libmpg123-dev mpg123 libsndfile1-dev
  libquazip1-qt5-dev libjsoncpp-dev libcurl4-openssl-dev libcjson-dev libssl-dev
  libpugixml-dev libcpp-httplib-dev zlib1g-dev curl
  qttranslations5-l10n qt5-image-formats-plugins
  lame sox xvfb xauth x11-utils fonts-wqy-microhei
  clang libclang-rt-14-dev lld
  # Names glibc's own functions in the thread checker's reports (tests/tsan.supp).
  libc6-dbg
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all packages present"
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
