#!/usr/bin/env bash
# Installs what is missing, builds, and runs the kitchen display.
set -euo pipefail
cd "$(dirname "$0")"
tools/deps.sh run
tools/build.sh
exec build/plovara "$@"
