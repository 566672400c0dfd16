#include <cstddef>
#include <cstdint>

#include "app/common/AppUUIDFile.h"
#include "app/common/fuzz/FileText.h"

// Any bytes as the app_uuid file: what is taken from it is always a lower-case
// dashed identifier that reads back as itself.

namespace cantelo {

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const juce::String text = FileTextOf(data, size);
    const juce::String identifier = AppUUIDFile::ParseStored(text);
    if (identifier.isEmpty()) return 0;
    constexpr int kDashedLength = 36;
    if (identifier.length() != kDashedLength || identifier != identifier.toLowerCase() ||
        !AppUUIDFile::IsValid(identifier) || AppUUIDFile::ParseStored(identifier) != identifier)
        __builtin_trap();
    return 0;
}

}  // namespace cantelo
