#!/usr/bin/env bash
# Installs the Debian 12 packages the program and its tests need; packages
# that are already there are skipped, so a second run costs nothing.
set -euo pipefail

build_pkgs=(cmake g++ make qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins
            qt6-translations-l10n libqt6printsupport6 fonts-liberation fonts-dejavu-core
            libcups2-dev libbenchmark-dev pkgconf libxcb1-dev libxcb-damage0-dev dpkg-dev)
test_pkgs=(cups cups-client cups-bsd printer-driver-cups-pdf poppler-utils
           xvfb xdotool x11-utils x11-xkb-utils x11-apps netpbm clang libclang-rt-14-dev
           lintian appstream desktop-file-utils file man-db
           dbus-daemon at-spi2-core python3-pyatspi gir1.2-atspi-2.0
           libreoffice-calc-nogui orca speech-dispatcher locales procps)

want=("${build_pkgs[@]}")
if [ "${1:-}" = "--tests" ]; then
    want+=("${test_pkgs[@]}")
fi

missing=()
for p in "${want[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
