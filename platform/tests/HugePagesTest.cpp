#include <gtest/gtest.h>
#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/HugePages.h"

namespace {

using cantelo::platform::AdviseHugePages;
using cantelo::platform::HugePageSize;

// Whether the mapping holding the address is marked for huge pages ("hg" among the
// flags the system lists for it).
bool MarkedForHugePages(std::uintptr_t address) {
    std::ifstream maps("/proc/self/smaps");
    std::string line;
    bool inside = false;
    while (std::getline(maps, line)) {
        const std::string first = line.substr(0, line.find(' '));
        if (first.empty()) continue;
        if (first.back() != ':') {
            // A mapping's own line: its range first, as two hexadecimal addresses.
            const std::size_t dash = first.find('-');
            const auto from = static_cast<std::uintptr_t>(std::stoull(first.substr(0, dash), nullptr, 16));
            const auto to = static_cast<std::uintptr_t>(std::stoull(first.substr(dash + 1), nullptr, 16));
            inside = address >= from && address < to;
        } else if (inside && first == "VmFlags:") {
            return (line + " ").find(" hg ") != std::string::npos;
        }
    }
    return false;
}

// A mapping of its own, starting on a huge page, so that what is marked can be told.
struct Region {
    explicit Region(std::size_t pages) : bytes(pages * HugePageSize()) {
        const std::size_t page = HugePageSize();
        mapped = mmap(nullptr, bytes + page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED) return;
        start = (reinterpret_cast<std::uintptr_t>(mapped) + page - 1) / page * page;
    }
    ~Region() {
        if (mapped != MAP_FAILED) munmap(mapped, bytes + HugePageSize());
    }
    std::size_t bytes;
    void* mapped = MAP_FAILED;
    std::uintptr_t start = 0;
};

}  // namespace

TEST(HugePages, OnlyTheHugePagesWhollyWithinTheBlockAreMarked) {
    const std::size_t page = HugePageSize();
    if (page == 0) {
        // A system without huge pages: the advice leaves the block as it was.
        std::vector<unsigned char> block(8 << 20, 0x5a);
        AdviseHugePages(block.data(), block.size());
        EXPECT_EQ(std::count(block.begin(), block.end(), 0x5a), static_cast<std::ptrdiff_t>(block.size()));
        return;
    }
    constexpr std::size_t kSmall = 4096;
    // Offsets and lengths in small pages and huge pages; the marked huge pages as the
    // first and the one past the last (equal for none).
    struct Case {
        const char* what;
        std::size_t offset;
        std::size_t bytes;
        int firstMarked;
        int endMarked;
    };
    const Case cases[] = {
        {"starting and ending on huge pages", page, 3 * page, 1, 4},
        {"starting a little past one", page + 16, 3 * page, 2, 4},
        {"ending a little before one", page, 3 * page - kSmall, 1, 3},
        {"unaligned at both ends", page - 64, 3 * page + 128, 1, 4},
        {"one huge page exactly", 2 * page, page, 2, 3},
        {"smaller than a huge page", page + kSmall, page - 2 * kSmall, 0, 0},
        {"larger than one but holding none whole", page + kSmall, page, 0, 0},
        {"nothing", 2 * page, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Region region(6);
        ASSERT_NE(region.mapped, MAP_FAILED);
        auto* block = reinterpret_cast<unsigned char*>(region.start + c.offset);
        std::memset(block, 0x5a, c.bytes);
        AdviseHugePages(block, c.bytes);
        for (int huge = 0; huge < 6; ++huge) {
            SCOPED_TRACE(huge);
            const bool expected = huge >= c.firstMarked && huge < c.endMarked;
            const std::uintptr_t at = region.start + static_cast<std::size_t>(huge) * page;
            EXPECT_EQ(MarkedForHugePages(at), expected);
            EXPECT_EQ(MarkedForHugePages(at + page - 1), expected);
        }
        bool kept = true;
        for (std::size_t i = 0; i < c.bytes; ++i) kept = kept && block[i] == 0x5a;
        EXPECT_TRUE(kept);
    }
}
