/*
 * Loads a document into memory, brings UTF-16 to UTF-8 and cuts the bytes into runs of text and
 * tag bodies. ReadText prepares the buffer; a cursor then moves forward over it through GetChar,
 * SkipBlanks and ReadTextAndTag. The views handed out point into that buffer, so it must outlive
 * them and stay unchanged. Parse hands the parser itself to ReadXmlTree, which calls back into
 * ReadText before it scans.
 */
#include "engine/core/XmlParser.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/core/StreamException.h"
#include "engine/core/StringHelpers.h"
#include "engine/core/TextEncoding.h"
#include "engine/core/XmlEscaping.h"
#include "engine/core/XmlTreeReader.h"

namespace nwsinger2 {

namespace {

constexpr uint64_t kCopyBlockBytes = 64 * 1024;
constexpr size_t kInspectedBytes = 2;
// Each UTF-16 code unit becomes at most three UTF-8 bytes (a surrogate pair,
// two units, becomes four).
constexpr uint64_t kUtf8BytesPerUtf16Unit = 3;

enum class Utf16Order { kNone, kLittleEndian, kBigEndian };

// Without a byte-order mark the first character has to be "<" for UTF-16 to be noticed: 3C 00
// means little-endian, 00 3C big-endian. Anything else is left as it is.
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
        // A short read is not the end; the loop goes on until a read yields nothing, so the length
        // need not be known beforehand.
        const uint64_t got = stream.Read(block.data(), block.size());
        if (got == 0) break;
        text.Write(block.data(), got);
    }
}

// A comment "<!-- ... -->" may hold ">"; it ends only at "-->".
bool IsOpenComment(std::string_view body) {
    // The minimum keeps the dashes of the head from counting as the tail: "!--" and "!---" end in
    // "--" but are still open, while "!----" is closed.
    constexpr size_t kShortestClosedComment = 5;  // "!----"
    constexpr std::string_view kCommentHead = "!--";
    constexpr std::string_view kCommentTail = "--";
    const bool closed = body.size() >= kShortestClosedComment &&
                        body.compare(body.size() - kCommentTail.size(), kCommentTail.size(), kCommentTail) == 0;
    return body.compare(0, kCommentHead.size(), kCommentHead) == 0 && !closed;
}

}  // namespace

char GetChar(XmlCursor& cursor) {
    if (cursor.at == cursor.end) throw StreamException("GetChar() end of file");
    return *cursor.at++;
}

char SkipBlanks(XmlCursor& cursor) {
    char c = GetChar(cursor);
    while (IsSpaceChar(c)) c = GetChar(cursor);
    return c;
}

// The document is scanned with memchr for "<" and ">" rather than byte by
// byte, and nothing is copied: reading a score is mostly this scan.
void ReadTextAndTag(XmlCursor& cursor, std::string_view& text, std::string_view& tag) {
    text = std::string_view();
    const char first = SkipBlanks(cursor);
    if (first != '<') {
        // SkipBlanks has already stepped past the first character, so the run starts one byte
        // back.
        const char* start = cursor.at - 1;
        const auto* open = static_cast<const char*>(std::memchr(cursor.at, '<', cursor.end - cursor.at));
        if (open == nullptr) throw StreamException("GetChar() end of file");
        text = TrimXmlSpace(std::string_view(start, static_cast<size_t>(open - start)));
        cursor.at = open + 1;
    }
    SkipBlanks(cursor);
    const char* start = cursor.at - 1;
    // The search starts at the first character itself, so "<>" gives an empty tag. For "<!-- a>b
    // -->" the first ">" leaves "!-- a", which is open; the search goes on behind it and the tag
    // grows from the same start to "!-- a>b --".
    for (const char* from = start;;) {
        const auto* close = static_cast<const char*>(std::memchr(from, '>', cursor.end - from));
        if (close == nullptr) throw StreamException("GetChar() end of file");
        tag = std::string_view(start, static_cast<size_t>(close - start));
        from = close + 1;
        if (!IsOpenComment(tag)) {
            cursor.at = close + 1;
            break;
        }
    }
    tag = TrimXmlSpace(tag);
}

void ReadTextAndTag(XmlCursor& cursor, std::string& text, std::string& tag) {
    std::string_view textView;
    std::string_view tagView;
    ReadTextAndTag(cursor, textView, tagView);
    text.assign(textView.data(), textView.size());
    tag.assign(tagView.data(), tagView.size());
}

std::unique_ptr<XmlData> createXmlData(const std::string& tag) {
    return MakeXmlElement<XmlData>(tag, XmlValueQuoting::kBackslashEscapesQuote);
}

bool XmlParser::ReadText(IInputStream& stream, MemoryStream& text) {
    // Reset before loading, so that a stream that throws does not leave the answer of the previous
    // document.
    convertedFromUtf16_ = false;
    CopyWholeStream(stream, text);
    const std::vector<uint8_t>& bytes = text.GetBytes();
    if (bytes.size() < kInspectedBytes) throw StreamException("GetChar() end of file");
    const Utf16Order order = DetectUtf16(bytes[0], bytes[1]);
    convertedFromUtf16_ = order != Utf16Order::kNone;
    if (convertedFromUtf16_) {
        // Room for the worst case: 6 bytes are 3 units and get 9 bytes. length goes in as that
        // capacity and afterwards gives the number of bytes to keep.
        std::vector<uint8_t> utf8(bytes.size() / 2 * kUtf8BytesPerUtf16Unit);
        uint64_t length = utf8.size();
        if (!ConvertUtf16ToUtf8(order == Utf16Order::kLittleEndian, bytes.data(), bytes.size(), utf8.data(), length)) {
            return false;
        }
        // The conversion reads from bytes, which comes from text, so text may be cleared only once
        // the conversion is done.
        text.Clear();
        text.Write(utf8.data(), length);
    }
    text.ResetReadPosition();
    return true;
}

std::unique_ptr<XmlData> XmlParser::Parse(IInputStream& stream, std::string& encoding) {
    return ReadXmlTree<XmlData>(*this, stream, encoding, XmlValueQuoting::kBackslashEscapesQuote);
}

}  // namespace nwsinger2
