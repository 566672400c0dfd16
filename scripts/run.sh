#!/usr/bin/env bash
# Sets up, builds and starts the host program.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$ROOT/scripts/setup.sh"
source "$ROOT/scripts/build-env.sh"

cmake -S "$ROOT" -B "$ROOT/build/main" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCANTELO_ENGINE_TESTS=OFF >/dev/null
cmake --build "$ROOT/build/main" -j "$JOBS"
targets="$(cmake --build "$ROOT/build/main" --target help)"
if ! grep -q '^Cantelo:' <<<"$targets"; then
    echo "The host program Cantelo is not part of this build yet: the engine, the app libraries and their tests are built."
    exit 0
fi
exec "$(find "$ROOT/build/main/HostApp" -type f -name Cantelo -perm -u+x | head -n1)" "$@"
