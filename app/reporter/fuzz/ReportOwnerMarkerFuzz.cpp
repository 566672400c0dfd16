#include <cstddef>
#include <cstdint>

#include "app/common/TextFromBytes.h"
#include "app/reporter/ReportDatabaseFolders.h"

namespace cantelo {

// The owner marker of a crash database folder, as a later run reads it back.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Read back as the reporter reads a marker file's bytes.
    const juce::String text = TextFromBytes(reinterpret_cast<const char*>(data), size);
    juce::String owner;
    juce::int64 processId = 0;
    if (ReportDatabaseFolders::ParseOwnerMarker(text, owner, processId) && (processId <= 0 || owner.isEmpty()))
        __builtin_trap();
    return 0;
}

}  // namespace cantelo
