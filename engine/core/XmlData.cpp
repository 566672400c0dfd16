#include "engine/core/XmlData.h"

#include <stdexcept>
#include <utility>

#include "engine/core/XmlEscaping.h"

namespace nwsinger2 {

XmlData::XmlData(const std::string& name, const std::string& text) : name_(name), text_(text) {}

XmlData::~XmlData() = default;

std::string XmlData::GetAttribute(const std::string& name) const {
    const auto found = attributes_.find(name);
    return found == attributes_.end() ? std::string() : found->second;
}

bool XmlData::addAttribute(const std::string& name, const std::string& value) {
    return attributes_.emplace(name, value).second;
}

void XmlData::addChild(std::unique_ptr<XmlData> child) {
    if (!child) throw std::invalid_argument("XmlData::addChild() nullptr");
    children_.push_back(std::move(child));
}

std::ostream& XmlData::WriteText(std::ostream& stream) {
    stream << '<' << name_;
    for (const auto& [name, value] : attributes_) {
        stream << ' ' << name << "=\"";
        WriteEscapedXml(stream, value);
        stream << '"';
    }
    if (text_.empty() && children_.empty()) return stream << " />\n";
    stream << '>';
    WriteEscapedXml(stream, text_);
    if (!children_.empty()) {
        stream << '\n';
        for (const auto& child : children_) child->WriteText(stream);
    }
    return stream << "</" << name_ << ">\n";
}

}  // namespace nwsinger2
