// CompareVersionStrings, the dotted-version comparison of CommonUtilities.
#include <cstdlib>

#include "app/common/CommonUtilities.h"

namespace cantelo {

namespace {

// A field converts like the C library's decimal conversion: leading blanks, an
// optional sign, digits up to the first non-digit; no digits count 0.
long FieldValue(const juce::String& field) {
    return std::strtol(field.toRawUTF8(), nullptr, 10);
}

}  // namespace

int CompareVersionStrings(const juce::String& a, const juce::String& b) {
    if (a.isEmpty()) return 1;
    if (b.isEmpty()) return -1;
    // Tokens keep empty fields: "1..2" has three.
    const auto fieldsOfA = juce::StringArray::fromTokens(a, ".", "");
    const auto fieldsOfB = juce::StringArray::fromTokens(b, ".", "");
    const int common = juce::jmin(fieldsOfA.size(), fieldsOfB.size());
    for (int i = 0; i < common; ++i) {
        const long valueOfA = FieldValue(fieldsOfA[i]);
        const long valueOfB = FieldValue(fieldsOfB[i]);
        if (valueOfA > valueOfB) return 1;
        if (valueOfA < valueOfB) return -1;
    }
    return 0;
}

bool IsUpdateIgnored(const juce::String& ignoredVersion, const juce::String& offeredVersion) {
    return ignoredVersion.isNotEmpty() && offeredVersion.isNotEmpty() &&
           CompareVersionStrings(ignoredVersion, offeredVersion) >= 0;
}

}  // namespace cantelo
