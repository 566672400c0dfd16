#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

#include "app/songtrack/NWAnalyzerResourcePool.h"

namespace cantelo {

// The analyser a voice needs: of the voice's main language (its catalogue locale) and
// of the note languages the voice sings, in the track's romaji mode.
class VoiceAnalyzerChoice {
public:
    VoiceAnalyzerChoice(const SharedVoice& voice, const juce::String& locale, bool romajiMode);

    // The voice's main language id and the note-language codes it sings.
    int GetLanguage() const { return language; }
    const std::vector<int64_t>& GetNoteLanguages() const { return noteLanguages; }

    // Puts the chosen analyser from the pool in the place of held, which goes back to the
    // pool (forgotten there once unused); analysers are acquired one track at a time
    // across the process. False, with held kept, when the pool cannot make it.
    bool TakeFrom(NWAnalyzerResourcePool& pool, SharedAnalyzer::Ptr& held) const;

private:
    int language;
    std::vector<int64_t> noteLanguages;
    juce::String key;
};

}  // namespace cantelo
