#!/usr/bin/env bash
# dravelo-track extract against exiftool -ee and against the floor, on one
# hour of records (3600) in 1.5 GiB sparse recordings (freeGPS and "gps "
# index layouts), and on one hour of records of each layout read after the
# player's own (exiftool -ee3 for ts-streams, whose GPS streams it reads only
# so). Prints, per layout and program: the median wall time of
# RUNS runs (default 5, warm page cache, whole process), the bytes read from
# the recording and the read calls on it (counted with strace), and the points
# found. The floor is the index plus one 112-byte record per point; for the
# first two layouts it is also timed as a whole process (bench/plain_read, on
# the C library alone), and the ratio of the two whole processes printed.
# With COLD=1 the recordings are written out whole (3 GiB of disk, no holes)
# and dropped from the page cache before every run, as on the first read from
# a camera's card; "storage bytes" is then what came from the disk.
#   bench/compare_exiftool.sh            (after ./build.sh test has built build/)
#   COLD=1 bench/compare_exiftool.sh
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="${DRAVELO_BUILD_DIR:-$here/build}"
runs="${RUNS:-5}"
for tool in strace exiftool; do
  command -v "$tool" >/dev/null || { echo "$tool is needed (./build.sh test installs it)" >&2; exit 2; }
done
cmake --build "$build" --target dravelo-track make_bench_recording plain_read >/dev/null

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$build/bench/make_bench_recording" freegps "$tmp/FREEGPS.MOV"
"$build/bench/make_bench_recording" gpsindex "$tmp/GPSINDEX.MP4"
cold="${COLD:-0}"
if [ "$cold" = 1 ]; then
  for f in "$tmp/FREEGPS.MOV" "$tmp/GPSINDEX.MP4"; do
    cp --sparse=never "$f" "$f.dense" && mv "$f.dense" "$f"
  done
  sync
fi

# Drops FILE from the page cache (COLD=1 only).
evict() {
  [ "$cold" = 1 ] && dd if="$1" iflag=nocache count=0 status=none
  return 0
}

# Bytes that process PID and its finished children have fetched from storage.
storage_bytes() {
  awk '/^read_bytes/ {print $2}' "/proc/$1/io"
}

# Median wall time in milliseconds of "$@" over $runs runs.
wall_ms() {
  local times=()
  for _ in $(seq "$runs"); do
    local start end
    evict "$video"
    # EPOCHREALTIME: no clock program started inside the measured interval.
    start=${EPOCHREALTIME/[.,]/}
    "$@" >/dev/null 2>&1 || true
    end=${EPOCHREALTIME/[.,]/}
    times+=($(( end - start )))
  done
  printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {printf "%.1f", a[int((NR+1)/2)]/1000}'
}

# "calls bytes": the read calls on FILE made by "$@" and the bytes they returned.
reads_of() {
  local file=$1; shift
  strace -f -y -e trace=read,pread64,readv,preadv,preadv2 -o "$tmp/trace" "$@" >/dev/null 2>&1 || true
  grep -F "<$file>" "$tmp/trace" | awk -F'= ' '{n++; if ($NF > 0) b += $NF} END {print n+0, b+0}'
}

printf '%-13s %-22s %10s %14s %11s %7s %14s\n' layout program "wall ms" "bytes read" "read calls" points \
  "storage bytes"
row() {
  printf '%-13s %-22s %10s %14s %11s %7s %14s\n' "$@"
}

# Storage bytes of one cold run of "$@" on $video (COLD=1), else "-".
cold_bytes() {
  if [ "$cold" != 1 ]; then echo -; return; fi
  evict "$video"
  local me=$BASHPID before after
  before=$(storage_bytes "$me")
  "$@" >/dev/null 2>&1 || true
  after=$(storage_bytes "$me")
  echo $(( after - before ))
}

others=(nmea-free nmea-udat gpmd freegps-index gps0-32 riff-trailer text-track camm uuid-records udta-text
  gps-box-records freegps-scan ts-streams)
# LAYOUTS="nmea-free camm" limits the run to those layouts.
read -r -a layouts <<< "${LAYOUTS:-freegps gpsindex ${others[*]}}"
for layout in "${layouts[@]}"; do
  case $layout in freegps|gpsindex) ;; *) "$build/bench/make_bench_recording" "$layout" "$tmp/$layout.MOV" ;; esac
done

for layout in "${layouts[@]}"; do
  entry=0
  case $layout in
    freegps) video="$tmp/FREEGPS.MOV"; entry=4 ;;
    gpsindex) video="$tmp/GPSINDEX.MP4"; entry=8 ;;
    *) video="$tmp/$layout.MOV" ;;
  esac
  track="$tmp/track.txt"

  ours_ms=$(wall_ms "$build/dravelo-track" extract "$video" -o "$track")
  read -r calls bytes < <(reads_of "$video" "$build/dravelo-track" extract "$video" -o "$track")
  points=$(grep -c . "$track" || true)
  ours_storage=$(cold_bytes "$build/dravelo-track" extract "$video" -o "$track")
  row $layout "dravelo-track extract" "$ours_ms" "$bytes" "$calls" "$points" "$ours_storage"

  if [ "$entry" -gt 0 ]; then
    floor_bytes=$(( 16 + 3600 * entry + 3600 * 112 ))
    plain_ms=$(wall_ms "$build/bench/plain_read" "$layout" "$video")
    row $layout "floor (plain_read)" "$plain_ms" "$floor_bytes" 3601 3600 -
    awk -v p="$plain_ms" -v o="$ours_ms" 'BEGIN {printf "%-9s dravelo-track / plain read, whole process: %.2fx\n", "", o / p}'
  fi

  # Transport streams' unlisted GPS streams are read only with -ee3.
  ee=-ee
  [ "$layout" = ts-streams ] && ee=-ee3
  exif=(exiftool "$ee" -n -p '$GPSLatitude $GPSLongitude' "$video")
  exif_ms=$(wall_ms "${exif[@]}")
  read -r ecalls ebytes < <(reads_of "$video" "${exif[@]}")
  epoints=$("${exif[@]}" 2>/dev/null | grep -c . || true)
  exif_storage=$(cold_bytes "${exif[@]}")
  row $layout "exiftool $ee" "$exif_ms" "$ebytes" "$ecalls" "$epoints" "$exif_storage"
  if [ "$epoints" -gt 0 ]; then
    awk -v e="$exif_ms" -v o="$ours_ms" -v ee="$ee" 'BEGIN {printf "%-9s exiftool %s / dravelo-track: %.0fx\n", "", ee, e / o}'
  else
    echo "          exiftool $ee does not decode this layout"
  fi
done
