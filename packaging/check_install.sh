#!/usr/bin/env bash
# Checks an installed tree: its layout, and that its programs run from there
# with nothing of the build beside them.
#   check_install.sh --install BUILD_DIR  installs the build into a temporary prefix first
#   check_install.sh PREFIX               checks an installed prefix (a package's usr/)
set -euo pipefail
work=$(mktemp -d)
game_pid=
cleanup() {
    [ -z "$game_pid" ] || kill -9 "$game_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

if [ "$1" = --install ]; then
    prefix=$work/prefix
    cmake --install "$2" --prefix "$prefix" >"$work/install.log" || fail "cmake --install: $(cat "$work/install.log")"
else
    prefix=$(cd "$1" && pwd)
fi
id=example.tesserama.Tesserama

for f in bin/jigsawgame bin/jigtool bin/jiginstall \
    share/tesserama/Gui share/tesserama/Pieces share/tesserama/Skins \
    share/tesserama/Jigsaws/jiglist.txt share/tesserama/Sounds/Wave1.wav \
    share/doc/tesserama/HtmlHelp/100.html \
    share/doc/tesserama/HtmlHelp/help.css \
    share/applications/$id.desktop share/metainfo/$id.metainfo.xml \
    share/mime/packages/$id.xml share/thumbnailers/$id.thumbnailer \
    share/icons/hicolor/scalable/apps/$id.svg share/icons/hicolor/48x48/apps/$id.png \
    share/icons/hicolor/256x256/apps/$id.png \
    share/man/man1/jigtool.1 share/man/man1/jiginstall.1 share/man/man6/jigsawgame.6; do
    [ -e "$prefix/$f" ] || fail "$f is not installed"
done
[ ! -e "$prefix/bin/Gui" ] || fail "supplied files lie beside the installed programs"

# A user of its own, away from the build tree.
export HOME=$work/home XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config
export XDG_RUNTIME_DIR=$work/run QT_QPA_PLATFORM=offscreen ALSOFT_DRIVERS=null
mkdir -p "$HOME" && mkdir -m 700 "$XDG_RUNTIME_DIR"
cd "$work"

# jigtool: a jigsaw of a supplied picture, then its thumbnail.
picture=$(ls "$prefix"/share/tesserama/Jigsaws/*.jsm | head -n 1)
"$prefix/bin/jigtool" make "$picture" -o "$work/Rain.jsm" --pieces 20 --title Rain ||
    fail "jigtool make"
"$prefix/bin/jigtool" thumbnail "$work/Rain.jsm" "$work/rain.png" 128 || fail "jigtool thumbnail"
[ "$(head -c 4 "$work/rain.png" | tail -c 3)" = PNG ] || fail "the thumbnail is no PNG"

# File types: the installed types name jigsaws and saved games, and content
# alone tells a jigsaw.
if command -v update-mime-database >/dev/null && command -v gio >/dev/null; then
    mime=$work/mime-share
    mkdir -p "$mime/mime/packages"
    cp "$prefix/share/mime/packages/$id.xml" "$mime/mime/packages/"
    XDG_DATA_DIRS="$mime:/usr/share" update-mime-database "$mime/mime" 2>"$work/mime.log"
    [ ! -s "$work/mime.log" ] || fail "update-mime-database: $(cat "$work/mime.log")"
    cp Rain.jsm Rain.jss
    cp Rain.jsm no-extension
    for pair in Rain.jsm:jigsaw Rain.jss:saved-game no-extension:jigsaw; do
        file=${pair%%:*}
        want=application/x-tesserama-${pair#*:}
        got=$(XDG_DATA_DIRS="$mime:/usr/share" gio info -a standard::content-type "$file" |
            sed -n 's/.*standard::content-type: //p')
        [ "$got" = "$want" ] || fail "$file is typed $got, not $want"
    done
else
    echo "SKIPPED the file-type check: update-mime-database or gio is not installed"
fi

# The game starts from the installed tree: its first run installs the
# supplied pack from share/tesserama.
"$prefix/bin/jigsawgame" &
game_pid=$!
for _ in $(seq 600); do
    ls "$XDG_DATA_HOME"/Tesserama/Jigsaws/*.jsm >/dev/null 2>&1 && break
    kill -0 "$game_pid" 2>/dev/null || fail "the game ended at start-up"
    sleep 0.1
done
ls "$XDG_DATA_HOME"/Tesserama/Jigsaws/*.jsm >/dev/null 2>&1 ||
    fail "the game did not install the supplied pack"
# A second start with a file hands it over and ends.
timeout 20 "$prefix/bin/jigsawgame" Rain.jsm || fail "the second start did not hand its file over"
kill -TERM "$game_pid"
status=0
wait "$game_pid" || status=$?
game_pid=
[ "$status" -eq 0 ] || fail "the game ended with status $status after SIGTERM"
grep -q '^WindowState=' "$XDG_DATA_HOME/Tesserama/Config.ini" || fail "the game wrote no settings"
echo "installed tree in $prefix: layout, jigtool, file types and the game's start-up all right"
