#!/usr/bin/env bash
# Installs every Debian 12 package that the build and the tests need, and any packages named
# as arguments (the fuzz step adds its own). Idempotent and non-interactive; skips apt entirely
# when everything is already there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6svg6 qt6-charts-dev libqt6opengl6-dev
  qcoro-qt6-dev libsecret-1-dev libicu-dev libcpp-httplib-dev libbenchmark-dev libqt6sql6-sqlite
  gnome-keyring dbus fonts-dejavu-core adwaita-icon-theme
  xvfb xauth xkb-data libx11-dev libxtst-dev desktop-file-utils at-spi2-core python3-pyatspi
  xdg-utils libglib2.0-bin
  "$@"
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
