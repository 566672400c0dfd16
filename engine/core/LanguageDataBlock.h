#pragma once

#include <cstdint>
#include <string>

namespace nwsinger2 {

// One named block of language data in the caller's memory, such as the
// block "/dict.bin". The engine reads it during the call it is passed to and
// keeps no reference to it afterwards.
struct LanguageDataBlock {
    uint64_t size = 0;
    const void* data = nullptr;
    // The file name under which the readers look the block up.
    std::string name;
};

}  // namespace nwsinger2
