#!/usr/bin/env bash
# Sets up, builds and starts the host program.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$ROOT/scripts/setup.sh"
source "$ROOT/scripts/build-env.sh"

cmake -S "$ROOT" -B "$ROOT/build/main" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
if ! cmake --build "$ROOT/build/main" --target help | grep -q '^Cantelo:'; then
    echo "The host program Cantelo is not part of this build yet; the engine and its tests are."
    exit 0
fi
cmake --build "$ROOT/build/main" -j "$JOBS" --target Cantelo
exec "$(find "$ROOT/build/main/HostApp" -type f -name Cantelo -perm -u+x | head -n1)" "$@"
