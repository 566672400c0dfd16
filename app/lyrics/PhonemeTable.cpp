#include "app/lyrics/PhonemeTable.h"

#include <algorithm>
#include <string_view>

namespace cantelo {

namespace {

constexpr std::string_view kFieldDelimiters = " \t\r\n";

// The fields of a line cut at every delimiter: two delimiters in a row leave an
// empty field between them, a delimiter at the end leaves none after it. A line
// of delimiters alone has no field, so blank lines of either line-end convention
// are skipped alike.
std::vector<std::string> FieldsOfLine(std::string_view line) {
    std::vector<std::string> fields;
    if (line.find_first_not_of(kFieldDelimiters) == std::string_view::npos) return fields;
    size_t position = 0;
    while (position < line.size()) {
        size_t end = line.find_first_of(kFieldDelimiters, position);
        if (end == std::string_view::npos) end = line.size();
        fields.emplace_back(line.substr(position, end - position));
        position = end + 1;
    }
    return fields;
}

}  // namespace

bool PhonemeTable::Load(const void* data, size_t size) {
    if (data == nullptr || size == 0) return false;
    entries_.clear();
    const std::string_view text(static_cast<const char*>(data), size);
    size_t lineStart = 0;
    while (lineStart < text.size()) {
        size_t lineEnd = text.find('\n', lineStart);
        if (lineEnd == std::string_view::npos) lineEnd = text.size();
        std::vector<std::string> fields = FieldsOfLine(text.substr(lineStart, lineEnd - lineStart));
        lineStart = lineEnd + 1;
        if (fields.empty()) continue;
        if (fields.size() == 1) return false;
        auto phonemes = std::make_unique<std::vector<std::string>>(std::make_move_iterator(fields.begin() + 1),
                                                                   std::make_move_iterator(fields.end()));
        if (!entries_.emplace(std::move(fields[0]), std::move(phonemes)).second) return false;
    }
    return true;
}

PhonemeTable::Result PhonemeTable::FindLongestPrefix(const std::string& text) const {
    for (size_t length = std::min(text.size(), kMostKeyBytes); length > 0; --length) {
        const auto found = entries_.find(text.substr(0, length));
        if (found != entries_.end()) return Result(&found->first, found->second.get());
    }
    return {};
}

}  // namespace cantelo
