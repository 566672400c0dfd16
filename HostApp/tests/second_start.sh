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
session_shots="$shots"

for start in first second; do
    start_program "$program"
    if [ "$start" = first ]; then kind=demo; else kind=later; fi
    ready=1
    wait_until_ready "$session_window" "$kind" || ready=0
    import -window root "$shots/host_${start}_start_screen.png"
    if [ "$ready" -eq 0 ] || ! editor_shown "$session_window"; then
        echo "the $start start shows no song editor"
        exit 1
    fi
    stop_program
done
echo "both starts show Singer1's song editor"
