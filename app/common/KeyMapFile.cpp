/*
 * Reads key bindings from a small XML subset into a juce::XmlElement and writes such an element
 * back through AtomicFile. Read checks the file and passes its text to Parse, which runs a
 * KeyMapReader over it and then checks the attributes of the entries. The reader holds a single
 * position that only moves forward. A helper that meets something unexpected makes the whole read
 * return null, so a caller gets a complete tree or nothing.
 */
#include "app/common/KeyMapFile.h"

#include <cctype>
#include <string>

#include "app/common/AtomicFile.h"

namespace cantelo {

namespace KeyMapFile {

namespace {

constexpr const char* kRoot = "KEYMAPPINGS";
constexpr const char* kMapping = "MAPPING";
constexpr const char* kUnmapping = "UNMAPPING";
constexpr unsigned long kLargestCharacter = 0x10FFFF;

// A strict reader of the one shape a key map has: an optional declaration, the root
// element with attributes, and empty MAPPING and UNMAPPING elements with attributes.
// A general XML parser is more than this needs, and a damaged file must end in a
// refusal, never in a parser that loops over it.
class KeyMapReader {
public:
    explicit KeyMapReader(std::string textIn) : text(std::move(textIn)) {}

    // Consumes the text from the current position, so one reader object serves one call. Comments,
    // a doctype or loose text between elements give null, because ReadElement wants "<" directly
    // followed by a name.
    std::unique_ptr<juce::XmlElement> Read() {
        if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) at = 3;
        SkipSpace();
        if (Accept("<?xml")) {
            // The declaration is skipped up to its "?>" without being examined, so the encoding it
            // names has no effect.
            const size_t end = text.find("?>", at);
            if (end == std::string::npos) return nullptr;
            at = end + 2;
            SkipSpace();
        }
        auto root = ReadElement();
        if (root == nullptr || !root->hasTagName(kRoot)) return nullptr;
        // The flag still describes the root here; the entries read in the loop overwrite it.
        if (!selfClosed) {
            for (;;) {
                SkipSpace();
                // Tried before ReadElement, which would consume the "<" of the closing tag and
                // then fail on its "/".
                if (Accept("</")) break;
                auto entry = ReadElement();
                // An entry must end in "/>"; one written as a start and end tag pair is refused
                // even when it has no content.
                if (entry == nullptr || !selfClosed || (!entry->hasTagName(kMapping) && !entry->hasTagName(kUnmapping)))
                    return nullptr;
                root->addChildElement(entry.release());
            }
            // Accept matches only a prefix, but the ">" demanded after optional blanks rules out a
            // longer tag name.
            if (!Accept(kRoot)) return nullptr;
            SkipSpace();
            if (!Accept(">")) return nullptr;
        }
        SkipSpace();
        return at == text.size() ? std::move(root) : nullptr;
    }

private:
    // An element's start tag with its attributes; selfClosed tells whether it ended "/>".
    std::unique_ptr<juce::XmlElement> ReadElement() {
        if (!Accept("<")) return nullptr;
        const std::string name = ReadName();
        if (name.empty()) return nullptr;
        auto element = std::make_unique<juce::XmlElement>(juce::String(name));
        for (;;) {
            // Blanks are optional before "/>" and ">" but required before an attribute, so the
            // result is kept until both endings have been ruled out.
            const bool spaced = SkipSpace();
            if (Accept("/>")) {
                selfClosed = true;
                return element;
            }
            if (Accept(">")) {
                selfClosed = false;
                return element;
            }
            const std::string attribute = ReadName();
            // A repeated attribute is refused here because setAttribute would silently replace the
            // first value.
            if (!spaced || attribute.empty() || element->hasAttribute(juce::String(attribute))) return nullptr;
            SkipSpace();
            if (!Accept("=")) return nullptr;
            SkipSpace();
            std::string value;
            if (!ReadQuoted(value)) return nullptr;
            element->setAttribute(juce::String(attribute), juce::String::fromUTF8(value.data(), static_cast<int>(value.size())));
        }
    }

    // The cast is needed because isalnum is undefined for negative values, which bytes above 0x7F
    // have where char is signed. A name such as "a-b" stops at "a", and the caller then fails on
    // the "-".
    std::string ReadName() {
        const size_t start = at;
        while (at < text.size() && (std::isalnum(static_cast<unsigned char>(text[at])) || text[at] == '_')) ++at;
        return text.substr(start, at - start);
    }

