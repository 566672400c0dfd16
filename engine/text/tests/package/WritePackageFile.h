#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace nwsinger2::testing {

// Writes one file of a language package under folder; name is the locale,
// "/" and the file name, as a language-data folder holds it. False, with the
// path on stderr, when the file cannot be written.
inline bool WritePackageFile(const std::filesystem::path& folder, const std::string& name, const uint8_t* bytes,
                             size_t size) {
    const std::filesystem::path path = folder / name;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(size));
    if (!file) {
        std::fprintf(stderr, "cannot write %s\n", path.string().c_str());
        return false;
    }
    return true;
}

}  // namespace nwsinger2::testing
