#include <juce_core/juce_core.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "app/common/JsonText.h"
#include "app/common/fuzz/FileText.h"

namespace cantelo {

namespace {

int DepthOf(const juce::var& value) {
    int deepest = 0;
    if (const auto* elements = value.getArray()) {
        for (const auto& element : *elements) deepest = std::max(deepest, DepthOf(element));
        return deepest + 1;
    }
    if (auto* object = value.getDynamicObject()) {
        for (const auto& property : object->getProperties()) deepest = std::max(deepest, DepthOf(property.value));
        return deepest + 1;
    }
    return 0;
}

}  // namespace

// Any bytes as JSON text from outside: reading never overflows the stack or a number,
// the clean-up of numbers is idempotent, and nothing deeper than the limit is read.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const juce::String text = FileTextOf(data, size);
    const juce::String readable = MakeJsonNumbersReadable(text);
    if (MakeJsonNumbersReadable(readable) != readable) __builtin_trap();
    juce::var value;
    const bool read = ReadJsonText(text, value).wasOk();
    if (read && DepthOf(value) > kMostJsonNesting) __builtin_trap();
    if (read && JsonNestingDepth(text) > kMostJsonNesting) __builtin_trap();
    if (!read && !value.isVoid()) __builtin_trap();
    return 0;
}

}  // namespace cantelo