    // Appends the decoded text to value and leaves the position after the closing quote. On
    // failure both may be partly advanced, which doesn't matter as the whole read is then
    // abandoned.
    bool ReadQuoted(std::string& value) {
        if (at >= text.size() || (text[at] != '"' && text[at] != '\'')) return false;
        const char quote = text[at++];
        for (;;) {
            if (at >= text.size()) return false;
            const char c = text[at++];
            // Checked once at the end, since a multi-byte character arrives here one byte at a
            // time.
            if (c == quote) return juce::CharPointer_UTF8::isValidString(value.data(), static_cast<int>(value.size()));
            if (c == '<') return false;
            if (c != '&') {
                value += c;
                continue;
            }
            const size_t end = text.find(';', at);
            // Ten characters leave room for "#x" with 8 hex digits or "#" with 9 decimal digits.
            // Both fit a 32-bit unsigned long, so raising this limit could make stoul in
            // AppendEntity throw.
            if (end == std::string::npos || end - at > 10) return false;
            const std::string entity = text.substr(at, end - at);
            at = end + 1;
            if (!AppendEntity(entity, value)) return false;
        }
    }

    static bool AppendEntity(const std::string& entity, std::string& value) {
        const struct {
            const char* name;
            char character;
        } named[] = {{"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"quot", '"'}, {"apos", '\''}};
        for (const auto& n : named)
            if (entity == n.name) {
                value += n.character;
                return true;
            }
        if (entity.size() < 2 || entity[0] != '#') return false;
        // "#x41" leaves the digits "41" in base 16 and "#65" leaves "65" in base 10; both give
        // code 65, "A". A bare "#x" leaves no digits and is refused.
        const bool hex = entity[1] == 'x' || entity[1] == 'X';
        const std::string digits = entity.substr(hex ? 2 : 1);
        if (digits.empty() || digits.find_first_not_of(hex ? "0123456789abcdefABCDEF" : "0123456789") != std::string::npos)
            return false;
        const unsigned long code = std::stoul(digits, nullptr, hex ? 16 : 10);
        // Zero would terminate the string early, and the range D800 to DFFF holds surrogates,
        // which are not characters on their own.
        if (code == 0 || code > kLargestCharacter || (code >= 0xD800 && code <= 0xDFFF)) return false;
        value += juce::String::charToString(static_cast<juce::juce_wchar>(code)).toStdString();
        return true;
    }

    bool SkipSpace() {
        const size_t start = at;
        while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\r' || text[at] == '\n')) ++at;
        return at > start;
    }

    // Moves on only after a full match, so callers can try alternatives in turn. The position may
    // equal the text's size but must not exceed it, or compare throws.
    bool Accept(const char* token) {
        const size_t length = std::char_traits<char>::length(token);
        if (text.compare(at, length, token) != 0) return false;
        at += length;
        return true;
    }

    std::string text;
    size_t at = 0;
    bool selfClosed = false;
};

bool IsHexIdentifier(const juce::String& text) {
    // Eight hex digits are 32 bits, the width of a JUCE command ID.
    return text.isNotEmpty() && text.length() <= 8 && text.containsOnly("0123456789abcdefABCDEF");
}

}  // namespace

std::unique_ptr<juce::XmlElement> Parse(const juce::String& text) {
    std::unique_ptr<juce::XmlElement> root = KeyMapReader(text.toStdString()).Read();
    if (root == nullptr) return nullptr;
    // A missing attribute reads as an empty string, so absent and empty ones are both refused. A
    // root without entries passes.
    for (const auto* entry : root->getChildIterator())
        if (!IsHexIdentifier(entry->getStringAttribute("commandId")) || entry->getStringAttribute("key").isEmpty())
            return nullptr;
    return root;
}

std::unique_ptr<juce::XmlElement> Read(const juce::File& file) {
    if (!file.existsAsFile() || file.getSize() > kMaxFileBytes) return nullptr;
    return Parse(file.loadFileAsString());
}

bool Write(const juce::File& file, const juce::XmlElement& keyMap) {
    if (!file.getParentDirectory().createDirectory().wasOk()) return false;
    // Kept in a local because toRawUTF8 points into the string, which must live until the write is
    // done.
    const juce::String text = keyMap.toString();
    return AtomicFile::Write(file, text.toRawUTF8(), text.getNumBytesAsUTF8());
}

}  // namespace KeyMapFile

}  // namespace cantelo
