#!/bin/sh
# Runs a command inside a private D-Bus session with a fresh, unlocked keyring of its own, so
# keychain tests never see the user's keyring and leave nothing behind.
# Usage: with-keyring.sh [--locked | --none] <command> [args...]
#   --locked  the keyring is locked; --none  no keyring answers (MAVIX_KEYRING_STATE tells the
#   test which: unlocked, locked or none)
set -eu

state=unlocked
case "${1:-}" in
  --locked) state=locked ;;
  --none) state=none ;;
esac
[ "$state" = unlocked ] || shift

home=$(mktemp -d "${TMPDIR:-/tmp}/mavix-keyring.XXXXXX")
trap 'rm -rf "$home"' EXIT
trap 'exit 130' INT TERM HUP
mkdir -m 700 "$home/data" "$home/runtime" "$home/config" "$home/cache"

export HOME="$home"
export XDG_DATA_HOME="$home/data" XDG_RUNTIME_DIR="$home/runtime"
export XDG_CONFIG_HOME="$home/config" XDG_CACHE_HOME="$home/cache"
# No display: the keyring must never show a prompt.
unset DISPLAY WAYLAND_DISPLAY
# Tells the tests they may write to the keyring they see, and what state it is in.
export MAVIX_PRIVATE_KEYRING=1 MAVIX_KEYRING_STATE="$state"

mode=
[ "$state" = unlocked ] || mode="--$state"
sh "$(dirname "$0")/../../scripts/keyring-session.sh" $mode "$home/data" "$@"
