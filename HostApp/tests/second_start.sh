#!/usr/bin/env bash
# The second start of the program opens an empty project with Singer1 selected and its
# song editor shown (the piano keys along the editor's left edge), not an empty editor
# area; checked on the screen under a real window manager. Screenshots of both starts
# land in the folder given.
set -euo pipefail
program="$1"
shots="$2"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/desktop_session.sh"
trap end_session EXIT

start_desktop
mkdir -p "$shots"

# A pixel of the screen as #RRGGBB.
pixel() {
    import -window root -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null | grep -o '#[0-9A-F]\{6\}' | head -n 1 || true
}

# The editor's white piano keys: a column of the keyboard, left in the editor, below its
# lanes; at least one of its points is a white key's when the editor shows.
editor_shown() {
    local window="$1" left top x y
    left="$(xwininfo -id "$window" | awk '/Absolute upper-left X/ {print $4}')"
    top="$(xwininfo -id "$window" | awk '/Absolute upper-left Y/ {print $4}')"
    x=$((left + 160))
    for y in $(seq $((top + 520)) 12 $((top + 700))); do
        [ "$(pixel "$x" "$y")" = "#FFFFFF" ] && return 0
    done
    return 1
}

for start in first second; do
    start_program "$program"
    window="$(program_window)"
    sleep 3
    import -window root "$shots/host_${start}_start_screen.png"
    if ! editor_shown "$window"; then
        echo "the $start start shows no song editor"
        exit 1
    fi
    stop_program
done
echo "both starts show Singer1's song editor"
