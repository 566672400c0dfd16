#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "app/common/CommonUtilities.h"
#include "app/common/TextFromBytes.h"

// Any two version texts (as the web service, voices and config.json give them):
// the comparison says -1, 0 or 1, a version equals itself, and swapping the two
// turns the answer round.

namespace cantelo {

namespace {

constexpr size_t kMostVersionBytes = 64;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    const juce::String a = TextFromBytes(input.ConsumeRandomLengthString(kMostVersionBytes));
    const juce::String b = TextFromBytes(input.ConsumeRemainingBytesAsString());
    const int result = CompareVersionStrings(a, b);
    if (result < -1 || result > 1) __builtin_trap();
    if (a.isEmpty() || b.isEmpty()) return 0;
    if (CompareVersionStrings(a, a) != 0 || CompareVersionStrings(b, a) != -result) __builtin_trap();
    return 0;
}

}  // namespace cantelo
