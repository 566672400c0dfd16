#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/text/tests/FrenchPackageForms.h"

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
            // Names are the locale, "/" and the file name.
            const std::filesystem::path path = std::filesystem::path(argv[1]) / package.names[k];
            std::filesystem::create_directories(path.parent_path());
            std::ofstream file(path, std::ios::binary | std::ios::trunc);
            file.write(reinterpret_cast<const char*>(package.files[k].data()),
                       static_cast<std::streamsize>(package.files[k].size()));
            if (!file) {
                std::fprintf(stderr, "cannot write %s\n", path.string().c_str());
                return 1;
            }
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
