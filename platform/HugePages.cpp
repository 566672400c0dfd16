/*
 * Asks for huge pages through madvise, after trimming the block to the whole huge pages inside it.
 * The page size comes from the kernel's sysfs file, and a size of 0 turns the request off.
 */
#include "platform/HugePages.h"

#include <sys/mman.h>

#include <cstdint>
#include <fstream>

namespace cantelo::platform {

namespace {

constexpr const char* kHugePageSizeFile = "/sys/kernel/mm/transparent_hugepage/hpage_pmd_size";

std::size_t ReadHugePageSize() {
    std::ifstream file(kHugePageSizeFile);
    std::size_t size = 0;
    if (!(file >> size)) return 0;
    return size;
}

}  // namespace

std::size_t HugePageSize() {
    static const std::size_t size = ReadHugePageSize();
    return size;
}

void AdviseHugePages(void* block, std::size_t bytes) {
#if defined(MADV_HUGEPAGE)
    const std::size_t page = HugePageSize();
    if (page == 0 || bytes < page) return;
    const auto start = reinterpret_cast<std::uintptr_t>(block);
    // With pages of 2 MiB, a block from 1 to 7 MiB is advised from 2 to 6 MiB.
    const std::uintptr_t first = (start + page - 1) / page * page;
    const std::uintptr_t end = (start + bytes) / page * page;
    // Refused (an old kernel, a mapping of another kind), the block stays as it was.
    if (end > first) madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
#else
    (void)block;
    (void)bytes;
#endif
}

}  // namespace cantelo::platform
