#!/usr/bin/env bash
# With no audio output device the program says so for as long as that lasts, and Play
# says so again in a prompt that offers the Audio preferences instead of seeming to
# play. The program starts with a fresh home whose audio setting names a JACK server
# that does not run; on a machine with a sound card, whose ALSA device the program
# would open instead, there is no missing device to show and the test skips (exit 77),
# saying so.
set -euo pipefail
program="$1"
shots="$2"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/desktop_session.sh"
trap end_session EXIT

if grep -q '^ *[0-9]' /proc/asound/cards 2>/dev/null; then
    echo "SKIP: this machine has a sound card, so the program finds an output device"
    exit 77
fi
start_desktop
mkdir -p "$shots"
session_shots="$shots"
export JACK_DEFAULT_SERVER="cantelo-absent-$$" JACK_NO_AUDIO_RESERVATION=1
settings="$XDG_CONFIG_HOME/Nadirwave/Cantelo/Host"
mkdir -p "$settings"
cat >"$settings/device_settings.xml" <<'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<DEVICESETUP deviceType="JACK" audioOutputDeviceName="system" audioInputDeviceName=""/>
EOF
started=$SECONDS
start_program "$program"
window="$session_window"
read -r left top <<<"$(window_corner "$window")"
height="$(xwininfo -id "$window" | awk '/Height:/ {print $2}')"

# The status bar runs along the window's bottom edge; a warning paints it orange-red.
bar_colour() {
    import -window root -crop "1x1+$((left + 4))+$((top + height - 8))" -depth 8 txt:- 2>/dev/null |
        grep -o '#[0-9A-F]\{6\}' | head -n 1 || true
}
warning="#B63100"

# Long after a passing message would have gone (it shows for about 4 seconds from the
# start), the bar still says it.
wait_until_ready "$window" demo
passing_message_seconds=6
while [ $((SECONDS - started)) -lt "$passing_message_seconds" ]; do sleep 0.2; done
if [ "$(bar_colour)" != "$warning" ]; then
    echo "the status bar does not show the missing device (colour $(bar_colour))"
    exit 1
fi
import -window root "$shots/host_no_device_lasting_message.png"

# Play by its key: a prompt comes up over the window, and the program does not play.
timeout 5 xdotool windowactivate --sync "$window" >/dev/null 2>&1 || timeout 5 xdotool windowfocus --sync "$window" || true
xdotool key --window "$window" space
prompt=""
for _ in $(seq 1 200); do
    prompt="$(xdotool search --onlyvisible --name '^Cantelo$' 2>/dev/null | head -n 1 || true)"
    [ -n "$prompt" ] && break
    sleep 0.1
done
if [ -z "$prompt" ]; then
    echo "Play without a device shows no prompt"
    exit 1
fi
sleep 0.3
import -window root "$shots/host_no_device_play_prompt.png"
# Enter takes the prompt's first button, the Audio preferences.
xdotool key --window "$prompt" Return
for _ in $(seq 1 200); do
    xdotool search --onlyvisible --name '^Preferences$' >/dev/null 2>&1 && break
    sleep 0.1
done
if ! xdotool search --onlyvisible --name '^Preferences$' >/dev/null 2>&1; then
    echo "the prompt's button did not open the preferences"
    exit 1
fi
sleep 0.3
import -window root "$shots/host_no_device_audio_preferences.png"
echo "the missing device is shown, and Play offers the Audio preferences"
