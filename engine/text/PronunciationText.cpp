#include "engine/text/PronunciationText.h"

#include "engine/core/StringHelpers.h"

namespace nwsinger2 {

namespace {

// Every delimiter ends a field; one at the very end opens none.
std::vector<std::string> SplitFields(const std::string& text, char delimiter) {
    std::vector<std::string> fields;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(delimiter, start);
        if (end == std::string::npos) end = text.size();
        fields.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return fields;
}

}  // namespace

bool SplitPronunciationText(const std::string& text, std::vector<std::vector<std::string>>& syllables) {
    std::vector<std::vector<std::string>> read;
    for (const std::string& field : SplitFields(text, '|')) {
        std::vector<std::string> names;
        if (!field.empty()) {
            names = SplitFields(field, ',');
            // A comma at the end of a field still leaves an (empty) name after it.
            if (field.back() == ',') names.emplace_back();
            for (std::string& name : names) {
                TrimString(name);
                if (name.empty()) return false;
            }
        }
        read.push_back(std::move(names));
    }
    syllables = std::move(read);
    return true;
}

}  // namespace nwsinger2
