#!/bin/sh
# Runs one test program with a HOME and XDG folders of its own, so that no
# test reads or writes the real user's settings, cache or fonts cache.
set -u
root=$(mktemp -d "${TMPDIR:-/tmp}/dravelo-test.XXXXXX") || exit 1
mkdir -p "$root/home" "$root/config" "$root/cache" "$root/data" "$root/runtime" "$root/work"
chmod 700 "$root/runtime"
export HOME="$root/home"
export XDG_CONFIG_HOME="$root/config"
export XDG_CACHE_HOME="$root/cache"
export XDG_DATA_HOME="$root/data"
export XDG_RUNTIME_DIR="$root/runtime"
export DRAVELO_TEST_ROOT="$root"
export QT_HASH_SEED=0
# The desktop's language decides the interface's on a first start: none of
# the player's five unless a test asks for one.
export LANG=C.UTF-8
unset LANGUAGE LC_ALL LC_MESSAGES
export QTWEBENGINE_DISABLE_SANDBOX=1
cd "$root/work" || exit 1
"$@"
status=$?
rm -rf "$root"
exit $status
