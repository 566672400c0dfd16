#!/usr/bin/env bash
# Installs everything Cantelo needs on Debian 12. Safe to run again: it does
# nothing when all is present.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
ORT_DIR="$ROOT/third_party/onnxruntime"
ORT_LIB="libonnxruntime.so.1.18.0"
ORT_PACKAGE="onnxruntime-node@1.18.0"
ORT_TARBALL="onnxruntime-node-1.18.0.tgz"
CHECKSUMS="$ROOT/scripts/onnxruntime.sha256"

PACKAGES=(
    build-essential cmake ninja-build ccache pkg-config clang libclang-rt-14-dev lld
    libgtest-dev libgmock-dev libbenchmark-dev libexpat1-dev
    juce-modules-source nlohmann-json3-dev libsptk-dev sptk libspeexdsp-dev libfftw3-dev
    libfreetype-dev libfontconfig1-dev fonts-noto-cjk libasound2-dev libjack-jackd2-dev libcurl4-openssl-dev
    libflac-dev libvorbis-dev libogg-dev libpng-dev libjpeg-dev zlib1g-dev
    libx11-dev libxrandr-dev libxinerama-dev libxcursor-dev libxext-dev libxcomposite-dev
    xvfb xauth x11-apps x11-utils imagemagick python3 python3-onnx python3-numpy
    jackd2 openbox xdotool sox
)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

missing=()
for package in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "setup: installing ${missing[*]}"
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}" >/dev/null
fi

# npm may come from outside Debian (a newer Node.js); install Debian's only when absent.
if ! command -v npm >/dev/null 2>&1; then
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq npm >/dev/null
fi

expected_sum() {
    awk -v name="$1" '$2 == name { print $1 }' "$CHECKSUMS"
}

verify() {  # file, name in the checksum list
    local actual expected
    actual="$(sha256sum "$1" | cut -d' ' -f1)"
    expected="$(expected_sum "$2")"
    if [ "$actual" != "$expected" ]; then
        echo "setup: checksum mismatch for $2" >&2
        echo "setup:   expected $expected" >&2
        echo "setup:   got      $actual" >&2
        echo "setup: refusing to use it; delete $1 and run scripts/setup.sh again" >&2
        return 1
    fi
}

ORT_PROVIDERS="libonnxruntime_providers_shared.so"
if [ -f "$ORT_DIR/$ORT_LIB" ] && [ -f "$ORT_DIR/$ORT_PROVIDERS" ]; then
    verify "$ORT_DIR/$ORT_LIB" "$ORT_LIB" || exit 1
    verify "$ORT_DIR/$ORT_PROVIDERS" "$ORT_PROVIDERS" || exit 1
else
    echo "setup: fetching ONNX Runtime 1.18.0 ($ORT_PACKAGE)"
    work="$(mktemp -d)"
    trap 'rm -rf "$work"' EXIT
    (cd "$work" && npm pack --silent "$ORT_PACKAGE" >/dev/null)
    verify "$work/$ORT_TARBALL" "$ORT_TARBALL" || exit 1
    binaries="package/bin/napi-v3/linux/x64"
    tar -xzf "$work/$ORT_TARBALL" -C "$work" "$binaries/$ORT_LIB" "$binaries/$ORT_PROVIDERS"
    verify "$work/$binaries/$ORT_LIB" "$ORT_LIB" || exit 1
    verify "$work/$binaries/$ORT_PROVIDERS" "$ORT_PROVIDERS" || exit 1
    mkdir -p "$ORT_DIR"
    install -m 0644 "$work/$binaries/$ORT_LIB" "$work/$binaries/$ORT_PROVIDERS" "$ORT_DIR/"
fi
