#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "synthesisdata/TalkMetadata.h"

// Any text as a talk track's metadata: a code comes back, or one of the
// number errors the conversion documents.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string metadata(reinterpret_cast<const char*>(data), size);
    std::string edited;
    std::string base;
    try {
        nwsynthesisdata::ConvertTalkMetadata(metadata, edited, base);
    } catch (const std::invalid_argument&) {
    } catch (const std::out_of_range&) {
    }
    return 0;
}
