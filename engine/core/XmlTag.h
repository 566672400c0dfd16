#pragma once

#include <string>
#include <string_view>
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

// The text without the blanks, tabs, CRs and LFs around it.
std::string_view TrimXmlSpace(std::string_view text);

// Takes apart a trimmed tag body. Malformed attributes throw StreamException
// ("createXmlData() ..." or "xml attribute value needs \" or '").
XmlTag ReadXmlTag(const std::string& tag, XmlValueQuoting quoting);
// The same into parts, whose storage is reused from tag to tag.
void ReadXmlTag(std::string_view tag, XmlValueQuoting quoting, XmlTag& parts);

}  // namespace nwsinger2
