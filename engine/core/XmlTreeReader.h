#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/MemoryStream.h"
#include "engine/core/StreamException.h"
#include "engine/core/StreamForward.h"
#include "engine/core/XmlEscaping.h"
#include "engine/core/XmlParser.h"
#include "engine/core/XmlTag.h"

namespace nwsinger2 {

// The document reader behind every XML tree of the code base. Element is any
// tree type built from (name, text) with addAttribute, addChild taking a
// std::unique_ptr<Element>, GetName and SetText.

enum class XmlTagKind { kStartTag, kEmptyElementTag, kEndTag, kDeclaration, kSkipped };

// What a tag body is. For an end tag or an empty-element tag the body is cut
// down to the name or start-tag part; an empty one throws StreamException.
XmlTagKind ClassifyXmlTag(std::string& tag);
// Stores the encoding an "<?xml ...?>" body names, when it names one.
void ReadDeclaredEncoding(const std::string& tag, XmlValueQuoting quoting, std::string& encoding);

template <typename Element>
std::unique_ptr<Element> MakeXmlElement(const std::string& tag, XmlValueQuoting quoting) {
    const XmlTag parts = ReadXmlTag(tag, quoting);
    auto element = std::make_unique<Element>(parts.name, std::string());
    for (const auto& [name, value] : parts.attributes) element->addAttribute(name, value);
    return element;
}

// Reads a whole document, loaded and brought to UTF-8 by reader, and returns
// its root; nothing after the root's end tag is read. Only the text right
// before an element's end tag becomes its text. Nesting deeper than
// XmlParser::kMaxNestingDepth is malformed. Every error throws StreamException
// and frees what was built.
template <typename Element>
std::unique_ptr<Element> ReadXmlTree(XmlParser& reader, IInputStream& stream, std::string& encoding,
                                     XmlValueQuoting quoting) {
    MemoryStream document;
    if (!reader.ReadText(stream, document)) throw StreamException("failed to convert to utf-8");

    const std::vector<uint8_t>& bytes = document.GetBytes();
    XmlCursor cursor{reinterpret_cast<const char*>(bytes.data()),
                     reinterpret_cast<const char*>(bytes.data()) + bytes.size()};
    std::unique_ptr<Element> root;
    std::vector<Element*> open;
    std::string text;
    std::string tag;
    for (;;) {
        ReadTextAndTag(cursor, text, tag);
        const XmlTagKind kind = ClassifyXmlTag(tag);
        if (kind == XmlTagKind::kEndTag) {
            if (open.empty()) throw StreamException("start tag is needed before end tag");
            if (tag != open.back()->GetName()) throw StreamException("start tag and end tag are not match");
            DecodeXmlReferences(text);
            open.back()->SetText(text);
            open.pop_back();
            if (open.empty()) return root;
        } else if (kind == XmlTagKind::kDeclaration) {
            ReadDeclaredEncoding(tag, quoting, encoding);
        } else if (kind != XmlTagKind::kSkipped) {
            std::unique_ptr<Element> element = MakeXmlElement<Element>(tag, quoting);
            Element* added = element.get();
            if (open.empty()) {
                root = std::move(element);
            } else {
                open.back()->addChild(std::move(element));
            }
            if (kind == XmlTagKind::kEmptyElementTag) continue;
            if (open.size() >= XmlParser::kMaxNestingDepth) throw StreamException("elements are nested too deeply");
            open.push_back(added);
        }
    }
}

}  // namespace nwsinger2
