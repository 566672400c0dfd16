#pragma once

#include <algorithm>
#include <iterator>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/MemoryStream.h"
#include "engine/core/StreamException.h"
#include "engine/core/StreamForward.h"
#include "engine/core/XmlElementPool.h"
#include "engine/core/XmlEscaping.h"
#include "engine/core/XmlParser.h"
#include "engine/core/XmlTag.h"

namespace nwsinger2 {

// The document reader behind every XML tree of the code base. Element is any
// tree type derived from XmlElement<Element, ...> and built from (name, text).

enum class XmlTagKind { kStartTag, kEmptyElementTag, kEndTag, kDeclaration, kSkipped };

// What a tag body is. For an end tag or an empty-element tag the body is cut
// down to the name or start-tag part; an empty one throws StreamException.
XmlTagKind ClassifyXmlTag(std::string_view& tag);
// Stores the encoding an "<?xml ...?>" body names, when it names one.
void ReadDeclaredEncoding(const std::string& tag, XmlValueQuoting quoting, std::string& encoding);

template <typename Element>
std::unique_ptr<Element> MakeXmlElement(const std::string& tag, XmlValueQuoting quoting) {
    const XmlTag parts = ReadXmlTag(tag, quoting);
    auto element = std::make_unique<Element>(parts.name, std::string());
    for (const auto& [name, value] : parts.attributes) element->addAttribute(name, value);
    return element;
}

// Builds the tree of one document: the root on the heap, owning the pool that
// holds every other element and all child and attribute lists.
template <typename Element>
class XmlTreeBuilder {
public:
    using Base = typename Element::TreeElement;

    static std::unique_ptr<Element> MakeRoot(XmlTag& parts) {
        auto root = std::make_unique<Element>(parts.name, std::string());
        Base& base = *root;
        base.pool_ = std::make_unique<XmlElementPool>();
        UsePool(base, base.pool_.get());
        AddAttributes(base, parts);
        return root;
    }

    // A new last child of parent, which belongs to root's tree.
    static Element& AddChild(Element& root, Element& parent, XmlTag& parts) {
        XmlElementPool& pool = *static_cast<Base&>(root).pool_;
        auto& siblings = static_cast<Base&>(parent).children_;
        // Room first, so that the child is never left unowned; the list
        // grows by doubling, as push_back would.
        constexpr size_t kFirstChildCapacity = 4;
        if (siblings.size() == siblings.capacity()) {
            siblings.reserve(std::max(kFirstChildCapacity, siblings.capacity() * 2));
        }
        auto* child = new (pool.Allocate(sizeof(Element), alignof(Element))) Element(parts.name, std::string());
        Base& base = *child;
        base.pooled_ = true;
        siblings.emplace_back(child);
        UsePool(base, &pool);
        AddAttributes(base, parts);
        return *child;
    }

    static void SetText(Element& element, std::string_view text) {
        std::string& stored = static_cast<Base&>(element).text_;
        stored.assign(text.data(), text.size());
        DecodeXmlReferences(stored);
    }

private:
    static void UsePool(Base& element, XmlElementPool* pool) {
        element.children_ = typename Base::Children(typename Base::Children::allocator_type(pool));
        element.attributes_ = typename Base::Attributes(typename Base::Attributes::allocator_type(pool));
    }

    // Takes the tag's attributes. One sort instead of an insertion each keeps
    // a tag of very many attributes from costing their square; the stable
    // sort leaves the first of a repeated name first, and that one stays.
    static void AddAttributes(Base& element, XmlTag& parts) {
        if (parts.attributes.empty()) return;
        auto& attributes = element.attributes_;
        attributes.assign(std::make_move_iterator(parts.attributes.begin()),
                          std::make_move_iterator(parts.attributes.end()));
        const auto byName = [](const auto& a, const auto& b) { return a.first < b.first; };
        if (!std::is_sorted(attributes.begin(), attributes.end(), byName)) {
            std::stable_sort(attributes.begin(), attributes.end(), byName);
        }
        const auto sameName = [](const auto& a, const auto& b) { return a.first == b.first; };
        attributes.erase(std::unique(attributes.begin(), attributes.end(), sameName), attributes.end());
    }
};

// Reads a whole document, loaded and brought to UTF-8 by reader, and returns
// its root; nothing after the root's end tag is read. Only the text right
// before an element's end tag becomes its text. Nesting deeper than
// XmlParser::kMaxNestingDepth is malformed. Every error throws StreamException
// and frees what was built.
template <typename Element>
std::unique_ptr<Element> ReadXmlTree(XmlParser& reader, IInputStream& stream, std::string& encoding,
                                     XmlValueQuoting quoting) {
    using Builder = XmlTreeBuilder<Element>;
    MemoryStream document;
    if (!reader.ReadText(stream, document)) throw StreamException("failed to convert to utf-8");

    const std::vector<uint8_t>& bytes = document.GetBytes();
    XmlCursor cursor{reinterpret_cast<const char*>(bytes.data()),
                     reinterpret_cast<const char*>(bytes.data()) + bytes.size()};
    std::unique_ptr<Element> root;
    std::vector<Element*> open;
    XmlTag parts;
    std::string_view text;
    std::string_view tag;
    for (;;) {
        ReadTextAndTag(cursor, text, tag);
        const XmlTagKind kind = ClassifyXmlTag(tag);
        if (kind == XmlTagKind::kEndTag) {
            if (open.empty()) throw StreamException("start tag is needed before end tag");
            if (tag != open.back()->GetName()) throw StreamException("start tag and end tag are not match");
            Builder::SetText(*open.back(), text);
            open.pop_back();
            if (open.empty()) return root;
        } else if (kind == XmlTagKind::kDeclaration) {
            ReadDeclaredEncoding(std::string(tag), quoting, encoding);
        } else if (kind != XmlTagKind::kSkipped) {
            ReadXmlTag(tag, quoting, parts);
            Element* added = nullptr;
            if (open.empty()) {
                // A second root replaces the first, which ended as an empty element.
                root = Builder::MakeRoot(parts);
                added = root.get();
            } else {
                added = &Builder::AddChild(*root, *open.back(), parts);
            }
            if (kind == XmlTagKind::kEmptyElementTag) continue;
            if (open.size() >= XmlParser::kMaxNestingDepth) throw StreamException("elements are nested too deeply");
            open.push_back(added);
        }
    }
}

}  // namespace nwsinger2
