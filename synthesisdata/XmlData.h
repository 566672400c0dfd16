#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "engine/core/XmlElement.h"
#include "synthesisdata/XmlEscaping.h"

namespace nwsynthesisdata {

using nwsinger2::IStringWritable;

// One element of a project file (see nwsinger2::XmlElement). Values and texts
// are escaped, apostrophes included, so any bytes read back as written.
class XmlData : public nwsinger2::XmlElement<XmlData, WriteEscapedXmlText> {
public:
    XmlData(const std::string& name, const std::string& text);
    ~XmlData() override;

    // The element owns the child from now on; the result is its position. A
    // null child throws std::invalid_argument "XmlData::addChild() nullptr".
    size_t addChild(std::unique_ptr<XmlData> child);
    // A missing attribute reads as the empty string.
    const std::string& getAttribute(const std::string& name) const;
};

}  // namespace nwsynthesisdata
