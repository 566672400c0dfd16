#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

namespace nwsynthesisdata::testing {

// Builds talk metadata the way its writer does: fields joined by 0x01, lines
// by 0x00, each part Base64-encoded, parts joined by ";".

inline std::string Join(std::initializer_list<std::string> pieces, char separator) {
    std::string joined;
    bool first = true;
    for (const std::string& piece : pieces) {
        if (!first) joined += separator;
        joined += piece;
        first = false;
    }
    return joined;
}

inline std::string Line(std::initializer_list<std::string> fields) {
    return Join(fields, '\x01');
}

inline std::string Lines(std::initializer_list<std::string> lines) {
    return Join(lines, '\x00');
}

// Words joined by 0x02 inside one field of a several-word line.
inline std::string Words(std::initializer_list<std::string> words) {
    return Join(words, '\x02');
}

inline std::string EncodeBase64(const std::string& bytes) {
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        uint32_t group = static_cast<uint8_t>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) group |= static_cast<uint8_t>(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size()) group |= static_cast<uint8_t>(bytes[i + 2]);
        const size_t characters = bytes.size() - i >= 3 ? 4 : bytes.size() - i + 1;
        for (size_t c = 0; c < 4; ++c) text += c < characters ? kAlphabet[(group >> (18 - 6 * c)) & 0x3F] : '=';
    }
    return text;
}

}  // namespace nwsynthesisdata::testing
