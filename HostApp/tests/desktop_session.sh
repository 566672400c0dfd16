# Sourced by the tests that meet the program as a new user would: a display of its own
# (so that nothing else on the test display sees its window manager), a real window
# manager on it, and a fresh home. Defines start_desktop, start_program (which leaves the
# window's id in session_window), wait_until_ready, editor_shown, stop_program,
# program_window and end_session; the caller sets a trap on end_session.

session_home=""
session_display_pid=""
session_wm_pid=""
session_program_pid=""
session_window=""
session_shots=""  # where a test that sets it wants a screenshot of a failure

start_desktop() {
    session_home="$(mktemp -d)"
    export HOME="$session_home" XDG_CONFIG_HOME="$session_home/.config"
    export XDG_DOCUMENTS_DIR="$session_home/Documents" XDG_RUNTIME_DIR="$session_home/run"
    mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
    # The server picks a free display number and writes it to the pipe it is given. It
    # must not reset when its last client leaves: the wait below connects and leaves
    # while the window manager is still starting, and a connection made during a reset
    # is refused, which ends the window manager.
    local number_file="$session_home/display"
    Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp -noreset 3>"$number_file" >/dev/null 2>&1 &
    session_display_pid=$!
    for _ in $(seq 1 400); do
        [ -s "$number_file" ] && break
        sleep 0.05
    done
    if [ ! -s "$number_file" ]; then echo "the test display did not start"; return 1; fi
    export DISPLAY=":$(tr -d '\n' <"$number_file")"
    unset XAUTHORITY
    openbox --sm-disable >"$session_home/window_manager.log" 2>&1 &
    session_wm_pid=$!
    # The window manager owns the screen's selection once it runs. (The answer is read
    # whole before it is searched: under pipefail, a search that stops early would break
    # the pipe and count as no window manager.)
    for _ in $(seq 1 400); do
        grep -q "window id" <<<"$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null || true)" && return 0
        sleep 0.05
    done
    echo "the window manager did not start"
    cat "$session_home/window_manager.log"
    return 1
}

# Starts the program (its output kept in the home for failures) and waits for its window.
start_program() {
    "$@" >"$session_home/program.log" 2>&1 &
    session_program_pid=$!
    for _ in $(seq 1 600); do
        session_window="$(program_window)"
        [ -n "$session_window" ] && return 0
        kill -0 "$session_program_pid" 2>/dev/null || break
        sleep 0.1
    done
    echo "the program shows no main window"
    cat "$session_home/program.log"
    return 1
}

# A pixel of the screen as #RRGGBB.
pixel() {
    import -window root -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null | grep -o '#[0-9A-F]\{6\}' | head -n 1 || true
}

window_corner() {  # prints the window's left and top on the screen
    xwininfo -id "$1" | awk '/Absolute upper-left X/ {x = $4} /Absolute upper-left Y/ {y = $4} END {print x, y}'
}

# The editor's white piano keys: a column of the keyboard, left in the editor, below its
# lanes; some of its pixels are a white key's when the editor shows.
editor_shown() {
    local left top
    read -r left top <<<"$(window_corner "$1")"
    # (Read whole before it is searched: under pipefail, a search that stops early would
    # break the pipe and fail.)
    grep -q '#FFFFFF' <<<"$(import -window root -crop "1x181+$((left + 160))+$((top + 520))" -depth 8 txt:- 2>/dev/null || true)"
}

# Whether the song editor's note area shows notes: a few hundred of its pixels have the
# notes' orange.
notes_shown() {
    local left top
    read -r left top <<<"$(window_corner "$1")"
    import -window root -crop "700x300+$((left + 200))+$((top + 380))" -depth 8 -format %c histogram:info:- 2>/dev/null |
        awk -F'[(,)]' '$2 >= 224 && $3 >= 112 && $3 <= 176 && $4 <= 64 {n += $1} END {exit !(n >= 300)}'
}

# Waits (a minute at most) until the program is ready for a user: its splash gone and the
# song editor shown, and on a first start ("demo") the demo song's notes in it.
wait_until_ready() {
    local window="$1" start="$2" lacking="" deadline=$((SECONDS + 180))
    while [ "$SECONDS" -lt "$deadline" ]; do
        lacking=""
        if [ -n "$(xdotool search --onlyvisible --name '^Welcome to Cantelo!$' 2>/dev/null || true)" ]; then
            lacking="the splash to go"
        elif ! editor_shown "$window"; then
            lacking="the song editor"
        elif [ "$start" = demo ] && ! notes_shown "$window"; then
            lacking="the demo song's notes"
        else
            return 0
        fi
        sleep 0.2
    done
    echo "the program is not ready after a minute: it still lacks $lacking"
    if [ -n "$session_shots" ]; then import -window root "$session_shots/host_not_ready.png"; fi
    return 1
}

# Ends the program started last and waits for it.
stop_program() {
    end_process "$session_program_pid"
    session_program_pid=""
    session_window=""
}

# The main window's id, empty while there is none (never a failure: the caller may run
# under errexit and pipefail, and the search ends early once head has its line).
program_window() {
    local found
    found="$(xdotool search --onlyvisible --name ' - Cantelo$' 2>/dev/null || true)"
    head -n 1 <<<"$found"
}

# Ends a process of the session: asked first, killed when it has not gone in 5 seconds
# (a program with a dialog open may not end on the request).
end_process() {
    local pid="$1"
    [ -n "$pid" ] || return 0
    kill "$pid" 2>/dev/null || true
    for _ in $(seq 1 50); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
}

end_session() {
    end_process "$session_program_pid"
    end_process "$session_wm_pid"
    end_process "$session_display_pid"
    if [ -n "$session_home" ]; then rm -rf "$session_home"; fi
}
