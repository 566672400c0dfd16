/*
 * Sorts tag bodies by their first and last characters and takes the encoding out of an XML
 * declaration. ReadXmlTree classifies a tag first and then works on the view that ClassifyXmlTag
 * may have shortened.
 */
#include "engine/core/XmlTreeReader.h"

#include "engine/core/StringHelpers.h"

namespace nwsinger2 {

namespace {

constexpr char kDeclarationHead[] = "?xml";
constexpr size_t kDeclarationHeadLength = sizeof kDeclarationHead - 1;

}  // namespace

// "/ a" becomes "a" and "br /" becomes "br". The leading character is tested first, so a comment
// ending in "/" is skipped and not taken for an empty element.
XmlTagKind ClassifyXmlTag(std::string_view& tag) {
    const char first = tag.empty() ? '\0' : tag[0];
    if (first == '/') {
        tag = TrimXmlSpace(tag.substr(1));
        if (tag.empty()) throw StreamException("end tag is empty : </ >");
        return XmlTagKind::kEndTag;
    }
    if (first == '?') {
        return tag.compare(0, kDeclarationHeadLength, kDeclarationHead) == 0 ? XmlTagKind::kDeclaration
                                                                             : XmlTagKind::kSkipped;
    }
    if (first == '!') return XmlTagKind::kSkipped;
    if (tag.empty() || tag.back() != '/') return XmlTagKind::kStartTag;
    tag = TrimXmlSpace(tag.substr(0, tag.size() - 1));
    if (tag.empty()) throw StreamException("start tag is empty : < />");
    return XmlTagKind::kEmptyElementTag;
}

void ReadDeclaredEncoding(const std::string& tag, XmlValueQuoting quoting, std::string& encoding) {
    // Without the leading "?" and the closing one.
    std::string declaration = tag.substr(1, tag.size() - 2);
    TrimString(declaration);
    if (declaration.empty()) throw StreamException("start tag is empty : < />");
    // The first of repeated attributes counts, as in every element.
    for (const auto& [name, value] : ReadXmlTag(declaration, quoting).attributes) {
        if (name != "encoding") continue;
        // An empty value leaves the caller's encoding as it was.
        if (!value.empty()) encoding = value;
        return;
    }
}

}  // namespace nwsinger2
