#!/usr/bin/env bash
# Starts the standalone application on its own virtual X server, walks the editor's pages with the page
# keys and saves a 760 x 420 screenshot of the editor on each: main.png, settings.png, patch.png and
# main-again.png in OUTPUT_DIR. Fails if the application dies, its window never appears or is too small,
# or a screenshot cannot be taken.
#
#     bash scripts/screenshot-standalone.sh OUTPUT_DIR [APP]
set -euo pipefail

if [ "$#" -lt 1 ] || [ "$#" -gt 2 ]; then
    echo "usage: $0 OUTPUT_DIR [APP]" >&2
    exit 2
fi
output_dir=$1
app=${2:-"$(dirname "$0")/../build/wrappers/VX1_artefacts/Release/Standalone/VX.1"}

[ -x "$app" ] || { echo "screenshot-standalone: no application at $app" >&2; exit 1; }

# A private X server, even on a desktop: nothing else can cover the window or take the clicks.
if [ -z "${VX1_SCREENSHOT_XVFB:-}" ]; then
    VX1_SCREENSHOT_XVFB=1 exec xvfb-run -a -s "-screen 0 1280x800x24" bash "$0" "$output_dir" "$app"
fi

readonly editor_width=760 editor_height=420
readonly window_border=1
readonly key_width=102 key_height=26
readonly window_timeout_seconds=20
readonly settle_seconds=1

mkdir -p "$output_dir"
rm -f "$output_dir"/{main,settings,patch,main-again}.png

# A throwaway HOME keeps the shell's settings file from carrying over between runs.
scratch_home=$(mktemp -d)
app_log="$scratch_home/app.log"
app_pid=

stop_app() {
    if [ -n "$app_pid" ]; then
        kill "$app_pid" 2>/dev/null || true
        wait "$app_pid" 2>/dev/null || true
    fi
    rm -rf "$scratch_home"
}
trap stop_app EXIT

fail() {
    echo "screenshot-standalone: $*" >&2
    if [ -s "$app_log" ]; then
        echo "--- application output ---" >&2
        cat "$app_log" >&2
    fi
    exit 1
}

require_app_running() {
    kill -0 "$app_pid" 2>/dev/null || fail "the application exited"
}

find_window() {
    xdotool search --onlyvisible --name '^VX\.1$' 2>/dev/null | head -n 1
}

HOME=$scratch_home "$app" >"$app_log" 2>&1 &
app_pid=$!

deadline=$((SECONDS + window_timeout_seconds))
window=
while [ -z "$window" ]; do
    require_app_running
    [ "$SECONDS" -lt "$deadline" ] || fail "no window within $window_timeout_seconds s"
    sleep 0.2
    window=$(find_window || true)
done
sleep "$settle_seconds"
require_app_running

geometry=$(xdotool getwindowgeometry --shell "$window" 2>/dev/null) || fail "could not read the window's geometry"
eval "$geometry"
if [ "$WIDTH" -lt $((editor_width + 2 * window_border)) ] || [ "$HEIGHT" -lt $((editor_height + 2 * window_border)) ]; then
    fail "window is ${WIDTH} x ${HEIGHT}, too small to hold the ${editor_width} x ${editor_height} editor"
fi

# The shell centres the editor horizontally and puts it at the bottom, above the window's border.
editor_left=$((X + (WIDTH - editor_width) / 2))
editor_top=$((Y + HEIGHT - window_border - editor_height))

screenshot() {
    local file="$output_dir/$1.png"
    require_app_running
    import -window root -crop "${editor_width}x${editor_height}+${editor_left}+${editor_top}" +repage "$file" \
        || fail "could not take $file"
    local size
    size=$(identify -format '%wx%h' "$file") || fail "could not read $file"
    [ "$size" = "${editor_width}x${editor_height}" ] || fail "$file is $size, not ${editor_width}x${editor_height}"
    echo "$file"
}

# Clicks the page key whose editor-local top-left corner is given, then parks the pointer outside the
# window so that no hover highlight shows in the next screenshot.
click_key() {
    local key_left=$1 key_top=$2
    require_app_running
    xdotool mousemove $((editor_left + key_left + key_width / 2)) $((editor_top + key_top + key_height / 2)) click 1
    xdotool mousemove 0 0
    sleep "$settle_seconds"
}

screenshot main
click_key 630 28   # "ZE.RIVODI" on the main panel
screenshot settings
click_key 630 28   # "ZI.ZER" on the settings page
screenshot patch
click_key 520 28   # "VX.1" on the patch bay
screenshot main-again
require_app_running
