#pragma once

#include <map>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/IStringWritable.h"

namespace nwsinger2 {

// One element of an XML tree: name, character content, attributes in name
// order and owned children of the same element type in document order. The
// engine's and the project files' element trees are this one shape; each
// brings its own escaping and its own way of handing out an attribute and
// taking a child.
template <typename Element, void (*Escape)(std::ostream&, const std::string&)>
class XmlElement : public IStringWritable {
public:
    using Children = std::vector<std::unique_ptr<Element>>;
    using Attributes = std::map<std::string, std::string>;

    XmlElement(const XmlElement&) = delete;
    XmlElement& operator=(const XmlElement&) = delete;

    // A name already present keeps its first value; the result is then false.
    bool addAttribute(const std::string& name, const std::string& value) {
        return attributes_.emplace(name, value).second;
    }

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
    ~XmlElement() override = default;

    // The element owns the child from now on; the result is its position. A
    // null child throws std::invalid_argument "XmlData::addChild() nullptr".
    size_t AppendChild(std::unique_ptr<Element> child) {
        if (!child) throw std::invalid_argument("XmlData::addChild() nullptr");
        children_.push_back(std::move(child));
        return children_.size() - 1;
    }

    // Null when the element has no such attribute.
    const std::string* FindAttribute(const std::string& name) const {
        const auto found = attributes_.find(name);
        return found == attributes_.end() ? nullptr : &found->second;
    }

private:
    std::string name_;
    std::string text_;
    Children children_;
    Attributes attributes_;
};

}  // namespace nwsinger2
