#include "engine/score/XmlContainer.h"

#include "engine/core/StringHelpers.h"
#include "engine/score/StringToNumber.h"

namespace nwsinger2 {

std::string LowerName(const XmlData& element) {
    std::string name = element.GetName();
    ToLower(name);
    return name;
}

uint64_t ReadUnsigned(const std::string& text) {
    const int64_t value = StringToInt64(text);
    return value < 0 ? 0 : static_cast<uint64_t>(value);
}

std::string LowerAttribute(const XmlData& element, const char* name) {
    std::string value = element.GetAttribute(name);
    ToLower(value);
    return value;
}

}  // namespace nwsinger2
