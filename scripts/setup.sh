#!/usr/bin/env bash
# Installs every Debian package that the build, the tests and the game need.
# Quick when everything is already there: apt-get runs only for what is missing.
set -euo pipefail
packages=(
    build-essential cmake ninja-build ccache pkg-config clang clang-format libclang-rt-14-dev
    qt6-base-dev qt6-base-dev-tools libgl-dev
    libjpeg62-turbo-dev libopenal-dev libcurl4-openssl-dev libcpp-httplib-dev libsecret-1-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    # gift music: MP3 and MIDI decoding, a General MIDI sound font, and an MP3
    # encoder that the tests make their MP3 tune with
    libmpg123-dev libfluidsynth-dev timgm6mb-soundfont lame
    # the mailbox server: its stores, password hashing, HTTPS; the PostgreSQL
    # server binaries for its tests
    libsqlite3-dev libpq-dev libsodium-dev libssl-dev zlib1g-dev libbrotli-dev postgresql openssl
    xvfb xauth fonts-dejavu-core
    # the screen saver draws into X windows; its test makes one and looks at it
    libxcb1-dev x11-utils xdotool imagemagick
    # the wallpaper tests run a fake desktop portal on a private D-Bus session
    dbus dbus-daemon
    # tests look at printed pages by rendering the PDF they print to
    poppler-utils
    # the desktop files' validators and file types, and the Debian package
    desktop-file-utils appstream shared-mime-info libglib2.0-bin gsettings-desktop-schemas dpkg-dev
    # the supplied jigsaw pack: resources/make_pack.py resizes these wallpapers
    python3-pil lomiri-wallpapers-16.04 lomiri-wallpapers-20.04 mate-backgrounds
)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
    sudo_cmd=()
    [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
    "${sudo_cmd[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
fi
