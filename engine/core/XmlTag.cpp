/*
 * Takes a tag body apart into the element name and its attributes, searching in a view and copying
 * out the pieces to keep. ReadXmlTag cuts the name at the first blank, then walks the attributes
 * from left to right, with FindClosingQuote telling where a value ends. The body must come
 * trimmed, since a leading blank is refused as a missing name.
 */
#include "engine/core/XmlTag.h"

#include "engine/core/StreamException.h"
#include "engine/core/StringHelpers.h"
#include "engine/core/XmlEscaping.h"

namespace nwsinger2 {

namespace {

constexpr const char* kSpaces = " \t\r\n";

size_t FindClosingQuote(std::string_view tag, size_t from, char quote, XmlValueQuoting quoting) {
    for (size_t at = tag.find(quote, from); at != std::string_view::npos; at = tag.find(quote, at + 1)) {
        // from lies behind the opening quote, so at - 1 is a valid index. In a="x\"y" the value
        // ends at the last quote with kBackslashEscapesQuote, but right after the backslash with
        // kPlain.
        if (quoting == XmlValueQuoting::kPlain || tag[at - 1] != '\\') return at;
    }
    return std::string_view::npos;
}

}  // namespace

std::string_view TrimXmlSpace(std::string_view text) {
    while (!text.empty() && IsSpaceChar(text.back())) text.remove_suffix(1);
    while (!text.empty() && IsSpaceChar(text.front())) text.remove_prefix(1);
    return text;
}

XmlTag ReadXmlTag(const std::string& tag, XmlValueQuoting quoting) {
    XmlTag parts;
    ReadXmlTag(tag, quoting, parts);
    return parts;
}

void ReadXmlTag(std::string_view tag, XmlValueQuoting quoting, XmlTag& parts) {
    // Cleared before the early return below, or a tag without attributes would keep those of the
    // previous tag.
    parts.attributes.clear();
    size_t at = tag.find_first_of(kSpaces);
    if (at == std::string_view::npos) {
        parts.name.assign(tag.data(), tag.size());
        return;
    }
    if (at == 0) throw StreamException("createXmlData() no tag");
    parts.name.assign(tag.data(), at);
    const char* const kNeedsQuote = "xml attribute value needs \" or '";
    for (at = tag.find_first_not_of(kSpaces, at); at != std::string_view::npos;
         at = tag.find_first_not_of(kSpaces, at)) {
        const size_t equals = tag.find('=', at);
        if (equals == std::string_view::npos) throw StreamException("createXmlData() '=' is not exist");
        if (equals == at) throw StreamException("createXmlData() '=' is at the head of tag");
        const std::string_view name = TrimXmlSpace(tag.substr(at, equals - at));
        const size_t open = tag.find_first_not_of(kSpaces, equals + 1);
        if (open == std::string_view::npos || (tag[open] != '"' && tag[open] != '\'')) {
            throw StreamException(kNeedsQuote);
        }
        const size_t close = FindClosingQuote(tag, open + 1, tag[open], quoting);
        if (close == std::string_view::npos) throw StreamException(kNeedsQuote);
        std::string value(tag.substr(open + 1, close - open - 1));
        // Decoded after the closing quote is found, so a quote written as a reference cannot end
        // the value.
        DecodeXmlReferences(value);
        parts.attributes.emplace_back(std::string(name), std::move(value));
        at = close + 1;
    }
}

}  // namespace nwsinger2
