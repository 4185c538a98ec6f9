#!/usr/bin/env bash
# The staging install that the install and real-window tests look at, made as a packager makes
# one: `cmake --install BUILD --prefix /usr/local` with DESTDIR pointing at STAGE.
#
#     stage-install.sh CMAKE BUILD STAGE
set -euo pipefail
cmake=$1
build=$2
stage=$3
rm -rf "$stage"
DESTDIR="$stage" "$cmake" --install "$build" --prefix /usr/local
