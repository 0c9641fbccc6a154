#!/usr/bin/env bash
# Runs one libFuzzer target for a given time.
#   fuzz/run.sh TARGET SECONDS
# TARGET: fuzz_extract_mov, fuzz_extract_mp4, fuzz_extract_ts (the track
# extraction), fuzz_track_line (the track line reader), fuzz_manifest (an
# export's manifest and its verify), fuzz_media_duration (lengths from
# container headers and stream clocks), fuzz_recording_names (name parsing
# and trip grouping), fuzz_track_cache (cached tracks and statuses) or
# fuzz_import_log (the archive's import log).
# Builds the instrumented targets with clang-14 in build-fuzz/ (or
# $DRAVELO_FUZZ_BUILD_DIR) when needed, seeds the corpus from the fixture
# writer, and keeps the growing corpus in build-fuzz/corpus/TARGET between runs.
# Crashes, leaks and timeouts land in build-fuzz/artifacts/TARGET/; the exit
# status is libFuzzer's (0: nothing found). Leaks inside Qt Core itself are
# suppressed (fuzz/lsan.supp).
set -euo pipefail

if [ $# -ne 2 ]; then
  echo "usage: $0 TARGET SECONDS" >&2
  exit 2
fi
target=$1
seconds=$2
case "$target" in
  fuzz_extract_mov|fuzz_extract_mp4|fuzz_extract_ts|fuzz_track_line) ;;
  fuzz_manifest|fuzz_media_duration|fuzz_recording_names|fuzz_track_cache|fuzz_import_log) ;;
  *) echo "unknown target: $target" >&2; exit 2 ;;
esac

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="${DRAVELO_FUZZ_BUILD_DIR:-$here/build-fuzz}"

if [ ! -f "$build/build.ninja" ]; then
  CXX=clang++-14 CC=clang-14 cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DDRAVELO_BUILD_FUZZ=ON -DDRAVELO_BUILD_GUI=OFF -DDRAVELO_BUILD_TESTS=OFF -DDRAVELO_BUILD_BENCH=OFF
fi
cmake --build "$build" -j2 --target "$target" make_seeds

seeds="$build/seeds"
corpus="$build/corpus/$target"
artifacts="$build/artifacts/$target"
mkdir -p "$corpus" "$artifacts"
"$build/fuzz/make_seeds" "$seeds"

# Leaks inside Qt Core are not the project's (see fuzz/lsan.supp).
export LSAN_OPTIONS="suppressions=$here/fuzz/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
# 2 s per input at most (a sound decoder needs milliseconds), 2 GiB memory.
exec "$build/fuzz/$target" "$corpus" "$seeds/$target" \
  -max_total_time="$seconds" -timeout=2 -rss_limit_mb=2048 -malloc_limit_mb=2048 \
  -max_len=200000 -print_final_stats=1 -artifact_prefix="$artifacts/"
