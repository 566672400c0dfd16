#pragma once

#include <juce_core/juce_core.h>

#include "app/common/LanguageConstants.h"

namespace cantelo {

// The phonemes of each language: the buttons of the phoneme panel and the check
// of phoneme strings typed by the user ("k,a" or "k|a"). Languages outside the
// table have no phonemes and no valid string.
namespace SingerConstants {

// The marks a phoneme may carry: "*" and "~" in English, the tone digits in Mandarin.
juce::StringArray GetPhonemeSuffixes(VoiceLanguageID language);
// The phonemes in the order the phoneme panel shows them.
juce::StringArray GetPhonemeTable(VoiceLanguageID language);
// The vowels of the language's rule text, read anew on every call.
juce::StringArray GetVowels(VoiceLanguageID language);

// True when every piece between "," and "|" names a phoneme of the language once
// its marks are removed; true for the empty string. The check for stored
// phonemes is strict; the one for phonemes the user commits also takes the
// devoiced Japanese vowels "A", "I", "U", "E" and "O".
bool IsValidPhonemes(const juce::String& phonemes, VoiceLanguageID language);
bool IsValidPhonemesAllowingDevoiced(const juce::String& phonemes, VoiceLanguageID language);

bool IsValidJapanesePhonemes(const juce::String& phonemes);
bool IsValidJapanesePhonemesAllowingDevoiced(const juce::String& phonemes);
bool IsValidEnglishPhonemes(const juce::String& phonemes);
bool IsValidMandarinPhonemes(const juce::String& phonemes);
bool IsValidKoreanPhonemes(const juce::String& phonemes);
bool IsValidFrenchPhonemes(const juce::String& phonemes);

}  // namespace SingerConstants

}  // namespace cantelo
