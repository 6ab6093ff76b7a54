#!/bin/sh
# Runs a command in a private D-Bus session bus whose Secret Service is a gnome-keyring-daemon of
# its own, keeping its login keyring (empty password) under DATA_DIR. The command starts only once
# that keyring owns the Secret Service's name and its default keyring answers. The bus starts no
# service on demand, so no other keyring daemon (one without a default keyring) can take the name
# while this one is still starting.
#
# Usage: keyring-session.sh [--locked | --none] DATA_DIR COMMAND [ARGS...]
#   --locked  the login keyring is locked before the command starts
#   --none    no keyring at all: a bus on which no Secret Service answers
set -eu

mode=unlocked
case "${1:-}" in
  --locked) mode=locked; shift ;;
  --none) mode=none; shift ;;
esac
if [ $# -lt 2 ]; then
  echo "Usage: keyring-session.sh [--locked | --none] DATA_DIR COMMAND [ARGS...]" >&2
  exit 2
fi

config=$(mktemp "${TMPDIR:-/tmp}/mavix-bus.XXXXXX")
trap 'rm -f "$config"' EXIT
trap 'exit 130' INT TERM HUP
cat >"$config" <<'CONFIG'
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <keep_umask/>
  <listen>unix:tmpdir=/tmp</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONFIG

# Inside the bus: the keyring, the wait for it, then the command.
inner='
mode=$1 data=$2
shift 2
secrets() {
  dbus-send --session --print-reply --dest=org.freedesktop.secrets /org/freedesktop/secrets \
    "org.freedesktop.Secret.Service.$@" 2>/dev/null
}
if [ "$mode" != none ]; then
  mkdir -p -m 700 "$data"
  # gnome-keyring-daemon reads the login keyring'"'"'s password from stdin: one empty line.
  echo | XDG_DATA_HOME="$data" gnome-keyring-daemon --unlock --components=secrets >/dev/null \
    || { echo "keyring-session.sh: gnome-keyring-daemon did not start" >&2; exit 1; }
  # The daemon may still be starting when it has returned: wait (up to 10 s) until it owns the
  # name and names a default keyring.
  tries=0
  until secrets ReadAlias string:default | grep -q "object path \"/org/freedesktop/secrets/collection/"; do
    tries=$((tries + 1))
    if [ "$tries" -gt 200 ]; then
      echo "keyring-session.sh: the keyring did not answer on the bus" >&2
      exit 1
    fi
    sleep 0.05
  done
  if [ "$mode" = locked ]; then
    collection=$(secrets ReadAlias string:default | sed -n "s/.*object path \"\(.*\)\"/\1/p")
    secrets Lock "array:objpath:$collection" >/dev/null
  fi
fi
exec "$@"'

dbus-run-session --config-file="$config" -- sh -c "$inner" sh "$mode" "$@"
