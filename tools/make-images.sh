#!/usr/bin/env bash
# Regenerates images/ (icons, start-up logo, built-in logo and background)
# with tools/make-images.cpp. Needs g++, pkg-config, qt6-base-dev and the
# DejaVu fonts. Not run by the build or the tests.
set -euo pipefail
cd "$(dirname "$0")/.."
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# shellcheck disable=SC2046
g++ -std=c++20 -O1 -fPIC -o "$tmp/make-images" tools/make-images.cpp $(pkg-config --cflags --libs Qt6Gui)
"$tmp/make-images" images
ls images | wc -l
