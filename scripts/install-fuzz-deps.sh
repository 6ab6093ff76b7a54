#!/usr/bin/env bash
# Installs what the fuzz targets need on top of the build's own packages (Debian 12): clang and
# its runtime libraries, which carry libFuzzer. Kept apart so the tests' install stays as it is.
set -euo pipefail

bash "$(dirname "$0")/install-deps.sh"

packages=(clang libclang-rt-14-dev)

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
