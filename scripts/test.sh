#!/usr/bin/env bash
# Sets up, builds and runs every test: the JUCE-free code under AddressSanitizer
# and UBSan with its fuzz targets first, the tests labelled "threads" under
# ThreadSanitizer next, then the whole project.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$ROOT/scripts/setup.sh"
source "$ROOT/scripts/build-env.sh"

echo "== include check"
python3 "$ROOT/scripts/check_includes.py"

echo "== sanitizer build (engine, synthesis data, fuzz targets)"
cmake -S "$ROOT" -B "$ROOT/build/sanitize" -G Ninja \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCANTELO_WITH_APP=OFF -DCANTELO_SANITIZE=ON -DCANTELO_FUZZ=ON -DCANTELO_BENCHMARKS=OFF >/dev/null
cmake --build "$ROOT/build/sanitize" -j "$JOBS"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir "$ROOT/build/sanitize" --output-on-failure -j "$JOBS"

echo "== thread sanitizer build (tests labelled threads)"
cmake -S "$ROOT" -B "$ROOT/build/tsan" -G Ninja \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCANTELO_THREAD_SANITIZE=ON -DCANTELO_BENCHMARKS=OFF >/dev/null
cmake --build "$ROOT/build/tsan" -j "$JOBS" --target cantelo_thread_tests
# ThreadSanitizer needs the classic address-space layout on kernels with more
# mmap randomisation than it can map around. Some threaded tests open windows, so
# they get the same virtual display as the GUI tests below. The display must not
# reset when its last client leaves: a test connecting during a reset is refused.
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" xvfb-run -a -s "-screen 0 1600x1000x24 -noreset" \
    setarch "$(uname -m)" -R ctest --test-dir "$ROOT/build/tsan" -L threads --output-on-failure -j "$JOBS"

echo "== full build (the app, the programs, the GUI tests and the benchmarks; the"
echo "   JUCE-free code's tests ran above, under the sanitizers)"
cmake -S "$ROOT" -B "$ROOT/build/main" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCANTELO_ENGINE_TESTS=OFF >/dev/null
cmake --build "$ROOT/build/main" -j "$JOBS"
xvfb-run -a -s "-screen 0 1600x1000x24 -noreset" \
    ctest --test-dir "$ROOT/build/main" --output-on-failure -j "$JOBS"
