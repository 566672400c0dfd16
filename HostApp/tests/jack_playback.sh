#!/usr/bin/env bash
# Cantelo sings through a JACK server: a dummy-driver server of the test's own, the
# program started with a fresh home whose audio setting names the JACK device (as the
# Audio preferences leave it), Play pressed with the key a user would press, and the
# program's output recorded by a JACK client of the test. The recording must hold the
# demo song's opening notes at their pitches. Skips (exit 77) only when jackd cannot start.
# A screenshot of a program that never gets ready lands in the folder given.
set -euo pipefail
program="$1"
pitch_check="$2"
shots="$3"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/desktop_session.sh"

server_pid=""
finish() {
    end_session
    end_process "$server_pid"
}
trap finish EXIT

start_desktop
mkdir -p "$shots"
session_shots="$shots"

# A server name of this run's own, so that runs side by side (and a user's own server)
# stay apart; every JACK client of this test, the program too, reads it from here.
export JACK_DEFAULT_SERVER="cantelo-test-$$"
export JACK_NO_AUDIO_RESERVATION=1
if ! command -v jackd >/dev/null 2>&1; then
    echo "SKIP: jackd is not installed (Debian: jackd2)"
    exit 77
fi
jackd --no-realtime -n "$JACK_DEFAULT_SERVER" -d dummy -r 48000 -p 1024 >"$session_home/jackd.log" 2>&1 &
server_pid=$!
if ! timeout 10 jack_wait -w -t 10 >/dev/null 2>&1; then
    echo "SKIP: jackd could not start a dummy server:"
    cat "$session_home/jackd.log"
    exit 77
fi

# What choosing JACK and its "system" output in the Audio preferences stores.
settings="$HOME/.config/Nadirwave/Cantelo/Host"
mkdir -p "$settings"
cat >"$settings/device_settings.xml" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<DEVICESETUP deviceType="JACK" audioOutputDeviceName="system" audioInputDeviceName=""/>
EOF

start_program "$program"
window="$session_window"

# The program's own output ports appear once it has opened the device. (Each listing is
# read whole before it is searched: a search that stops early would break the pipe.)
has_output() { grep -qx 'Cantelo:out_1' <<<"$(jack_lsp 2>/dev/null || true)"; }
for _ in $(seq 1 300); do
    has_output && break
    sleep 0.1
done
if ! has_output; then
    echo "the program opened no JACK output"
    jack_lsp || true
    cat "$session_home/program.log"
    exit 1
fi
if ! grep -q 'system:playback_1' <<<"$(jack_lsp -c Cantelo:out_1 2>/dev/null || true)"; then
    echo "the program's output is not connected to the chosen device"
    jack_lsp -c
    exit 1
fi

# The first start opens the demo song ready to play: its voice is checked and its song
# loaded a moment after the window shows.
wait_until_ready "$window" demo
take="$session_home/take.wav"
jack_rec -f "$take" -d 10 -b 16 Cantelo:out_1 >"$session_home/recorder.log" 2>&1 &
recorder=$!
sleep 0.5
timeout 5 xdotool windowactivate --sync "$window" >/dev/null 2>&1 || timeout 5 xdotool windowfocus --sync "$window" || true
xdotool key --window "$window" space
wait "$recorder" || { echo "the recorder failed:"; cat "$session_home/recorder.log"; exit 1; }
"$pitch_check" "$take"
