#include "synthesisdata/XmlData.h"

#include <stdexcept>
#include <utility>

#include "engine/core/XmlEscaping.h"

namespace nwsynthesisdata {

namespace {

// Values are always written in double quotes; apostrophes are escaped as well
// so that no value can end its quote whichever quote a reader expects.
void WriteEscaped(std::ostream& stream, const std::string& text) {
    size_t from = 0;
    for (size_t apostrophe = text.find('\''); apostrophe != std::string::npos; apostrophe = text.find('\'', from)) {
        nwsinger2::WriteEscapedXml(stream, text.substr(from, apostrophe - from));
        stream << "&apos;";
        from = apostrophe + 1;
    }
    nwsinger2::WriteEscapedXml(stream, text.substr(from));
}

}  // namespace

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
        WriteEscaped(stream, value);
        stream << '"';
    }
    if (text_.empty() && children_.empty()) return stream << " />\n";
    stream << '>';
    WriteEscaped(stream, text_);
    if (!children_.empty()) {
        stream << '\n';
        for (const auto& child : children_) child->WriteText(stream);
    }
    return stream << "</" << name_ << ">\n";
}

}  // namespace nwsynthesisdata
