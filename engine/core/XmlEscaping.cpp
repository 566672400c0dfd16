/*
 * Turns special characters into entities for writing and references back into characters for
 * reading. WriteEscapedXml streams the text in runs between special characters.
 * DecodeXmlReferences rebuilds the string in one pass, asking AppendReference about each "&"; that
 * tries the five predefined names first, then a decimal or hexadecimal number. A reference that
 * cannot be resolved stays in the text as it stands.
 */
#include "engine/core/XmlEscaping.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/WideText.h"

namespace nwsinger2 {

namespace {

constexpr uint32_t kLargestCodePoint = 0x10FFFF;
constexpr uint32_t kFirstSurrogate = 0xD800;
constexpr uint32_t kLastSurrogate = 0xDFFF;
// Room for the longest character references with a few leading zeros; the
// search for ";" never runs further than this.
constexpr size_t kLongestReference = 32;

struct NamedEntity {
    const char* name;
    char character;
};

constexpr NamedEntity kPredefinedEntities[] = {
    {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''},
};

int DigitValue(char c, uint32_t base) {
    int value = -1;
    if (c >= '0' && c <= '9') value = c - '0';
    if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
    if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
    // Letters get their value whatever the base, and this test rejects them for decimal: "a" is
    // 10, which is not below 10.
    return value >= 0 && static_cast<uint32_t>(value) < base ? value : -1;
}

// The code point of "#123" or "#x7B"; false when it names no character.
bool ParseNumericReference(const char* body, size_t length, uint32_t& codePoint) {
    if (length < 2 || body[0] != '#') return false;
    uint32_t base = 10;
    size_t at = 1;
    if (body[1] == 'x' || body[1] == 'X') {
        base = 16;
        at = 2;
    }
    if (at >= length) return false;
    codePoint = 0;
    for (; at < length; ++at) {
        const int digit = DigitValue(body[at], base);
        if (digit < 0) return false;
        codePoint = codePoint * base + static_cast<uint32_t>(digit);
        // Checking after each digit keeps the product within 32 bits, since the value before a
        // step is never above 0x10FFFF, however many digits follow.
        if (codePoint > kLargestCodePoint) return false;
    }
    return codePoint != 0 && (codePoint < kFirstSurrogate || codePoint > kLastSurrogate);
}

// Appends what the reference between "&" and ";" stands for; false when it
// stands for nothing we know.
bool AppendReference(const char* body, size_t length, std::string& out) {
    for (const NamedEntity& entity : kPredefinedEntities) {
        if (std::strlen(entity.name) == length && std::memcmp(entity.name, body, length) == 0) {
            out += entity.character;
            return true;
        }
    }
    uint32_t codePoint = 0;
    if (!ParseNumericReference(body, length, codePoint)) return false;
    out += cantelo::platform::WideToUtf8(std::wstring(1, static_cast<wchar_t>(codePoint)));
    return true;
}

}  // namespace

void WriteEscapedXml(std::ostream& stream, const std::string& text) {
    size_t plainFrom = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char* entity = nullptr;
        switch (text[i]) {
            case '&': entity = "&amp;"; break;
            case '<': entity = "&lt;"; break;
            case '>': entity = "&gt;"; break;
            case '"': entity = "&quot;"; break;
            // This continues the for loop, so an ordinary character just lengthens the pending
            // run. For "a<b" the run "a" goes out at "<", then the entity, and the write after the
            // loop sends "b".
            default: continue;
        }
        stream.write(text.data() + plainFrom, static_cast<std::streamsize>(i - plainFrom));
        stream << entity;
        plainFrom = i + 1;
    }
    stream.write(text.data() + plainFrom, static_cast<std::streamsize>(text.size() - plainFrom));
}

void DecodeXmlReferences(std::string& text) {
    size_t at = text.find('&');
    if (at == std::string::npos) return;
    std::string decoded(text, 0, at);
    while (at < text.size()) {
        if (text[at] == '&') {
            // Leaves room for a body of 32 characters and its ";". When no ";" is found, end
            // equals searchEnd and the test below fails.
            const size_t searchEnd = std::min(text.size(), at + 2 + kLongestReference);
            const auto semicolon = std::find(text.begin() + static_cast<std::ptrdiff_t>(at) + 1,
                                             text.begin() + static_cast<std::ptrdiff_t>(searchEnd), ';');
            const auto end = static_cast<size_t>(semicolon - text.begin());
            if (end < searchEnd && AppendReference(text.data() + at + 1, end - at - 1, decoded)) {
                // Resuming behind the ";" means decoded output is never decoded again: "&amp;lt;"
                // becomes "&lt;", not "<".
                at = end + 1;
                continue;
            }
        }
        // After a failed reference only the "&" is copied, so a valid one inside the searched
        // stretch is still found: "& &lt;" becomes "& <".
        decoded += text[at++];
    }
    text.swap(decoded);
}

}  // namespace nwsinger2
