/*
 * Turns a voice's locale, its sung languages and the romaji mode into a pool key, then swaps a
 * track's analyser for the one under that key. The key is fixed at construction, and one
 * process-wide lock covers each swap.
 */
#include "app/songtrack/VoiceAnalyzerChoice.h"

#include <string>

#include "app/common/Config.h"
#include "app/songtrack/AnalyzerLanguageList.h"

namespace cantelo {

namespace {

juce::CriticalSection& AnalyzerLock() {
    static juce::CriticalSection lock;
    return lock;
}

std::vector<int64_t> NoteLanguagesOf(const SharedVoice& voice) {
    std::vector<std::string> locales;
    voice.voice.GetLanguages(locales);
    return NoteLanguagesFromLocales(locales);
}

}  // namespace

VoiceAnalyzerChoice::VoiceAnalyzerChoice(const SharedVoice& voice, const juce::String& locale, bool romajiMode)
    : language(VoiceLanguageIdFromLocale(locale)),
      noteLanguages(NoteLanguagesOf(voice)),
      key(BuildAnalyzerLanguageList(romajiMode, language, noteLanguages)) {}

bool VoiceAnalyzerChoice::TakeFrom(NWAnalyzerResourcePool& pool, SharedAnalyzer::Ptr& held) const {
    const juce::ScopedLock analyzerScope(AnalyzerLock());
    SharedAnalyzer::Ptr acquired =
        pool.AcquireAnalyzer(key, Config::GetInstance().GetDictionaryDirectory().getFullPathName()).analyzer;
    if (acquired == nullptr) return false;
    // Releasing the old analyser has to come before the purge, which could otherwise still find it
    // in use.
    held = std::move(acquired);
    pool.PurgeUnused();
    return true;
}

}  // namespace cantelo
