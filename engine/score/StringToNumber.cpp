#include "engine/score/StringToNumber.h"

#include <locale>
#include <sstream>

namespace nwsinger2 {

namespace {

template <typename Number>
Number ReadNumber(const std::string& text) {
    std::istringstream stream(text);
    stream.imbue(std::locale::classic());
    Number number{};
    stream >> number;
    // Extraction stores 0 when no number can be read and the type's limit
    // when the number is out of range.
    return number;
}

}  // namespace

int32_t StringToInt(const std::string& text) {
    return ReadNumber<int32_t>(text);
}

double StringToDouble(const std::string& text) {
    return ReadNumber<double>(text);
}

int64_t StringToInt64(const std::string& text) {
    return ReadNumber<int64_t>(text);
}

}  // namespace nwsinger2
