/*
 * Cuts rule text in layers: lines first, then key and value at "=", then the value at the
 * separators of its list or table. ReadList and ReadEntryKeys take their values from ValuesOfKey,
 * while AppendTablePhonemes walks the lines itself, so its result follows the order of the text
 * and not that of the keys. Nothing is kept between calls.
 */
#include "app/lyrics/RuleTextReader.h"

namespace cantelo {

namespace {

// Every piece between separators, empty ones included; nothing for an empty text.
juce::StringArray SplitAtEvery(const juce::String& text, juce::StringRef separators) {
    return juce::StringArray::fromTokens(text, separators, "");
}

// The value of every line whose key is exactly the given one, in text order.
juce::StringArray ValuesOfKey(const juce::String& ruleText, const juce::String& key) {
    juce::StringArray values;
    // Either character ends a line, so "\r\n" yields an extra empty line, which has no pieces and
    // is skipped below.
    for (const auto& line : SplitAtEvery(ruleText, "\r\n")) {
        const juce::StringArray pieces = SplitAtEvery(line, "=");
        // A second "=" ends the value: "K=a=b" gives "a".
        if (pieces.size() >= 2 && pieces[0] == key) values.add(pieces[1]);
    }
    return values;
}

juce::String WithoutQuotesAndBlanks(const juce::String& value) {
    return value.removeCharacters("\" ");
}

void AddOnce(juce::StringArray& list, const juce::String& name) {
    if (!list.contains(name)) list.add(name);
}

}  // namespace

namespace RuleTextReader {

juce::StringArray ReadList(const juce::String& ruleText, const juce::String& key) {
    const juce::StringArray values = ValuesOfKey(ruleText, key);
    if (values.isEmpty()) return {};
    // Blanks stay here, unlike in the tables: "a, b" gives "a" and " b".
    return SplitAtEvery(values[0].removeCharacters("\""), ",");
}

void AppendTablePhonemes(const juce::String& ruleText, const juce::StringArray& keys, juce::StringArray& phonemes) {
    constexpr const char* kNoPhoneme = "-";
    for (const auto& line : SplitAtEvery(ruleText, "\r\n")) {
        const juce::StringArray pieces = SplitAtEvery(line, "=");
        if (pieces.size() < 2 || !keys.contains(pieces[0])) continue;
        // For example "x:k/-/a; y:a" adds k and a, once each.
        for (const auto& entry : SplitAtEvery(WithoutQuotesAndBlanks(pieces[1]), ";")) {
            const juce::StringArray parts = SplitAtEvery(entry, ":");
            if (parts.size() < 2) continue;
            for (const auto& name : SplitAtEvery(parts[1], "/")) {
                if (name.isNotEmpty() && name != kNoPhoneme) AddOnce(phonemes, name);
            }
        }
    }
}

juce::StringArray ReadEntryKeys(const juce::String& ruleText, const juce::String& key) {
    juce::StringArray keys;
    for (const auto& value : ValuesOfKey(ruleText, key)) {
        for (const auto& entry : SplitAtEvery(WithoutQuotesAndBlanks(value), ";")) {
            // The empty entry after a closing ";" has no pieces, and JUCE then returns an empty
            // string for index 0.
            const juce::String left = SplitAtEvery(entry, ":")[0];
            if (left.isNotEmpty()) AddOnce(keys, left);
        }
    }
    return keys;
}

}  // namespace RuleTextReader

}  // namespace cantelo
