#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/MemoryStream.h"
#include "engine/core/StreamForward.h"
#include "engine/core/XmlData.h"

namespace nwsinger2 {

// Reads an XML document into an XmlData tree: elements, attributes and text.
// Declarations, comments and processing instructions are skipped; the
// predefined entities and character references are decoded; there is no
// validation. Every syntax error throws StreamException.
class XmlParser {
public:
    // Deeper element nesting is refused as malformed.
    static constexpr size_t kMaxNestingDepth = 1000;

    // The root of the whole document. The XML declaration's encoding, when it
    // names one, is stored in encoding; otherwise encoding is left alone.
    std::unique_ptr<XmlData> Parse(IInputStream& stream, std::string& encoding);

    // Loads the whole stream into text and brings UTF-16 (with or without a
    // byte-order mark) to UTF-8; false when the UTF-16 is broken.
    bool ReadText(IInputStream& stream, MemoryStream& text);

    // Whether the last document read was UTF-16, so that its text, now
    // UTF-8, no longer has the encoding its declaration names.
    bool IsConvertedFromUtf16() const { return convertedFromUtf16_; }

private:
    bool convertedFromUtf16_ = false;
};

// The parser's steps, each over the document's bytes, which lie in memory.
struct XmlCursor {
    const char* at;
    const char* end;
};

// One byte; the end of the document throws StreamException "GetChar() end of file".
char GetChar(XmlCursor& cursor);
// The first byte that is not a blank, tab, CR or LF.
char SkipBlanks(XmlCursor& cursor);
// The trimmed character content up to the next "<", and the trimmed body of
// the tag that follows it (a comment's body runs to its "-->").
void ReadTextAndTag(XmlCursor& cursor, std::string& text, std::string& tag);
// The same as views into the document.
void ReadTextAndTag(XmlCursor& cursor, std::string_view& text, std::string_view& tag);
// An element with the name and attributes of a start-tag body.
std::unique_ptr<XmlData> createXmlData(const std::string& tag);

}  // namespace nwsinger2
