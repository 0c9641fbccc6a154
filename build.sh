#!/usr/bin/env bash
# Dravelo Player: set up a Debian 12 machine, build, and run or test.
#   ./build.sh run [FILE...]  install what is missing, build, start the player
#                     with the files given, or with a demo trip made once
#                     into the build folder
#   ./build.sh test   install what is missing, build, run the whole test suite
#   ./build.sh package  install what is missing, build, make the Debian package
#                     dravelo-player_<version>_<arch>.deb here and check it
#                     with lintian
# Both are idempotent: a second run installs nothing and rebuilds only changes.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build="${DRAVELO_BUILD_DIR:-$here/build}"

packages=(
  # build and run
  cmake g++ ninja-build pkg-config qtbase5-dev qttools5-dev qttools5-dev-tools
  qtwebengine5-dev libqt5webchannel5-dev libqt5svg5-dev libqt5svg5 libmpv-dev libbenchmark-dev libx11-dev
  libavformat-dev libavcodec-dev libavutil-dev libswscale-dev libssl-dev
  # hiding bystanders in the video to send: following (the contributed
  # tracking module), detectors and their cascades
  libopencv-dev libopencv-contrib-dev opencv-data
  # the library over the archive: Qt SQL's SQLite driver; for an office,
  # its PostgreSQL driver and libpq (connection strings, service files)
  libqt5sql5-sqlite libqt5sql5-psql libpq-dev
  # tests of the office library: a throwaway PostgreSQL server, with PostGIS
  postgresql-15 postgresql-15-postgis-3
  # tests and artwork
  xvfb xauth ffmpeg libgl1-mesa-dri fonts-noto-cjk fonts-dejavu-core librsvg2-bin locales
  # tests of cards coming in: a private bus for a disk service, a card image
  dbus-daemon dosfstools
  # the layer check
  python3
  # photographs the redaction's tests and measurements are made of
  opencv-doc
  # peers the tests and benchmarks compare against
  gpsbabel libimage-exiftool-perl mpv strace
  # reads back the values drawn on the video to send
  tesseract-ocr
  # the offline map's tests: map files made from an OpenStreetMap extract
  osmium-tool tilemaker
  # fuzzing
  clang-14 libclang-rt-14-dev
  # the Debian package: dependencies, checks
  dpkg-dev lintian appstream
)
# Track lines must not change on desktops with a decimal comma; the tests
# prove it under these locales.
locales_needed=(de_DE.UTF-8 ru_RU.UTF-8)

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

install_packages() {
  local missing=()
  for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$p")
    fi
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    as_root apt-get update -qq
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
}

install_locales() {
  local changed=0
  for l in "${locales_needed[@]}"; do
    local short=${l%.UTF-8}
    if ! locale -a 2>/dev/null | grep -qi "^${short}\.utf-\?8$"; then
      if ! grep -q "^${l} UTF-8" /etc/locale.gen 2>/dev/null; then
        echo "${l} UTF-8" | as_root tee -a /etc/locale.gen >/dev/null
      fi
      changed=1
    fi
  done
  if [ $changed -eq 1 ]; then as_root locale-gen >/dev/null; fi
}

install_node_modules() {
  [ -f "$here/package.json" ] || return 0
  # Node.js may come from elsewhere with its own npm; Debian's only if absent.
  if ! command -v npm >/dev/null 2>&1; then
    as_root apt-get update -qq
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends nodejs npm
  fi
  # A checkout from before a library was added to package.json lacks it.
  if ! (cd "$here" && node -e '
        const fs = require("fs");
        const missing = Object.keys(require("./package.json").dependencies || {})
          .filter((name) => !fs.existsSync("node_modules/" + name + "/package.json"));
        process.exit(missing.length ? 1 : 0);'); then
    (cd "$here" && npm install --no-audit --no-fund --no-package-lock --silent)
  fi
}

configure_and_build() {
  if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
  fi
  cmake --build "$build"
}

setup() {
  install_packages
  install_locales
  install_node_modules
  configure_and_build
}

case "${1:-}" in
  run)
    setup
    shift
    if [ $# -eq 0 ]; then
      # A drive of five recordings of three channels with a GPS track, so
      # that the player shows what it does at once.
      "$build/dravelo-demo-trip" "$build/demo-drive" >/dev/null
      set -- "$build"/demo-drive/*.MP4
    fi
    exec "$build/dravelo-player" "$@"
    ;;
  test)
    setup
    cd "$build"
    exec xvfb-run -a -s "-screen 0 1920x1080x24" ctest --output-on-failure
    ;;
  package)
    setup
    rm -rf "$build/package"
    (cd "$build" && cpack -G DEB -B "$build/package")
    deb=$(cd "$build/package" && ls dravelo-player_*.deb)
    cp "$build/package/$deb" "$here/$deb"
    echo "lintian $deb:"
    lintian --info "$here/$deb"
    appstreamcli validate --no-net "$build"/packaging/*.metainfo.xml
    echo "Built $here/$deb: install it with  apt-get install ./$deb"
    ;;
  *)
    echo "usage: $0 run|test|package" >&2
    exit 2
    ;;
esac
