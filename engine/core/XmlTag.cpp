#include "engine/core/XmlTag.h"

#include "engine/core/StreamException.h"
#include "engine/core/StringHelpers.h"
#include "engine/core/XmlEscaping.h"

namespace nwsinger2 {

namespace {

size_t FindClosingQuote(const std::string& tag, size_t from, char quote, XmlValueQuoting quoting) {
    for (size_t at = tag.find(quote, from); at != std::string::npos; at = tag.find(quote, at + 1)) {
        if (quoting == XmlValueQuoting::kPlain || tag[at - 1] != '\\') return at;
    }
    return std::string::npos;
}

}  // namespace

XmlTag ReadXmlTag(const std::string& tag, XmlValueQuoting quoting) {
    XmlTag parts;
    size_t at = FindFirstSpace(tag);
    if (at == std::string::npos) {
        parts.name = tag;
        return parts;
    }
    if (at == 0) throw StreamException("createXmlData() no tag");
    parts.name = tag.substr(0, at);
    const char* const kNeedsQuote = "xml attribute value needs \" or '";
    for (at = FindFirstNonSpace(tag, at); at != std::string::npos; at = FindFirstNonSpace(tag, at)) {
        const size_t equals = tag.find('=', at);
        if (equals == std::string::npos) throw StreamException("createXmlData() '=' is not exist");
        if (equals == at) throw StreamException("createXmlData() '=' is at the head of tag");
        std::string name = tag.substr(at, equals - at);
        TrimString(name);
        const size_t open = FindFirstNonSpace(tag, equals + 1);
        if (open == std::string::npos || (tag[open] != '"' && tag[open] != '\'')) throw StreamException(kNeedsQuote);
        const size_t close = FindClosingQuote(tag, open + 1, tag[open], quoting);
        if (close == std::string::npos) throw StreamException(kNeedsQuote);
        std::string value = tag.substr(open + 1, close - open - 1);
        DecodeXmlReferences(value);
        parts.attributes.emplace_back(std::move(name), std::move(value));
        at = close + 1;
    }
    return parts;
}

}  // namespace nwsinger2
