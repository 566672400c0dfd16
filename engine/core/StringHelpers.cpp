/*
 * Classifies, trims and changes the case of text byte by byte with plain range tests, so bytes
 * outside ASCII keep their value. Trimming and case changes work in place, while the yes/no tests
 * compare a lower-case copy and leave their input alone. Multi-byte text needs a range object to
 * tell how far each character reaches.
 */
#include "engine/core/StringHelpers.h"

namespace nwsinger2 {

namespace {

char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
char UpperAscii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string LowerCopy(const std::string& text) {
    std::string lower = text;
    ToLower(lower);
    return lower;
}

}  // namespace

const std::string& GetSpaceCharacters() {
    static const std::string spaces = " \t\r\n";
    return spaces;
}

bool IsAsciiLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

void TrimString(std::string& text) {
    size_t end = text.size();
    while (end > 0 && IsSpaceChar(text[end - 1])) --end;
    size_t first = 0;
    while (first < end && IsSpaceChar(text[first])) ++first;
    // The tail goes first because both positions refer to the untrimmed text; for blank text end
    // is 0 and everything is erased here.
    text.erase(end);
    text.erase(0, first);
}

void TrimAndUnquote(std::string& text) {
    TrimString(text);
    // At least two characters, or a lone quote would count as both ends of a pair. Blanks inside
    // the quotes stay.
    if (text.size() >= 2 && text.front() == text.back() && (text.front() == '"' || text.front() == '\'')) {
        text = text.substr(1, text.size() - 2);
    }
}

size_t FindFirstNonSpace(const std::string& text, size_t position) {
    return text.find_first_not_of(GetSpaceCharacters(), position);
}

size_t FindFirstSpace(const std::string& text) {
    return text.find_first_of(GetSpaceCharacters());
}

bool IsIntegerString(const std::string& text) {
    if (text.empty()) return false;
    for (size_t i = text[0] == '-' ? 1 : 0; i < text.size(); ++i) {
        if (!IsDigit(text[i])) return false;
    }
    return true;
}

bool IsTrueString(const std::string& text) {
    if (text.size() == 1) return text[0] == '1' || text[0] == 'T' || text[0] == 't';
    const std::string lower = LowerCopy(text);
    return lower == "true" || lower == "on";
}

bool IsFalseString(const std::string& text) {
    if (text.size() == 1) return text[0] == '0' || text[0] == 'F' || text[0] == 'f';
    const std::string lower = LowerCopy(text);
    return lower == "false" || lower == "off";
}

// Accepts "ok" and "ng" but gives 0 for "on" and "off", the reverse of IsTrueString and
// IsFalseString.
int32_t ParseBooleanString(const std::string& text) {
    if (text.size() == 1) {
        if (text[0] == '1' || text[0] == 't' || text[0] == 'T') return 1;
        if (text[0] == '0' || text[0] == 'f' || text[0] == 'F') return -1;
        return 0;
    }
    const std::string lower = LowerCopy(text);
    if (lower == "ok" || lower == "true") return 1;
    if (lower == "ng" || lower == "false") return -1;
    return 0;
}

void ToLower(std::string& text) {
    for (char& c : text) c = LowerAscii(c);
}

void ToUpperString(std::string& text) {
    for (char& c : text) c = UpperAscii(c);
}

void ToLowerSingleByteChars(std::string& text, const ICharRange& range) {
    for (size_t i = 0; i < text.size();) {
        const uint64_t length = range.GetCharLength(static_cast<uint8_t>(text[i]));
        // Later bytes of a multi-byte character may look like ASCII letters, so they are skipped
        // and not lowered.
        if (length <= 1) text[i] = LowerAscii(text[i]);
        // Compared with what is left rather than added to i, so a large length cannot overflow; a
        // character cut off at the end stops the loop.
        if (length >= text.size() - i) break;
        // A length of 0 counts as one byte, or the loop would not advance.
        i += length == 0 ? 1 : static_cast<size_t>(length);
    }
}

}  // namespace nwsinger2
