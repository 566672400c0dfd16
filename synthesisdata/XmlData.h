#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/IStringWritable.h"

namespace nwsynthesisdata {

using nwsinger2::IStringWritable;

// One element of a project file: name, character content, attributes in name
// order and owned children in document order.
class XmlData : public IStringWritable {
public:
    using Children = std::vector<std::unique_ptr<XmlData>>;
    using Attributes = std::map<std::string, std::string>;

    XmlData(const std::string& name, const std::string& text);
    XmlData(const XmlData&) = delete;
    XmlData& operator=(const XmlData&) = delete;
    ~XmlData() override;

    // The element owns the child from now on; the result is its position. A
    // null child throws std::invalid_argument "XmlData::addChild() nullptr".
    size_t addChild(std::unique_ptr<XmlData> child);
    // A name already present keeps its first value; the result is then false.
    bool addAttribute(const std::string& name, const std::string& value);
    // A missing attribute reads as the empty string.
    const std::string& getAttribute(const std::string& name) const;

    const std::string& GetName() const { return name_; }
    const std::string& GetText() const { return text_; }
    void SetText(const std::string& text) { text_ = text; }
    const Children& GetChildren() const { return children_; }
    const Attributes& GetAttributes() const { return attributes_; }

    // One element per line, no indentation and no declaration: an element
    // without text and children as "<name a=\"1\" />"; one with text alone on
    // one line; one with children has its text right after its start tag and
    // each child on a line of its own. Values and texts are escaped, so any
    // bytes read back as written.
    std::ostream& WriteText(std::ostream& stream) override;

private:
    std::string name_;
    std::string text_;
    Children children_;
    Attributes attributes_;
};

}  // namespace nwsynthesisdata
