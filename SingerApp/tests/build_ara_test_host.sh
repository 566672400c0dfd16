#!/bin/sh
# Builds the ARA SDK's test host with the script shipped beside the SDK's examples, into FOLDER,
# and writes the program's path to FOLDER/path.txt for the tests that run it. With a compiler
# cache given, the SDK's own CMake build compiles through it. A failed build says so and shows
# what in its log tells why.
#   usage: build_ara_test_host.sh EXAMPLES_DIR FOLDER [COMPILER_CACHE]
set -u
examples=$1
folder=$2
cache=${3:-}

mkdir -p "$folder"
rm -f "$folder/path.txt" "$folder/cmake.log" "$folder/build.log"
if [ -n "$cache" ]; then
    export CMAKE_C_COMPILER_LAUNCHER="$cache" CMAKE_CXX_COMPILER_LAUNCHER="$cache"
    # The script copies the SDK's sources into the folder: hashed relative to it, they hit the
    # cache from any build folder.
    export CCACHE_BASEDIR="$folder" CCACHE_NOHASHDIR=1
fi

host=$(JOBS="${JOBS:-2}" "$examples/build-testhost.sh" "$folder")
if [ $? -ne 0 ] || [ ! -x "$host" ]; then
    echo "The ARA SDK's test host did not build from $examples, so its tests cannot run." >&2
    log="$folder/build.log"
    [ -f "$log" ] || log="$folder/cmake.log"
    if [ -f "$log" ]; then
        # The SDK's build is verbose: its errors are shown, else the end of its log.
        echo "From $log:" >&2
        grep -E -m 20 ': error|^FAILED:|undefined reference|CMake Error' "$log" >&2 || tail -n 20 "$log" >&2
    fi
    exit 1
fi
printf '%s\n' "$host" > "$folder/path.txt"
echo "ARA SDK test host: $host"
