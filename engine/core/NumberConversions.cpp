/*
 * Both conversions pass a lambda to one helper, which catches the standard library's two exception
 * types and throws the same type again with a fixed text built from the function name.
 */
#include "engine/core/NumberConversions.h"

#include <stdexcept>

namespace nwsinger2 {

namespace {

template <typename Convert>
auto ConvertWithTexts(const std::string& text, const char* name, Convert convert) {
    try {
        return convert(text);
    } catch (const std::invalid_argument&) {
        throw std::invalid_argument(std::string("invalid ") + name + " argument");
    } catch (const std::out_of_range&) {
        throw std::out_of_range(std::string(name) + " argument out of range");
    }
}

}  // namespace

double ConvertToDouble(const std::string& text) {
    return ConvertWithTexts(text, "stod", [](const std::string& t) { return std::stod(t); });
}

uint64_t ConvertToUInt64(const std::string& text) {
    // "12ab" gives 12, while "ab" ends as "invalid stoull argument".
    return ConvertWithTexts(text, "stoull", [](const std::string& t) { return uint64_t{std::stoull(t, nullptr, 10)}; });
}

}  // namespace nwsinger2
