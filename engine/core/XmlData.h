#pragma once

#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/IStringWritable.h"

namespace nwsinger2 {

// One element of an XML document: name, character content, attributes in
// name order and owned children in document order.
class XmlData : public IStringWritable {
public:
    using Children = std::vector<std::unique_ptr<XmlData>>;
    using Attributes = std::map<std::string, std::string>;

    XmlData(const std::string& name, const std::string& text);
    XmlData(const XmlData&) = delete;
    XmlData& operator=(const XmlData&) = delete;
    ~XmlData() override;

    // The empty string when the element has no such attribute.
    std::string GetAttribute(const std::string& name) const;
    // A name already present keeps its first value; the result is then false.
    bool addAttribute(const std::string& name, const std::string& value);
    // The element owns the child from now on. A null child throws
    // std::invalid_argument "XmlData::addChild() nullptr".
    void addChild(std::unique_ptr<XmlData> child);

    const std::string& GetName() const { return name_; }
    const std::string& GetText() const { return text_; }
    void SetText(const std::string& text) { text_ = text; }
    const Children& GetChildren() const { return children_; }
    const Attributes& GetAttributes() const { return attributes_; }

    // One element per line, no indentation: an element without text and
    // children as "<name a=\"1\" />"; one with text alone on one line; one
    // with children has its text right after its start tag and each child on
    // a new line. Text and attribute values are escaped.
    std::ostream& WriteText(std::ostream& stream) override;

private:
    std::string name_;
    std::string text_;
    Children children_;
    Attributes attributes_;
};

}  // namespace nwsinger2
