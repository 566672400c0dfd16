/*
 * Runs a score through the lyric converters phrase by phrase and fills the rests. Convert first
 * applies pronunciations, then converts the stretches between notes already converted, and finally
 * gives the remaining rests a pause or silence phoneme. With a KeptPhraseConversions the phrases
 * go through that object, bracketed by Begin and End; ConvertAgain converts a range without the
 * other steps.
 */
#include "engine/lyrics/ScoreConverter.h"

#include <atomic>

#include "engine/lyrics/KeptPhraseConversions.h"
#include "engine/lyrics/ScoreFlags.h"

namespace nwsinger2 {

namespace {

constexpr const char* kPausePhoneme = "pau";

// Numbers start at 1 and are shared by all converters in the process; the atomic counter keeps two
// threads from drawing the same one.
uint64_t NewConverterState() {
    static std::atomic<uint64_t> last{0};
    return ++last;
}

}  // namespace

ScoreConverter::ScoreConverter() : state_(NewConverterState()) {}

bool ScoreConverter::Initialize(const std::string& languages, StreamDictionary& dictionary,
                                const Configuration& configuration) {
    // A new number is drawn before the manager is set up, so it changes even if initialization
    // fails.
    state_ = NewConverterState();
    return manager_.Initialize(languages, dictionary, configuration);
}

bool ScoreConverter::Convert(const std::string& encoding, ConvertableIterator first, ConvertableIterator last) {
    return Convert(encoding, first, last, nullptr);
}

bool ScoreConverter::Convert(const std::string& encoding, ConvertableIterator first, ConvertableIterator last,
                             KeptPhraseConversions* kept) {
    // Has to come before the run loop, which leaves out notes that are already converted.
    manager_.ApplyPronunciations(encoding, first, last);
    LyricConverterGroup group;
    manager_.FillGroup(group);
    if (kept != nullptr) kept->Begin(state_, encoding);
    const auto convertRun = [&](ConvertableIterator runFirst, ConvertableIterator runLast) {
        if (kept == nullptr) return ConvertPhrases(group, encoding, runFirst, runLast);
        ForEachPhrase(runFirst, runLast, [&](ConvertableIterator phraseFirst, ConvertableIterator phraseLast) {
            kept->Convert(group, encoding, phraseFirst, phraseLast);
        });
    };
    // run is the first note not yet handed on. With five notes and only the third converted, the
    // runs are notes 1 to 2 and 4 to 5; neighbouring converted notes give no empty run.
    ConvertableIterator run = first;
    for (ConvertableIterator it = first; it != last; ++it) {
        if (!(*it)->IsConverted()) continue;
        if (run != it) convertRun(run, it);
        run = it + 1;
    }
    if (run != last) convertRun(run, last);
    if (kept != nullptr) kept->End();
    std::string silence;
    manager_.GetSilencePhoneme(silence);
    // Comes last because it fills only rests that the converters left unconverted.
    AddRestPhonemes(first, last, silence);
    return true;
}

void ScoreConverter::ConvertAgain(const std::string& encoding, ConvertableIterator first, ConvertableIterator last,
                                  KeptPhraseConversions* kept) {
    LyricConverterGroup group;
    manager_.FillGroup(group);
    if (kept == nullptr) return ConvertPhrases(group, encoding, first, last);
    ForEachPhrase(first, last, [&](ConvertableIterator phraseFirst, ConvertableIterator phraseLast) {
        // Begin and End are not called on this path, so the state number and encoding are passed
        // with each phrase.
        kept->ConvertBetween(group, state_, encoding, phraseFirst, phraseLast);
    });
}

void ScoreConverter::ConvertPhrases(ILyricConverter& converter, const std::string& encoding, ConvertableIterator first,
                                    ConvertableIterator last) {
    ForEachPhrase(first, last, [&](ConvertableIterator phraseFirst, ConvertableIterator phraseLast) {
        // The result is not checked, so a phrase that fails does not stop the ones after it.
        converter.Convert(encoding, phraseFirst, phraseLast);
    });
}

void ScoreConverter::AddRestPhonemes(ConvertableIterator first, ConvertableIterator last, const std::string& silence) {
    for (ConvertableIterator it = first; it != last; ++it) {
        IConvertable& note = **it;
        if (!note.IsRest() || note.IsConverted()) continue;
        std::string lyric = note.GetLyric();
        const uint32_t flags = ParseScoreFlagSymbols(lyric, nullptr);
        // Only neighbours inside the range count. In sung, rest, rest, rest, sung the outer rests
        // become "pau" and the middle one gets the silence phoneme.
        const bool afterSung = it != first && !(*(it - 1))->IsRest();
        const bool beforeSung = it + 1 != last && !(*(it + 1))->IsRest();
        const bool touchesSung = afterSung || beforeSung;
        const ScorePhonemeInfo phoneme(touchesSung ? kPhonemeKindPause : kPhonemeKindSilence,
                                       touchesSung ? kPausePhoneme : silence, flags);
        note.AddSyllable({phoneme}, 0, "");
    }
}

}  // namespace nwsinger2
