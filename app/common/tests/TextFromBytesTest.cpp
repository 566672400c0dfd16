/*
 * Checks that bytes forming valid UTF-8 are kept as such and that other bytes are read one by one
 * as Windows-1252, so the result is valid text either way.
 */
#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <string>

#include "app/common/TextFromBytes.h"

namespace cantelo {

TEST(TextFromBytes, WellFormedUtf8StaysAndAnythingElseReadsAsWindows1252) {
    // The bytes are a std::string so that one case can hold a null, where the text ends. In the
    // fallback E3 81 becomes U+00E3 and U+0081, while 80 becomes the euro sign U+20AC; 81 has no
    // Windows-1252 character and keeps its number.
    const struct {
        std::string bytes;
        juce::String text;
    } cases[] = {
        {"ka", "ka"},
        {"\xe3\x81\x8b", juce::String::charToString(0x304b)},
        {"\xf0\x9f\x8e\xb5", juce::String::charToString(0x1f3b5)},
        {"caf\xe9", juce::String("caf") + juce::String::charToString(0xe9)},
        {"\x80\x81", juce::String::charToString(0x20ac) + juce::String::charToString(0x81)},
        {"\xe3\x81", juce::String::charToString(0xe3) + juce::String::charToString(0x81)},      // cut short
        {"\xc1\x81", juce::String::charToString(0xc1) + juce::String::charToString(0x81)},      // overlong "A"
        {"\xed\xa0\x80", juce::String::charToString(0xed) + juce::String::charToString(0xa0) +  // a surrogate
                             juce::String::charToString(0x20ac)},
        {"\xf4\x90\x80\x80", juce::String::charToString(0xf4) + juce::String::charToString(0x90) +  // past U+10FFFF
                                 juce::String::charToString(0x20ac) + juce::String::charToString(0x20ac)},
        {std::string("ab\0\xff", 4), "ab"},
        {"", ""},
    };
    for (const auto& c : cases) {
        const juce::String text = TextFromBytes(c.bytes);
        EXPECT_EQ(text, c.text) << c.bytes;
        // Holds for the damaged inputs too, so callers can write the text out as UTF-8 again.
        EXPECT_TRUE(
            juce::CharPointer_UTF8::isValidString(text.toRawUTF8(), static_cast<int>(text.getNumBytesAsUTF8())));
    }
}

}  // namespace cantelo
