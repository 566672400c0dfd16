#include <cstdio>
#include <exception>
#include <vector>

#include "engine/text/tests/EnglishPackageForms.h"
#include "engine/text/tests/package/WritePackageFile.h"

// Writes the tests' English language package, made from the readable
// sources in engine/text/tests/data/english, as a language-data folder holds
// it: <folder>/en_US/dict.bin, user.dict, tobi.bin and ssep.bin, and the same
// under en_AU. The same sources give the same bytes on every run.

using namespace nwsinger2::testing;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    try {
        for (const char* locale : {"en_US", "en_AU"}) {
            const EnglishPackage package(PackageOptions(), locale);
            for (size_t k = 0; k < package.keys.size(); ++k) {
                const std::vector<uint8_t> bytes = package.streams[k]->GetBytes();
                if (!WritePackageFile(argv[1], package.keys[k], bytes.data(), bytes.size())) return 1;
            }
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
