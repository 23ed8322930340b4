#!/usr/bin/env bash
# Takes screenshots of Tolkwerk's windows on a virtual X display: the main
# window fresh, with the program's own catalog read (description and English
# translation), the entry editor, and the application icon of the iconified
# program.
#
#   scripts/screenshots.sh [--docs] [--catalog CD CT PICTURE] [BUILD_DIR] [OUT_DIR]
#
# BUILD_DIR defaults to build, OUT_DIR to BUILD_DIR/screenshots. With
# --docs as the first argument the main window's picture also goes to
# docs/main-window.png. --catalog reads the description CD and the
# translation CT instead (any names: they are copied side by side under the
# description's name) and calls the main window's picture PICTURE. Needs Xvfb, xdotool and ImageMagick's import; a
# window manager (openbox) is used when it is installed, for the title bars.
set -euo pipefail

DOCS=0
if [ "${1:-}" = "--docs" ]; then
  DOCS=1
  shift
fi
PICTURE=main-window.png
CD=""
CT=""
if [ "${1:-}" = "--catalog" ]; then
  CD="$(cd "$(dirname "$2")" && pwd)/$(basename "$2")"
  CT="$(cd "$(dirname "$3")" && pwd)/$(basename "$3")"
  PICTURE="$4"
  shift 4
fi
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="$(cd "${1:-$ROOT/build}" && pwd)"
OUT="${2:-$BUILD/screenshots}"
mkdir -p "$OUT"
OUT="$(cd "$OUT" && pwd)"

for tool in Xvfb xdotool import python3; do
  if ! command -v "$tool" >/dev/null; then
    echo "screenshots.sh: $tool is missing (Debian: xvfb, xdotool, imagemagick, python3)" >&2
    exit 1
  fi
done
if [ ! -x "$BUILD/Tolkwerk/Tolkwerk" ]; then
  echo "screenshots.sh: no program at $BUILD/Tolkwerk/Tolkwerk; build first" >&2
  exit 1
fi

# A drawer of its own, so the settings file the program writes stays out of
# the build, and a project directory with the catalog description and its
# translation side by side.
WORK="$(mktemp -d)"
PIDS=()
cleanup() {
  for p in "${PIDS[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$WORK"
}
trap cleanup EXIT
mkdir -p "$WORK/drawer" "$WORK/project"
cp "$BUILD/Tolkwerk/Tolkwerk" "$WORK/drawer/"
[ -d "$BUILD/Tolkwerk/Catalogs" ] && cp -r "$BUILD/Tolkwerk/Catalogs" "$WORK/drawer/"
for f in "$BUILD/Tolkwerk/"Tolkwerk.info "$BUILD/Tolkwerk/"*.png; do
  [ -e "$f" ] && cp "$f" "$WORK/drawer/"
done
CD="${CD:-$ROOT/catalogs/Tolkwerk.cd}"
CT="${CT:-$ROOT/catalogs/english/Tolkwerk.ct}"
NAME="$(basename "$CD" .cd)"
cp "$CD" "$WORK/project/$NAME.cd"
cp "$CT" "$WORK/project/$NAME.ct"

# Settings that open the window centred, with the project directory as the
# default base directory, English and ISO-8859-1.
python3 - "$WORK/drawer/Tolkwerk.prefs" "$WORK/project" <<'EOF'
import struct, sys
path, base = sys.argv[1], sys.argv[2].encode()
data = bytearray(384)
data[0:4] = b"FORM"; struct.pack_into(">I", data, 4, 376)
data[8:12] = b"PREF"; data[12:16] = b"TWK1"; struct.pack_into(">I", data, 16, 364)
data[20:20 + len(base)] = base
struct.pack_into(">I", data, 320, 4)            # english
data[324:324 + 10] = b"ISO-8859-1"
struct.pack_into(">IIIiiii", data, 356, 0, 0, 0, -1, -1, -1, -1)
open(path, "wb").write(data)
EOF

DISPLAY_NUM=99
while [ -e "/tmp/.X11-unix/X$DISPLAY_NUM" ] || [ -e "/tmp/.X$DISPLAY_NUM-lock" ]; do
  DISPLAY_NUM=$((DISPLAY_NUM + 1))
done
export DISPLAY=":$DISPLAY_NUM"
Xvfb "$DISPLAY" -screen 0 1280x900x24 -nolisten tcp >/dev/null 2>&1 &
PIDS+=($!)
for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done
if command -v openbox >/dev/null; then
  openbox >/dev/null 2>&1 &
  PIDS+=($!)
  sleep 1
fi

export QT_QPA_PLATFORM=xcb LANG=C.UTF-8 LANGUAGE=
"$WORK/drawer/Tolkwerk" >"$WORK/run.log" 2>&1 &
APP=$!
PIDS+=("$APP")

window() {  # the id of the visible window with this exact title
  local id
  id="$(timeout 15 xdotool search --sync --onlyvisible --name "^$1\$" 2>/dev/null | head -1)" || true
  if [ -z "$id" ]; then
    echo "screenshots.sh: no window \"$1\" showed up" >&2
    exit 1
  fi
  echo "$id"
}
shot() {  # window id, file
  sleep 0.7
  import -frame -window "$1" "$OUT/$2"
  echo "  $OUT/$2"
}

echo "Screenshots in $OUT:"
MAIN="$(window Tolkwerk)"
xdotool windowactivate --sync "$MAIN" >/dev/null 2>&1 || true
shot "$MAIN" main-window-empty.png

# Read the description (Ctrl+D); the file requester starts in the base
# directory, so the name is enough. Then the translation (Ctrl+T).
xdotool key ctrl+d
REQ="$(window 'Catalog-Name:')"
sleep 0.5
xdotool type "$NAME.cd"
xdotool key Return
sleep 1
xdotool windowactivate --sync "$MAIN" >/dev/null 2>&1 || true
xdotool key ctrl+t
sleep 1

# Select an entry: a click into the upper part of the list.
eval "$(xdotool getwindowgeometry --shell "$MAIN")"
xdotool mousemove --window "$MAIN" $((WIDTH / 2)) $((HEIGHT * 66 / 100)) click 1
shot "$MAIN" "$PICTURE"
if [ "$DOCS" = 1 ]; then
  mkdir -p "$ROOT/docs"
  cp "$OUT/$PICTURE" "$ROOT/docs/$PICTURE"
  echo "  $ROOT/docs/$PICTURE"
fi

# The entry editor on a double-click; Escape leaves it.
xdotool mousemove --window "$MAIN" $((WIDTH / 2)) $((HEIGHT * 66 / 100)) click --repeat 2 --delay 80 1
EDIT="$(window 'Tolkwerk - Eintrag bearbeiten')"
shot "$EDIT" entry-editor.png
xdotool key Escape
sleep 0.5

# Iconified: the window goes, the application icon shows.
xdotool windowminimize "$MAIN"
sleep 1
import -window root "$OUT/iconified.png"
echo "  $OUT/iconified.png"

# Ctrl-C ends the run as a shell user would.
kill -INT "$APP"
wait "$APP" || true
