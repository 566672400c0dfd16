#!/usr/bin/env bash
# A second launch of Cantelo opens no window and ends by itself; the first instance
# keeps running with its one window and does not open the second launch's file.
set -euo pipefail
program="$1"
home="$(mktemp -d)"
first=""
cleanup() {
    if [ -n "$first" ]; then kill "$first" 2>/dev/null || true; wait "$first" 2>/dev/null || true; fi
    rm -rf "$home"
}
trap cleanup EXIT
export HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DOCUMENTS_DIR="$home/Documents" XDG_RUNTIME_DIR="$home/run"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

windows() { xwininfo -root -tree | grep -c '"(New Project) - Cantelo"' || true; }

"$program" >/dev/null 2>&1 &
first=$!
for _ in $(seq 1 200); do
    [ "$(windows)" -ge 1 ] && break
    sleep 0.1
done
if [ "$(windows)" -ne 1 ]; then echo "the first instance shows no main window"; exit 1; fi

touch "$home/song.nwsln"
if ! timeout 30 "$program" "$home/song.nwsln" >/dev/null 2>&1; then
    echo "the second launch did not end by itself"
    exit 1
fi
sleep 0.5
if [ "$(windows)" -ne 1 ]; then echo "a second main window opened"; exit 1; fi
if ! kill -0 "$first" 2>/dev/null; then echo "the first instance ended"; exit 1; fi
if xwininfo -root -tree | grep -q '"song - Cantelo"'; then echo "the first instance opened the file"; exit 1; fi
echo "one instance, one window"
