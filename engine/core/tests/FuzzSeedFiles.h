#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace nwsinger2::testing {

// Seed corpora of fuzz targets hold valid inputs made by the code itself.
// Tests keep each seed file equal to what the code produces; with
// CANTELO_WRITE_FUZZ_SEEDS=1 in the environment they rewrite the files.
inline void ExpectSeedFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    const char* write = std::getenv("CANTELO_WRITE_FUZZ_SEEDS");
    if (write != nullptr && std::string(write) == "1") {
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    std::ifstream file(path, std::ios::binary);
    ASSERT_TRUE(file) << path;
    const std::vector<uint8_t> stored{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (stored == bytes) return;
    const auto at = std::mismatch(stored.begin(), stored.end(), bytes.begin(), bytes.end()).first;
    ADD_FAILURE() << path << ": the stored seed (" << stored.size() << " bytes) differs from what the code makes ("
                  << bytes.size() << " bytes) from byte " << (at - stored.begin())
                  << " on; CANTELO_WRITE_FUZZ_SEEDS=1 rewrites it";
}

// A fuzz input whose first byte tells the target what the rest is.
inline std::vector<uint8_t> WithSelector(uint8_t selector, const std::vector<uint8_t>& bytes) {
    std::vector<uint8_t> selected(bytes.size() + 1);
    selected[0] = selector;
    std::copy(bytes.begin(), bytes.end(), selected.begin() + 1);
    return selected;
}

}  // namespace nwsinger2::testing
