#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/text/tests/EnglishPackageForms.h"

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
                // Keys are the locale, "/" and the file name.
                const std::filesystem::path path = std::filesystem::path(argv[1]) / package.keys[k];
                std::filesystem::create_directories(path.parent_path());
                const std::vector<uint8_t> bytes = package.streams[k]->GetBytes();
                std::ofstream file(path, std::ios::binary | std::ios::trunc);
                file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
                if (!file) {
                    std::fprintf(stderr, "cannot write %s\n", path.string().c_str());
                    return 1;
                }
            }
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
