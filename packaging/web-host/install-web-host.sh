#!/bin/sh
# Registers mavix-web-host with the browsers of the current user, or with --uninstall removes it.
# The manifests lie beside this script (chromium/ and firefox/); a browser is set up only when
# its folder exists in the home folder. Flatpak and Snap browsers run sandboxed and may not be
# able to start the host. Refuses (status 1) when the host the manifests name is missing.
set -eu

usage() {
    echo "usage: $0 [--uninstall]" >&2
    exit 2
}

mode=install
case "${1-}" in
    "") ;;
    --uninstall) mode=uninstall ;;
    *) usage ;;
esac
[ $# -le 1 ] || usage

name=codes.brenz.mavix
here=$(cd "$(dirname "$0")" && pwd)
config=${XDG_CONFIG_HOME:-$HOME/.config}

# One browser: its folder, the folder of its host manifests inside it, and the manifest to use.
register() {
    browser_dir=$1 hosts_dir=$2 manifest=$3
    [ -d "$browser_dir" ] || return 0
    target="$hosts_dir/$name.json"
    if [ "$mode" = uninstall ]; then
        if [ -e "$target" ]; then
            rm -f "$target"
            echo "removed $target"
        fi
        return 0
    fi
    mkdir -p "$hosts_dir"
    cp "$manifest" "$target.tmp.$$"
    chmod 644 "$target.tmp.$$"
    mv -f "$target.tmp.$$" "$target"
    echo "installed $target"
}

# A manifest whose host is missing would only make the browsers fail to start it.
host=$(sed -n 's/^ *"path": "\(.*\)",$/\1/p' "$here/chromium/$name.json")
if [ "$mode" = install ] && [ ! -x "$host" ]; then
    echo "$0: the host \"$host\" is not there or cannot run; build or install it first." \
        "Nothing was registered." >&2
    exit 1
fi

register "$config/google-chrome" "$config/google-chrome/NativeMessagingHosts" \
    "$here/chromium/$name.json"
register "$config/chromium" "$config/chromium/NativeMessagingHosts" "$here/chromium/$name.json"
register "$HOME/.mozilla" "$HOME/.mozilla/native-messaging-hosts" "$here/firefox/$name.json"
