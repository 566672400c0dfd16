#!/usr/bin/env bash
# Each menu title of the program's window opens its menu with one click, 30 times in a
# row, under a real window manager. The first click after the window shows is the one
# the window manager answers by configuring the window, which the framework takes for a
# title-bar drag that closes open menus: so each title gets a fresh start of the program
# and is the first thing clicked. A menu closed with Escape at once, sooner than a menu
# that closed on its own is opened again, stays closed. Screenshots of each open menu
# land in the folder given.
set -euo pipefail
program="$1"
shots="$2"
rounds="${3:-30}"
quick_rounds=10
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/desktop_session.sh"
trap end_session EXIT

start_desktop
mkdir -p "$shots"
session_shots="$shots"

# The menu titles' centres, measured from the window's top left: the bar is the first
# row of the window's content, its titles in the program's order.
titles=(File Edit Transport Help)
offsets=(21 66 128 191)

# A popup menu is a window of its own named "menu".
open_menus() { xdotool search --onlyvisible --name '^menu$' 2>/dev/null | wc -l; }

wait_for_menus() {  # count, then twentieths of a second to wait at most
    for _ in $(seq 1 "$2"); do
        [ "$(open_menus)" -eq "$1" ] && return 0
        sleep 0.05
    done
    return 1
}

# Waits out the program's second for opening a menu again, then for the menu to show.
late_reopen() {
    sleep 1
    if wait_for_menus 1 100; then
        echo "${titles[i]}, click $round: the menu closed on its own and was opened again late"
        return 0
    fi
    return 1
}

misses=0
for i in "${!titles[@]}"; do
    start_program "$program"
    window="$session_window"
    read -r left top <<<"$(window_corner "$window")"
    # A user's first click comes once the program is ready (the first start's demo song
    # in; before it, the window manager still has nothing to answer).
    if [ "$i" -eq 0 ]; then start=demo; else start=later; fi
    wait_until_ready "$window" "$start"
    placed="$left $top"
    for round in $(seq 1 "$rounds"); do
        # Where the title is now: the window may have been moved since it showed.
        read -r left top <<<"$(window_corner "$window")"
        if [ "$left $top" != "$placed" ]; then
            echo "${titles[i]}, before click $round: the window moved from $placed to $left $top"
            placed="$left $top"
        fi
        xdotool mousemove $((left + offsets[i])) $((top + 10)) click 1
        # The menu must open and still be open once a menu that closed on its own would
        # have been opened again. The program opens such a menu again only within a
        # second of the press, and on a busy machine it may reach the screen later than
        # the first look: a menu not open then must be open once that second is over.
        if wait_for_menus 1 200 && sleep 0.3 && { [ "$(open_menus)" -eq 1 ] || late_reopen; }; then
            if [ "$round" -eq 1 ]; then import -window root "$shots/host_menu_${titles[i],,}_open.png"; fi
        else
            misses=$((misses + 1))
            echo "${titles[i]}, click $round: the menu did not stay open"
        fi
        xdotool key Escape
        if ! wait_for_menus 0 200; then
            echo "${titles[i]}, click $round: the menu did not close on Escape"
            exit 1
        fi
    done
    # Escape pressed straight after the click reaches the open menu (the program takes
    # the press and the key in order) well within the time a menu that closed on its
    # own is opened again; the menu must stay closed past that time.
    for round in $(seq 1 "$quick_rounds"); do
        xdotool mousemove $((left + offsets[i])) $((top + 10)) click 1 key Escape
        sleep 1.2
        if [ "$(open_menus)" -ne 0 ]; then
            echo "${titles[i]}, quick click $round: the menu is open after Escape"
            exit 1
        fi
    done
    stop_program
done
if [ "$misses" -gt 0 ]; then
    echo "$misses of $((rounds * ${#titles[@]})) clicks on menu titles lost their menu"
    exit 1
fi
echo "every menu title opened its menu with one click, $rounds times in a row each"
