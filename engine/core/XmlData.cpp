/*
 * Opens XmlElement's protected lookup and append to callers; GetAttribute returns a copy, so a
 * missing attribute looks the same as an empty one.
 */
#include "engine/core/XmlData.h"

#include <utility>

namespace nwsinger2 {

XmlData::XmlData(const std::string& name, const std::string& text) : XmlElement(name, text) {}

XmlData::~XmlData() = default;

std::string XmlData::GetAttribute(const std::string& name) const {
    const std::string* value = FindAttribute(name);
    return value == nullptr ? std::string() : *value;
}

void XmlData::addChild(std::unique_ptr<XmlData> child) {
    AppendChild(std::move(child));
}

}  // namespace nwsinger2
