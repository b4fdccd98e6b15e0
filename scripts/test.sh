#!/usr/bin/env bash
# Sets up, builds and runs every test headless.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build
export QT_QPA_PLATFORM=offscreen ALSOFT_DRIVERS=null
# The Debian package of the build just made (cpack installs it, nothing is
# built again), and the game run from the package's own tree.
rm -f build/tesserama_*.deb
(cd build && cpack -G DEB >/dev/null)
deb=$(ls build/tesserama_*.deb)
echo "$deb: Depends: $(dpkg-deb -f "$deb" Depends)"
tree=$(mktemp -d)
dpkg-deb -x "$deb" "$tree"
bash packaging/check_install.sh "$tree/usr"
rm -rf "$tree"
ctest --test-dir build --output-on-failure -j2
