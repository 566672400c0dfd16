#include "platform/ModuleFolder.h"

#include <cstdint>
#include <fstream>
#include <sstream>

namespace cantelo::platform {

namespace {

// The loader's own record of a module's name may be relative or a bare name
// (the program as it was typed); the memory map always holds the full path.
std::string FindMappedFileHolding(uintptr_t address) {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        std::istringstream fields(line);
        std::string range, permissions, offset, device, inode, path;
        fields >> range >> permissions >> offset >> device >> inode;
        std::getline(fields >> std::ws, path);
        const size_t dash = range.find('-');
        if (dash == std::string::npos || path.empty() || path.front() != '/') continue;
        const uintptr_t begin = std::stoull(range.substr(0, dash), nullptr, 16);
        const uintptr_t end = std::stoull(range.substr(dash + 1), nullptr, 16);
        if (address >= begin && address < end) return path;
    }
    return {};
}

}  // namespace

std::string GetModuleFolder() {
    const std::string path = FindMappedFileHolding(reinterpret_cast<uintptr_t>(&GetModuleFolder));
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {};
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

}  // namespace cantelo::platform
