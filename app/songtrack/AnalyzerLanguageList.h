#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

namespace cantelo {

// The voice language id of a locale ("ja_JP" ...); en_US (1) for any other text.
int VoiceLanguageIdFromLocale(const juce::String& locale);
// The note-language code (1-7) of a voice language id; 0 for an id outside the table.
int NoteLanguageFromVoiceLanguageId(int voiceLanguageId);
// The note-language codes of the voice's locales; unknown locales are left out.
std::vector<int64_t> NoteLanguagesFromLocales(const std::vector<std::string>& locales);

// The comma-separated analysis language codes of a track whose voice has the main
// language id and sings the note languages given: the main language first (after
// English when a voice of another language also sings English), then the others it
// sings in a fixed order. romajiMode reads Latin letters of Japanese lyrics as romaji.
juce::String BuildAnalyzerLanguageList(bool romajiMode, int voiceLanguageId,
                                       const std::vector<int64_t>& voiceNoteLanguages);

}  // namespace cantelo
