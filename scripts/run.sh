#!/usr/bin/env bash
# Sets up, builds and starts the host program. Only the program and the files put
# beside it are built; scripts/test.sh builds everything else.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$ROOT/scripts/setup.sh"
source "$ROOT/scripts/build-env.sh"

cmake -S "$ROOT" -B "$ROOT/build/main" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCANTELO_ENGINE_TESTS=OFF >/dev/null
targets="$(cmake --build "$ROOT/build/main" --target help)"
if ! grep -q '^Cantelo:' <<<"$targets"; then
    echo "The host program Cantelo is not part of this build (no JUCE layers configured)." >&2
    exit 1
fi
cmake --build "$ROOT/build/main" -j "$JOBS" --target Cantelo
exec "$(find "$ROOT/build/main/HostApp" -type f -name Cantelo -perm -u+x | head -n1)" "$@"
