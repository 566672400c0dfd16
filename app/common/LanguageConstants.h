#pragma once

#include <juce_core/juce_core.h>

namespace cantelo {

// How the editor speaks about languages: the languages of voices, the language
// codes stored with notes, and their names.
namespace SingerConstants {

// The language of a voice, of the analyser and of the phoneme panel. Any int may
// be passed; values outside the table fall back as each function says.
enum VoiceLanguageID : int { ja_JP = 0, en_US = 1, zh_CN = 2, zh_TW = 3, ko_KR = 4, fr_FR = 5, en_AU = 6 };

inline constexpr int kNumVoiceLanguages = 7;

// A note-language code is 0 for the track's default language and id + 1 for a
// voice language.
int NoteLanguageFromLanguageID(VoiceLanguageID id, int fallback);
int LanguageIDFromNoteLanguage(int code, int fallback);
// The id whose locale matches exactly; en_US for every other locale.
VoiceLanguageID LanguageIDFromLocale(const juce::String& locale);
// The locale of the syllable separator for an English or French note language.
juce::String SyllableLocaleFromNoteLanguage(int code);
// Untranslated; "Default" for 0 and every code outside the table.
juce::String GetLanguageName(int code);
// Empty for 0 and every code outside the table.
juce::String GetWritingSystemName(int code);

}  // namespace SingerConstants

}  // namespace cantelo
