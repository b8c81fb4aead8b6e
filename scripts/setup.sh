#!/usr/bin/env bash
# Installs every Debian package ironkeep needs to build, test and play. Safe to run again.
set -euo pipefail

packages=(
  g++ clang-14 clang libclang-rt-14-dev clang-tidy-14 clang-format-14 python3 cmake ninja-build pkg-config git
  libglm-dev nlohmann-json3-dev libcli11-dev libfmt-dev libpcg-cpp-dev libxxhash-dev
  libsqlite3-dev nettle-dev openssl libcurl4-openssl-dev lld
  librecast-dev libbullet-dev libtweeny-dev libtbb-dev
  libsdl2-dev libepoxy-dev libimgui-dev libstb-dev libtinygltf-dev imagemagick sox
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth libgl1-mesa-dri libegl-mesa0 fonts-dejavu-core
  python3-matplotlib
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: all packages present"
  exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
echo "setup: installing ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
