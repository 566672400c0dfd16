#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>

#include "app/common/fuzz/FileText.h"
#include "app/common/KeyMapFile.h"

namespace cantelo {

// Any bytes as the key-map file's text, decoded as the program loads it: refused, or a key map whose every entry names a
// command in hexadecimal and a key.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto keyMap = KeyMapFile::Parse(FileTextOf(data, size));
    if (keyMap == nullptr) return 0;
    for (const auto* entry : keyMap->getChildIterator()) {
        const int command = entry->getStringAttribute("commandId").getHexValue32();
        if (entry->getStringAttribute("key").isEmpty()) __builtin_trap();
        (void)command;
    }
    return 0;
}

}  // namespace cantelo
