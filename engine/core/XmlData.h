#pragma once

#include <memory>
#include <string>

#include "engine/core/XmlElement.h"
#include "engine/core/XmlEscaping.h"

namespace nwsinger2 {

// One element of an XML document (see XmlElement), with text and attribute
// values escaped for "&", "<", ">" and '"'.
class XmlData : public XmlElement<XmlData, WriteEscapedXml> {
public:
    XmlData(const std::string& name, const std::string& text);
    ~XmlData() override;

    // The empty string when the element has no such attribute.
    std::string GetAttribute(const std::string& name) const;
    // The element owns the child from now on. A null child throws
    // std::invalid_argument "XmlData::addChild() nullptr".
    void addChild(std::unique_ptr<XmlData> child);
};

}  // namespace nwsinger2
