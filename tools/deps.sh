#!/usr/bin/env bash
# Installs what building and testing Plovara needs on Debian, when it is missing.
#   tools/deps.sh        what the build and the tests need
#   tools/deps.sh run    what the build and the running display need (MP3 playback, the mail program)
set -euo pipefail
PKGS=(cmake ninja-build g++ qt6-base-dev qt6-multimedia-dev qt6-svg-dev libgtest-dev libgmock-dev
      libbenchmark-dev fonts-dejavu-core python3)
if [ "${1:-}" = "run" ]; then
  PKGS+=(gstreamer1.0-plugins-good xdg-utils)
else
  # The test of the program on a real screen: an X server of its own, a small
  # window manager, and the clients that press keys, resize and take screenshots.
  PKGS+=(xvfb openbox xdotool x11-apps x11-utils)
fi
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -eq 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends "${missing[@]}"
else
  echo "Plovara needs these packages. Install them with:" >&2
  echo "  sudo apt-get install ${missing[*]}" >&2
  exit 1
fi
