#pragma once

#include <juce_core/juce_core.h>

#include <array>

namespace cantelo {

// Seven on/off defaults the program applies when it creates things: which mark panels
// a new song editor shows, whether the metronome is on at start, and how a new song
// track treats lyrics. Stored as one text (the default_settings setting), one
// "key=value" line per value. Message thread only.
class DefaultSettings {
public:
    enum Index {
        TempoPanel = 0,
        BeatPanel,
        KeyPanel,
        DynamicsPanel,
        Metronome,
        AutoSplitEnglishLyrics,
        UseRomaji,
        kCount
    };

    DefaultSettings();

    // The process-wide values, the defaults until a text is loaded.
    static DefaultSettings& GetInstance();
    static const char* KeyOf(int index);

    // Lines "key=value" (a "\r" before the "\n" dropped); the first "=" splits, nothing is
    // trimmed, keys match case-sensitively, a later line wins, lines without "=" or with
    // other keys are skipped and absent keys keep their values. Values loaded are kept as
    // their text.
    void FromString(const juce::String& text);
    // Every value in index order, "1" or "0" for a boolean, the stored text otherwise.
    juce::String ToString() const;

    juce::var GetValue(int index) const;
    void SetValue(int index, const juce::var& value);
    // A boolean as it is; a text is true when its number is not 0 or it reads "true" or
    // "yes" in any letter case.
    bool GetBool(int index) const;
    static bool ReadBool(const juce::var& value);

private:
    std::array<juce::var, kCount> values;
};

}  // namespace cantelo
