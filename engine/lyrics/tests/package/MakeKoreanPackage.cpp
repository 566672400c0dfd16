#include <cstdio>
#include <exception>

#include "engine/lyrics/tests/KoreanPackageFixture.h"
#include "engine/text/tests/package/WritePackageFile.h"

// Writes the tests' Korean language package, made from the readable settings in
// engine/lyrics/tests/data/korean, as a language-data folder holds it:
// <folder>/ko_KR/dict.bin. The same settings give the same bytes on every run.

using namespace nwsinger2::testing;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    try {
        KoreanPackage package;
        const std::vector<uint8_t> bytes = package.MakeFile();
        return WritePackageFile(argv[1], "ko_KR/dict.bin", bytes.data(), bytes.size()) ? 0 : 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}
