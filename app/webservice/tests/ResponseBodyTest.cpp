/*
 * Checks that a response body is read up to a size bound and that its bytes turn into valid UTF-8
 * text. The size test runs a fake stream through ReadResponseBody, once with a known length and
 * once without; the text test hands byte strings to ResponseText and compares the result byte by
 * byte.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "app/webservice/ResponseBody.h"

namespace cantelo {

namespace {

// A body of the given size, in pieces of at most pieceBytes, from a stream that
// announces its length or does not.
class BodyStream : public juce::InputStream {
public:
    BodyStream(size_t bytes, bool announces, int pieceBytes = 7000)
        : size(bytes), announces(announces), pieceBytes(pieceBytes) {}
    // JUCE streams return -1 for a length they do not know.
    juce::int64 getTotalLength() override { return announces ? static_cast<juce::int64>(size) : -1; }
    bool isExhausted() override { return position >= size; }
    juce::int64 getPosition() override { return static_cast<juce::int64>(position); }
    bool setPosition(juce::int64) override { return false; }
    int read(void* destination, int wanted) override {
        // Hands out the smallest of the three amounts, so one read is seldom the whole: 50000
        // bytes come as seven pieces of 7000 and one of 1000. At the end the count is 0.
        const size_t count = std::min({static_cast<size_t>(wanted), size - position, static_cast<size_t>(pieceBytes)});
        std::memset(destination, 'b', count);
        position += count;
        return static_cast<int>(count);
    }

private:
    const size_t size;
    const bool announces;
    const int pieceBytes;
    size_t position = 0;
};

}  // namespace

TEST(ResponseBody, ABodyIsReadUpToTheBoundWithOrWithoutAnAnnouncedLength) {
    constexpr size_t kBound = 50000;
    struct Case {
        const char* what;
        size_t bytes;
        bool read;
    };
    const Case cases[] = {
        {"nothing", 0, true},
        {"one byte below the bound", kBound - 1, true},
        {"exactly the bound", kBound, true},
        {"one byte past the bound", kBound + 1, false},
        {"far past the bound", 40 * kBound, false},
    };
    for (const bool announces : {true, false}) {
        for (const auto& c : cases) {
            BodyStream stream(c.bytes, announces);
            juce::MemoryBlock body;
            EXPECT_EQ(ReadResponseBody(stream, kBound, body), c.read) << c.what << (announces ? ", announced" : "");
            // A refused body must leave the block empty, not filled up to the bound.
            EXPECT_EQ(body.getSize(), c.read ? c.bytes : 0u) << c.what << (announces ? ", announced" : "");
        }
    }
}

TEST(ResponseText, AServersMalformedUtf8BecomesWellFormedTextAndWellFormedTextStaysAsSent) {
    // Bytes that are not valid UTF-8 are expected as their Windows-1252 characters: the cut-off e2
    // 82 becomes U+00E2 and U+201A, five bytes in UTF-8. The last row needs its size given, as
    // strlen would stop at the null byte inside it.
    const struct {
        const char* bytes;
        const char* text;  // null: as sent
        size_t size = 0;   // 0: up to the first null byte
    } cases[] = {
        {"{\"url\": \"https://example.org/a\"}", nullptr},
        {"caf\xc3\xa9 \xe2\x82\xac", nullptr},
        {"{e222\xc0\xb0.{", "{e222\xc3\x80\xc2\xb0.{"},    // an overlong "0"
        {"a\xe2\x82", "a\xc3\xa2\xe2\x80\x9a"},            // cut short at the end
        {"\xed\xa0\x80", "\xc3\xad\xc2\xa0\xe2\x82\xac"},  // a surrogate
        {"ab\0cd", "ab", 5},
    };
    for (const auto& c : cases) {
        const size_t size = c.size != 0 ? c.size : std::strlen(c.bytes);
        const juce::String text = ResponseText(juce::MemoryBlock(c.bytes, size));
        const char* expected = c.text != nullptr ? c.text : c.bytes;
        EXPECT_EQ(std::string(text.toRawUTF8()), std::string(expected)) << c.bytes;
        EXPECT_TRUE(juce::CharPointer_UTF8::isValidString(text.toRawUTF8(), static_cast<int>(text.getNumBytesAsUTF8())))
            << c.bytes;
    }
}

}  // namespace cantelo
