#!/usr/bin/env bash
# A second launch of Cantelo opens no window and ends by itself, whatever its
# environment says of the session folder; the first instance keeps running with its one
# window and does not open the second launch's file.
set -euo pipefail
# As root, the test runs with a /var/tmp of its own, so that the lock another user holds
# below stays the test's and no other program on the machine sees it.
if [ "$(id -u)" = 0 ] && [ -z "${CANTELO_OWN_VAR_TMP:-}" ] && command -v unshare >/dev/null &&
    unshare -m --propagation private true 2>/dev/null; then
    exec unshare -m --propagation private env CANTELO_OWN_VAR_TMP=1 \
        bash -c 'mount -t tmpfs tmpfs /var/tmp && exec bash "$0" "$@"' "$0" "$@"
fi
program="$1"
home="$(mktemp -d)"
first=""
foreign=""
cleanup() {
    if [ -n "$first" ]; then kill "$first" 2>/dev/null || true; wait "$first" 2>/dev/null || true; fi
    if [ -n "$foreign" ]; then kill "$foreign" 2>/dev/null || true; wait "$foreign" 2>/dev/null || true; fi
    rm -rf "$home"
}
trap cleanup EXIT
export HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DOCUMENTS_DIR="$home/Documents" XDG_RUNTIME_DIR="$home/run"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

windows() { xwininfo -root -tree | grep -c '"(New Project) - Cantelo"' || true; }

# Another user of the machine holds the toolkit's machine-wide instance lock file: this
# user's program must start regardless (its lock is the user's own).
# The system's interpreter: one under root's home cannot be run by the other user.
if [ -n "${CANTELO_OWN_VAR_TMP:-}" ] && command -v setpriv >/dev/null && [ -x /usr/bin/python3 ]; then
    signals="$(mktemp -d)"
    chmod 777 "$signals"
    ready="$signals/ready"
    setpriv --reuid=65534 --regid=65534 --clear-groups /usr/bin/python3 -c '
import fcntl, os, sys, time
fd = os.open("/var/tmp/juceAppLock_Cantelo", os.O_RDWR | os.O_CREAT, 0o666)
fcntl.lockf(fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
open(sys.argv[1], "w").close()
time.sleep(60)
' "$ready" 2>/dev/null &
    foreign=$!
    held=""
    for _ in $(seq 1 50); do [ -e "$ready" ] && held=1 && break; sleep 0.1; done
    rm -rf "$signals"
    if [ -z "$held" ]; then echo "could not hold the lock as another user"; exit 1; fi
fi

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
# A launch from a login without a session folder in its environment (ssh, cron) is
# the same user's second launch too.
if ! env -u XDG_RUNTIME_DIR timeout 30 "$program" >/dev/null 2>&1; then
    echo "the second launch without XDG_RUNTIME_DIR did not end by itself"
    exit 1
fi
sleep 0.5
if [ "$(windows)" -ne 1 ]; then echo "a second main window opened"; exit 1; fi
if ! kill -0 "$first" 2>/dev/null; then echo "the first instance ended"; exit 1; fi
if grep -q '"song - Cantelo"' <<<"$(xwininfo -root -tree)"; then echo "the first instance opened the file"; exit 1; fi
echo "one instance, one window"
