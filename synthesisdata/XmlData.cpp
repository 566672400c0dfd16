#include "synthesisdata/XmlData.h"

#include <stdexcept>
#include <utility>

#include "synthesisdata/XmlEscaping.h"

namespace nwsynthesisdata {

XmlData::XmlData(const std::string& name, const std::string& text) : name_(name), text_(text) {}

XmlData::~XmlData() = default;

size_t XmlData::addChild(std::unique_ptr<XmlData> child) {
    if (!child) throw std::invalid_argument("XmlData::addChild() nullptr");
    children_.push_back(std::move(child));
    return children_.size() - 1;
}

bool XmlData::addAttribute(const std::string& name, const std::string& value) {
    return attributes_.emplace(name, value).second;
}

const std::string& XmlData::getAttribute(const std::string& name) const {
    static const std::string kAbsent;
    const auto found = attributes_.find(name);
    return found == attributes_.end() ? kAbsent : found->second;
}

std::ostream& XmlData::WriteText(std::ostream& stream) {
    stream << '<' << name_;
    for (const auto& [name, value] : attributes_) {
        stream << ' ' << name << "=\"";
        WriteEscapedXmlText(stream, value);
        stream << '"';
    }
    if (text_.empty() && children_.empty()) return stream << " />\n";
    stream << '>';
    WriteEscapedXmlText(stream, text_);
    if (!children_.empty()) {
        stream << '\n';
        for (const auto& child : children_) child->WriteText(stream);
    }
    return stream << "</" << name_ << ">\n";
}

}  // namespace nwsynthesisdata
