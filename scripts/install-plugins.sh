#!/usr/bin/env bash
# Puts the two plug-in bundles of a build into a VST3 folder where DAWs look for them:
# the user's ~/.vst3 by default, the system's /usr/local/lib/vst3 with --system, or the
# folder given with --to. Each bundle carries what it reads (lyric data, ONNX Runtime,
# font, notices) in Contents/Resources, so the copy needs nothing else.
#   usage: install-plugins.sh [--system | --to FOLDER] [BUILD_DIR]   (default build/main)
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
target="${HOME:?}/.vst3"
build="$ROOT/build/main"
while [ $# -gt 0 ]; do
    case "$1" in
        --system) target="/usr/local/lib/vst3" ;;
        --to) target="${2:?--to needs a folder}"; shift ;;
        -h|--help) sed -n '2,6p' "$0"; exit 0 ;;
        -*) echo "install-plugins: unknown option $1" >&2; exit 2 ;;
        *) build="$1" ;;
    esac
    shift
done

bundles=()
for name in "Cantelo Song" "Cantelo Song ARA Plugin"; do
    found="$(find "$build/SingerApp" -type d -name "$name.vst3" -path '*/VST3/*' -print -quit 2>/dev/null || true)"
    if [ -z "$found" ] || [ ! -d "$found/Contents/Resources/dic" ]; then
        echo "install-plugins: no complete bundle \"$name.vst3\" under $build/SingerApp (build it first)" >&2
        [ "$name" = "Cantelo Song" ] && exit 1
        continue  # the ARA plug-in is built only with the ARA SDK
    fi
    bundles+=("$found")
done

SUDO=""
if ! mkdir -p "$target" 2>/dev/null || [ ! -w "$target" ]; then
    [ "$(id -u)" -ne 0 ] && SUDO="sudo"
    $SUDO mkdir -p "$target"
fi
for bundle in "${bundles[@]}"; do
    installed="$target/$(basename "$bundle")"
    # A fresh copy: files an older build left in the bundle go with it.
    $SUDO rm -rf "$installed"
    $SUDO cp -R "$bundle" "$installed"
    echo "install-plugins: $installed"
done
