/*
 * Turns the text values of a configuration into numbers, words and lists for one language. Each
 * getter fetches its text through the same lookup, which prefers the language's own key, and then
 * converts it. The list forms first split the text and then parse item by item, so an error can
 * surface halfway through a list.
 */
#include "engine/voice/VoiceSettingReader.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "engine/core/Configuration.h"
#include "engine/core/Languages.h"
#include "engine/core/NumberConversions.h"
#include "engine/core/StringHelpers.h"
#include "engine/core/StringTokenizer.h"

namespace nwsinger2 {

namespace {

constexpr char kListSeparator = ',';
constexpr char kVectorSeparator = ';';

double ParseReal(const std::string& text) {
    return text.empty() ? 0.0 : ConvertToDouble(text);
}

// The standard conversion would wrap "-1" around to the largest count, which
// sizes would then try to allocate; a minus sign has no place in a count.
uint64_t ParseUnsigned(const std::string& text, const char* method) {
    // Converting first means that text which is no number raises the conversion's own error before
    // the sign is looked at. The sign search skips leading blanks, so " -1" is refused as well as
    // "-1", and so is "-0".
    const uint64_t value = ConvertToUInt64(text);
    const auto sign = std::find_if_not(text.begin(), text.end(),
                                       [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; });
    if (sign != text.end() && *sign == '-')
        throw std::out_of_range(std::string("VoiceSettingReader::") + method + "() Number is negative.");
    return value;
}

}  // namespace

// The configuration is held by reference and must outlive the reader. Language 0, or one without a
// name, leaves the prefix empty, and then only plain keys are looked up.
VoiceSettingReader::VoiceSettingReader(const Configuration& configuration, int32_t languageId)
    : configuration_(configuration) {
    if (languageId != 0) {
        const std::string name = GetLanguageName(static_cast<uint32_t>(languageId));
        if (!name.empty()) prefix_ = name + "_";
    }
}

const std::string& VoiceSettingReader::Get(const std::string& key) const {
    if (!prefix_.empty() && configuration_.Contains(prefix_ + key)) return configuration_.Get(prefix_ + key);
    return configuration_.Get(key);
}

uint64_t VoiceSettingReader::GetUnsigned(const std::string& key, uint64_t defaultValue) const {
    const std::string& text = Get(key);
    return text.empty() ? defaultValue : ParseUnsigned(text, "GetUnsigned");
}

double VoiceSettingReader::GetReal(const std::string& key, double defaultValue) const {
    const std::string& text = Get(key);
    return text.empty() ? defaultValue : ConvertToDouble(text);
}

// With limits 0 and 10 the text "12" gives 10, while an empty text with default 20 gives 20. The
// lowest limit must not exceed the highest, as std::clamp requires.
double VoiceSettingReader::GetClampedReal(const std::string& key, double defaultValue, double lowest,
                                          double highest) const {
    const std::string& text = Get(key);
    return text.empty() ? defaultValue : std::clamp(ConvertToDouble(text), lowest, highest);
}

// Works on a copy because the lower-casing is done in place; the default word is returned with its
// case unchanged.
std::string VoiceSettingReader::GetWord(const std::string& key, const std::string& defaultWord) const {
    std::string word = Get(key);
    if (word.empty()) return defaultWord;
    ToLower(word);
    return word;
}

bool VoiceSettingReader::GetTexts(const std::string& key, char separator, std::vector<std::string>& items,
                                  bool trim) const {
    // The items are emptied even when the split then fails and false is returned.
    items.clear();
    // A per-language value is read as the plain key of a copy, so that both
    // go through the same splitting.
    Configuration single;
    single.Set(key, Get(key));
    Configuration::ListGetter getter(&items, separator);
    if (!single.GetList(key, getter)) return false;
    if (trim) std::for_each(items.begin(), items.end(), [](std::string& item) { TrimString(item); });
    return true;
}

bool VoiceSettingReader::GetReals(const std::string& key, std::vector<double>& values) const {
    std::vector<std::string> items;
    if (!GetTexts(key, kListSeparator, items, false)) return false;
    // The old values survive a failed split, but not a failed conversion: that leaves the numbers
    // parsed before the bad item.
    values.clear();
    for (const std::string& item : items) values.push_back(ParseReal(item));
    return true;
}

bool VoiceSettingReader::GetUnsignedList(const std::string& key, std::vector<uint64_t>& values) const {
    std::vector<std::string> items;
    if (!GetTexts(key, kListSeparator, items, false)) return false;
    values.clear();
    // An empty item is caught here because only ParseReal handles empty text itself.
    for (const std::string& item : items) values.push_back(item.empty() ? 0 : ParseUnsigned(item, "GetUnsignedList"));
    return true;
}

bool VoiceSettingReader::GetVectors(const std::string& key, Vectors& vectors) const {
    std::vector<std::string> items;
    if (!GetTexts(key, kVectorSeparator, items, false)) return false;
    vectors.clear();
    for (const std::string& item : items) {
        std::vector<std::string> elements;
        StringTokenizer(item, std::string(1, kListSeparator), false, &elements);
        // An item that yields no elements becomes one empty element, and so the vector {0.0}.
        if (elements.empty()) elements.emplace_back();
        std::vector<double> vector;
        for (const std::string& element : elements) vector.push_back(ParseReal(element));
        // Each vector is measured against the first: "1,2;3,4" gives two vectors of length 2,
        // while "1,2;3" returns false and leaves {1,2} in the output.
        if (!vectors.empty() && vector.size() != vectors.front().size()) return false;
        vectors.push_back(std::move(vector));
    }
    return true;
}

}  // namespace nwsinger2
