#include <cstdio>
#include <exception>

#include "engine/text/tests/FrenchPackageForms.h"
#include "engine/text/tests/package/WritePackageFile.h"

// Writes the tests' French language package, made from the readable sources
// in engine/text/tests/data/french, as a language-data folder holds it:
// <folder>/fr_FR/dict.bin and ssep.bin. The same sources give the same bytes
// on every run.

using namespace nwsinger2::testing;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    try {
        const FrenchPackage package;
        for (size_t k = 0; k < package.names.size(); ++k) {
            const auto& bytes = package.files[k];
            if (!WritePackageFile(argv[1], package.names[k], bytes.data(), bytes.size())) return 1;
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
