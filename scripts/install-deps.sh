#!/usr/bin/env bash
# Installs what Foldertrek needs to build, run and test on Debian 12. Run as root (or via sudo).
set -euo pipefail

packages=(
    build-essential cmake ninja-build   # compiler and build tools
    qt6-base-dev qt6-base-dev-tools     # Qt 6 Core, Gui, Widgets, Network, Test and moc
    libgl-dev                           # OpenGL headers that Qt's Gui package asks for
    qt6-webengine-dev qt6-webengine-dev-tools  # the web help window
    libqt6svg6 qt6-svg-dev              # the program's vector icons and pictures
    fonts-liberation fonts-dejavu-core  # Arial-compatible and sans-serif fonts for the windows
    adwaita-icon-theme                  # file-type and drive icons where the desktop sets no theme
    xdg-utils                           # "Open" and web links in the user's programs
    unrtf                               # tests read saved RTF reports back with it
    xvfb xauth openbox                  # the real-window tests' own X server and window manager
    xdotool x11-utils                   # ... which drive the program as a person would
    weston qt6-wayland                  # the Wayland real-window test: compositor, Qt's platform
    desktop-file-utils appstream        # the install test validates menu entries and metainfo
    imagemagick                         # scripts/take-screenshots.sh captures the windows
    clang libclang-rt-14-dev            # the fuzz targets: clang with libFuzzer and sanitizers
    dpkg-dev debhelper lintian          # scripts/build-package.sh builds and checks the package
    debootstrap                         # scripts/try-package-in-clean-root.sh makes a clean root
    qt6-l10n-tools                      # lupdate and lrelease: the texts template, translations
    qt6-translations-l10n               # Qt's own texts (buttons, file dialog) in the user's language
    libfuse3-dev fuse3                  # the tests' drive that stops answering on command
    pkgconf                             # ... which the build finds fuse3 with
    dbus-bin dbus-daemon at-spi2-core python3-pyatspi  # the screen-reader test's bus and reader
    qt6ct                               # a dark desktop palette for the results box test
)

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
        missing+=("$package")
done

if ((${#missing[@]})); then
    SUDO=""
    [ "$(id -u)" -eq 0 ] || SUDO="sudo"
    $SUDO apt-get update
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
