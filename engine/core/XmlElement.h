#pragma once

#include <algorithm>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/IStringWritable.h"
#include "engine/core/XmlElementPool.h"

namespace nwsinger2 {

template <typename Element>
class XmlTreeBuilder;

// A child as its parent lists it, used like the owning pointer it stands for;
// the parent owns the child.
template <typename Element>
class XmlChildPointer {
public:
    explicit XmlChildPointer(Element* element) noexcept : element_(element) {}

    Element* get() const noexcept { return element_; }
    Element* operator->() const noexcept { return element_; }
    Element& operator*() const noexcept { return *element_; }
    explicit operator bool() const noexcept { return element_ != nullptr; }

private:
    Element* element_;
};

// One element of an XML tree: name, character content, attributes in name
// order and owned children of the same element type in document order. The
// engine's and the project files' element trees are this one shape; each
// brings its own escaping and its own way of handing out an attribute and
// taking a child.
//
// A tree read from a document keeps all its elements but the root, and every
// child and attribute list, in a pool that the root owns (see
// XmlTreeBuilder): building and freeing a large document then costs a few
// allocations. Children added one by one are owned one by one.
template <typename Element, void (*Escape)(std::ostream&, const std::string&)>
class XmlElement : public IStringWritable {
public:
    using TreeElement = XmlElement;
    using Children = std::vector<XmlChildPointer<Element>, XmlPoolAllocator<XmlChildPointer<Element>>>;
    using Attribute = std::pair<std::string, std::string>;
    // In name order, each name once.
    using Attributes = std::vector<Attribute, XmlPoolAllocator<Attribute>>;

    XmlElement(const XmlElement&) = delete;
    XmlElement& operator=(const XmlElement&) = delete;

    // A name already present keeps its first value; the result is then false.
    bool addAttribute(const std::string& name, const std::string& value) { return InsertAttribute(name, value); }

    const std::string& GetName() const { return name_; }
    const std::string& GetText() const { return text_; }
    void SetText(const std::string& text) { text_ = text; }
    const Children& GetChildren() const { return children_; }
    const Attributes& GetAttributes() const { return attributes_; }

    // One element per line, no indentation and no declaration: an element
    // without text and children as "<name a=\"1\" />"; one with text alone on
    // one line; one with children has its text right after its start tag and
    // each child on a line of its own. Attribute values and texts are escaped.
    std::ostream& WriteText(std::ostream& stream) override {
        stream << '<' << name_;
        for (const auto& [name, value] : attributes_) {
            stream << ' ' << name << "=\"";
            Escape(stream, value);
            stream << '"';
        }
        if (text_.empty() && children_.empty()) return stream << " />\n";
        stream << '>';
        Escape(stream, text_);
        if (!children_.empty()) {
            stream << '\n';
            for (const auto& child : children_) child->WriteText(stream);
        }
        return stream << "</" << name_ << ">\n";
    }

protected:
    XmlElement(const std::string& name, const std::string& text) : name_(name), text_(text) {}
    ~XmlElement() override {
        for (const auto& child : children_) {
            if (static_cast<XmlElement*>(child.get())->pooled_) {
                std::destroy_at(child.get());
            } else {
                delete child.get();
            }
        }
    }

    // The element owns the child from now on; the result is its position. A
    // null child throws std::invalid_argument "XmlData::addChild() nullptr".
    size_t AppendChild(std::unique_ptr<Element> child) {
        if (!child) throw std::invalid_argument("XmlData::addChild() nullptr");
        children_.emplace_back(child.get());
        child.release();
        return children_.size() - 1;
    }

    // Null when the element has no such attribute.
    const std::string* FindAttribute(const std::string& name) const {
        const auto found = LowerBound(name);
        return found == attributes_.end() || found->first != name ? nullptr : &found->second;
    }

private:
    friend class XmlTreeBuilder<Element>;

    typename Attributes::const_iterator LowerBound(std::string_view name) const {
        return std::lower_bound(attributes_.begin(), attributes_.end(), name,
                                [](const Attribute& attribute, std::string_view key) { return attribute.first < key; });
    }

    template <typename Value>
    bool InsertAttribute(std::string_view name, Value&& value) {
        const auto at = LowerBound(name);
        if (at != attributes_.end() && at->first == name) return false;
        attributes_.emplace(at, std::string(name), std::forward<Value>(value));
        return true;
    }

    // Set on the root of a tree read from a document: the storage of all its
    // other elements. Declared first so that it goes last.
    std::unique_ptr<XmlElementPool> pool_;
    std::string name_;
    std::string text_;
    Children children_;
    Attributes attributes_;
    // Lives in its root's pool: its parent destroys it in place.
    bool pooled_ = false;
};

}  // namespace nwsinger2
