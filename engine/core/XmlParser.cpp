#include "engine/core/XmlParser.h"

#include <cstdint>
#include <vector>

#include "engine/core/StreamException.h"
#include "engine/core/StringHelpers.h"
#include "engine/core/TextEncoding.h"
#include "engine/core/XmlEscaping.h"

namespace nwsinger2 {

namespace {

constexpr uint64_t kCopyBlockBytes = 64 * 1024;
constexpr size_t kInspectedBytes = 2;
// Each UTF-16 code unit becomes at most three UTF-8 bytes (a surrogate pair,
// two units, becomes four).
constexpr uint64_t kUtf8BytesPerUtf16Unit = 3;

enum class Utf16Order { kNone, kLittleEndian, kBigEndian };

Utf16Order DetectUtf16(uint8_t first, uint8_t second) {
    if (first == 0xFE && second == 0xFF) return Utf16Order::kBigEndian;
    if (first == 0xFF && second == 0xFE) return Utf16Order::kLittleEndian;
    if (first == '<' && second == 0) return Utf16Order::kLittleEndian;
    if (first == 0 && second == '<') return Utf16Order::kBigEndian;
    return Utf16Order::kNone;
}

void CopyWholeStream(IInputStream& stream, MemoryStream& text) {
    std::vector<uint8_t> block(kCopyBlockBytes);
    text.Clear();
    for (;;) {
        const uint64_t got = stream.Read(block.data(), block.size());
        if (got == 0) break;
        text.Write(block.data(), got);
    }
}

bool EndsWith(const std::string& text, const char* tail, size_t tailLength) {
    return text.size() >= tailLength && text.compare(text.size() - tailLength, tailLength, tail) == 0;
}

bool StartsWith(const std::string& text, const char* head, size_t headLength) {
    return text.compare(0, headLength, head) == 0;
}

// A comment "<!-- ... -->" may hold ">"; it ends only at "-->".
bool IsOpenComment(const std::string& body) {
    constexpr size_t kShortestClosedComment = 5;  // "!----"
    return StartsWith(body, "!--", 3) && !(body.size() >= kShortestClosedComment && EndsWith(body, "--", 2));
}

size_t FindClosingQuote(const std::string& tag, size_t from, char quote) {
    for (size_t at = tag.find(quote, from); at != std::string::npos; at = tag.find(quote, at + 1)) {
        if (tag[at - 1] != '\\') return at;
    }
    return std::string::npos;
}

}  // namespace

char GetChar(IInputStream& stream) {
    char c = 0;
    if (stream.Read(&c, 1) != 1) throw StreamException("GetChar() end of file");
    return c;
}

char SkipBlanks(IInputStream& stream) {
    char c = GetChar(stream);
    while (IsSpaceChar(c)) c = GetChar(stream);
    return c;
}

void ReadTextAndTag(IInputStream& stream, std::string& text, std::string& tag) {
    text.clear();
    tag.clear();
    for (char c = SkipBlanks(stream); c != '<'; c = GetChar(stream)) text += c;
    TrimString(text);
    for (char c = SkipBlanks(stream);; c = GetChar(stream)) {
        if (c == '>' && !IsOpenComment(tag)) break;
        tag += c;
    }
    TrimString(tag);
}

std::unique_ptr<XmlData> createXmlData(const std::string& tag) {
    size_t at = FindFirstSpace(tag);
    if (at == std::string::npos) return std::make_unique<XmlData>(tag, std::string());
    if (at == 0) throw StreamException("createXmlData() no tag");
    auto element = std::make_unique<XmlData>(tag.substr(0, at), std::string());
    const char* const kNeedsQuote = "xml attribute value needs \" or '";
    for (at = FindFirstNonSpace(tag, at); at != std::string::npos; at = FindFirstNonSpace(tag, at)) {
        const size_t equals = tag.find('=', at);
        if (equals == std::string::npos) throw StreamException("createXmlData() '=' is not exist");
        if (equals == at) throw StreamException("createXmlData() '=' is at the head of tag");
        std::string name = tag.substr(at, equals - at);
        TrimString(name);
        const size_t open = FindFirstNonSpace(tag, equals + 1);
        if (open == std::string::npos || (tag[open] != '"' && tag[open] != '\'')) throw StreamException(kNeedsQuote);
        const size_t close = FindClosingQuote(tag, open + 1, tag[open]);
        if (close == std::string::npos) throw StreamException(kNeedsQuote);
        std::string value = tag.substr(open + 1, close - open - 1);
        DecodeXmlReferences(value);
        element->addAttribute(name, value);
        at = close + 1;
    }
    return element;
}

bool XmlParser::ReadText(IInputStream& stream, MemoryStream& text) {
    convertedFromUtf16_ = false;
    CopyWholeStream(stream, text);
    const std::vector<uint8_t>& bytes = text.GetBytes();
    if (bytes.size() < kInspectedBytes) throw StreamException("GetChar() end of file");
    const Utf16Order order = DetectUtf16(bytes[0], bytes[1]);
    convertedFromUtf16_ = order != Utf16Order::kNone;
    if (convertedFromUtf16_) {
        std::vector<uint8_t> utf8(bytes.size() / 2 * kUtf8BytesPerUtf16Unit);
        uint64_t length = utf8.size();
        if (!ConvertUtf16ToUtf8(order == Utf16Order::kLittleEndian, bytes.data(), bytes.size(), utf8.data(), length)) {
            return false;
        }
        text.Clear();
        text.Write(utf8.data(), length);
    }
    text.ResetReadPosition();
    return true;
}

std::unique_ptr<XmlData> XmlParser::Parse(IInputStream& stream, std::string& encoding) {
    MemoryStream document;
    if (!ReadText(stream, document)) throw StreamException("failed to convert to utf-8");

    std::unique_ptr<XmlData> root;
    std::vector<XmlData*> open;
    std::string text;
    std::string tag;
    for (;;) {
        ReadTextAndTag(document, text, tag);
        const char kind = tag.empty() ? '\0' : tag[0];
        if (kind == '/') {
            std::string name = tag.substr(1);
            TrimString(name);
            if (name.empty()) throw StreamException("end tag is empty : </ >");
            if (open.empty()) throw StreamException("start tag is needed before end tag");
            if (name != open.back()->GetName()) throw StreamException("start tag and end tag are not match");
            DecodeXmlReferences(text);
            open.back()->SetText(text);
            open.pop_back();
            if (open.empty()) return root;
        } else if (kind == '?') {
            if (!StartsWith(tag, "?xml", 4)) continue;
            std::string declaration = tag.substr(1, tag.size() - 2);
            TrimString(declaration);
            if (declaration.empty()) throw StreamException("start tag is empty : < />");
            const std::string declared = createXmlData(declaration)->GetAttribute("encoding");
            if (!declared.empty()) encoding = declared;
        } else if (kind == '!') {
            continue;
        } else {
            const bool empty = EndsWith(tag, "/", 1);
            if (empty) {
                tag.pop_back();
                TrimString(tag);
                if (tag.empty()) throw StreamException("start tag is empty : < />");
            }
            std::unique_ptr<XmlData> element = createXmlData(tag);
            XmlData* added = element.get();
            if (open.empty()) {
                root = std::move(element);
            } else {
                open.back()->addChild(std::move(element));
            }
            if (!empty) {
                if (open.size() >= kMaxNestingDepth) throw StreamException("elements are nested too deeply");
                open.push_back(added);
            }
        }
    }
}

}  // namespace nwsinger2
