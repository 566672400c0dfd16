#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace cantelo {

struct VoiceLanguage {
    int voiceLanguageId;
    int noteLanguageCode;
    juce::String locale;
    juce::String romajiModeLocale;
};

// The voice languages with the note-language code of their notes and the locale the
// engine is given (the second one while a track's romaji mode is on).
extern const std::vector<VoiceLanguage> VoiceLanguages;
// The row of a voice language id; the first row for an id not in the table.
const VoiceLanguage& FindVoiceLanguage(int voiceLanguageId);

// The interface languages and their names, in the same order.
extern const juce::StringArray DisplayLanguageCodes;
extern const juce::StringArray DisplayLanguageNames;

// Entry i is the half-width form of the i-th full-width lyric mark; "$" stands twice.
extern const juce::StringArray HalfWidthLyricMarks;

// The English phoneme set of the note editor's phoneme panel.
extern const juce::StringArray EnglishPhonemes;

}  // namespace cantelo
