/*
 * Holds one juce::var per index and turns the whole set into text and back. FromString leaves
 * strings in the array while SetValue stores whichever var it is given, so flag readers go through
 * ReadBool, which copes with both. An index outside the table reads as void or an empty key, and a
 * write to it is dropped.
 */
#include "app/common/DefaultSettings.h"

namespace cantelo {

namespace {

// Entry i belongs to Index i, so the order must follow the enum. The spellings are also the saved
// format: after a rename, lines under the old key are skipped on load.
const char* const kKeys[DefaultSettings::kCount] = {"tempoPanel", "beatPanel", "keyPanel", "dynamicsPanel",
                                                    "metronome", "autoSplitEnglishLyrics", "useRomaji"};
const bool kDefaults[DefaultSettings::kCount] = {true, false, true, true, true, true, false};

}  // namespace

DefaultSettings::DefaultSettings() {
    for (int i = 0; i < kCount; ++i) values[static_cast<size_t>(i)] = kDefaults[i];
}

DefaultSettings& DefaultSettings::GetInstance() {
    static DefaultSettings instance;
    return instance;
}

const char* DefaultSettings::KeyOf(int index) { return index >= 0 && index < kCount ? kKeys[index] : ""; }

void DefaultSettings::FromString(const juce::String& text) {
    juce::StringArray lines;
    lines.addTokens(text, "\n", {});
    for (juce::String line : lines) {
        if (line.endsWithChar('\r')) line = line.dropLastCharacters(1);
        const int equals = line.indexOfChar('=');
        if (equals < 0) continue;
        const juce::String key = line.substring(0, equals);
        for (int i = 0; i < kCount; ++i) {
            if (key != kKeys[i]) continue;
            values[static_cast<size_t>(i)] = line.substring(equals + 1);
            break;
        }
    }
}

juce::String DefaultSettings::ToString() const {
    juce::String text;
    for (int i = 0; i < kCount; ++i) {
        const juce::var& value = values[static_cast<size_t>(i)];
        text << kKeys[i] << "=" << (value.isBool() ? juce::String(static_cast<bool>(value) ? "1" : "0") : value.toString())
             << "\n";
    }
    return text;
}

juce::var DefaultSettings::GetValue(int index) const {
    return index >= 0 && index < kCount ? values[static_cast<size_t>(index)] : juce::var();
}

void DefaultSettings::SetValue(int index, const juce::var& value) {
    if (index >= 0 && index < kCount) values[static_cast<size_t>(index)] = value;
}

bool DefaultSettings::GetBool(int index) const { return ReadBool(GetValue(index)); }

bool DefaultSettings::ReadBool(const juce::var& value) {
    if (value.isBool()) return static_cast<bool>(value);
    // Void converts to 0 and so reads as false, which is what GetBool gives for a bad index. A
    // double is truncated first, so 0.5 is false too.
    if (!value.isString()) return static_cast<int>(value) != 0;
    const juce::String text = value.toString().trim();
    // getIntValue reads leading digits, so "2x" is true, while "on" has none and is false.
    return text.getIntValue() != 0 || text.equalsIgnoreCase("true") || text.equalsIgnoreCase("yes");
}

}  // namespace cantelo
