#!/bin/sh
# Runs a command inside a private D-Bus session with a fresh, unlocked keyring of its own, so
# keychain tests never see the user's keyring and leave nothing behind.
# Usage: with-keyring.sh <command> [args...]
set -eu

home=$(mktemp -d "${TMPDIR:-/tmp}/mavix-keyring.XXXXXX")
trap 'rm -rf "$home"' EXIT
trap 'exit 130' INT TERM HUP
mkdir -m 700 "$home/data" "$home/runtime" "$home/config" "$home/cache"

export HOME="$home"
export XDG_DATA_HOME="$home/data" XDG_RUNTIME_DIR="$home/runtime"
export XDG_CONFIG_HOME="$home/config" XDG_CACHE_HOME="$home/cache"
# No display: the keyring must never show a prompt.
unset DISPLAY WAYLAND_DISPLAY
# Tells the tests they may write to the keyring they see.
export MAVIX_PRIVATE_KEYRING=1

# gnome-keyring-daemon reads the login keyring's password from stdin: exactly one line, empty.
dbus-run-session -- sh -c \
    'echo | gnome-keyring-daemon --unlock --components=secrets >/dev/null \
        || { echo "with-keyring.sh: gnome-keyring-daemon did not start" >&2; exit 1; }
     exec "$@"' sh "$@"
