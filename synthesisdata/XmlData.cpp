/*
 * Builds project-file elements on the engine's XmlElement, adding ownership-taking child insertion
 * and attribute lookup without null results.
 */
#include "synthesisdata/XmlData.h"

#include <utility>

namespace nwsynthesisdata {

XmlData::XmlData(const std::string& name, const std::string& text) : XmlElement(name, text) {}

XmlData::~XmlData() = default;

size_t XmlData::addChild(std::unique_ptr<XmlData> child) {
    return AppendChild(std::move(child));
}

const std::string& XmlData::getAttribute(const std::string& name) const {
    // Static, so the returned reference outlives the call when the attribute is absent.
    static const std::string kAbsent;
    const std::string* value = FindAttribute(name);
    return value == nullptr ? kAbsent : *value;
}

}  // namespace nwsynthesisdata
