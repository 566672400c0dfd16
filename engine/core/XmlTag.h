#pragma once

#include <string>
#include <utility>
#include <vector>

namespace nwsinger2 {

// The body of a start tag taken apart: the element name and the attributes in
// document order, values with their references decoded.
struct XmlTag {
    std::string name;
    std::vector<std::pair<std::string, std::string>> attributes;
};

// Whether a backslash right before a quote keeps an attribute value open.
enum class XmlValueQuoting { kBackslashEscapesQuote, kPlain };

// Takes apart a trimmed tag body. Malformed attributes throw StreamException
// ("createXmlData() ..." or "xml attribute value needs \" or '").
XmlTag ReadXmlTag(const std::string& tag, XmlValueQuoting quoting);

}  // namespace nwsinger2
