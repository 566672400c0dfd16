#include "engine/lyrics/ScoreConverter.h"

#include "engine/lyrics/ScoreFlags.h"

namespace nwsinger2 {

namespace {
constexpr const char* kPausePhoneme = "pau";
}

bool ScoreConverter::Convert(const std::string& encoding, ConvertableIterator first, ConvertableIterator last) {
    manager_.ApplyPronunciations(encoding, first, last);
    LyricConverterGroup group;
    manager_.FillGroup(group);
    ConvertableIterator run = first;
    for (ConvertableIterator it = first; it != last; ++it) {
        if (!(*it)->IsConverted()) continue;
        if (run != it) ConvertPhrases(group, encoding, run, it);
        run = it + 1;
    }
    if (run != last) ConvertPhrases(group, encoding, run, last);
    std::string silence;
    manager_.GetSilencePhoneme(silence);
    AddRestPhonemes(first, last, silence);
    return true;
}

void ScoreConverter::ConvertPhrases(ILyricConverter& converter, const std::string& encoding, ConvertableIterator first,
                                    ConvertableIterator last) {
    ForEachPhrase(first, last, [&](ConvertableIterator phraseFirst, ConvertableIterator phraseLast) {
        converter.Convert(encoding, phraseFirst, phraseLast);
    });
}

void ScoreConverter::AddRestPhonemes(ConvertableIterator first, ConvertableIterator last, const std::string& silence) {
    for (ConvertableIterator it = first; it != last; ++it) {
        IConvertable& note = **it;
        if (!note.IsRest() || note.IsConverted()) continue;
        std::string lyric = note.GetLyric();
        const uint32_t flags = ParseScoreFlagSymbols(lyric, nullptr);
        const bool afterSung = it != first && !(*(it - 1))->IsRest();
        const bool beforeSung = it + 1 != last && !(*(it + 1))->IsRest();
        const bool touchesSung = afterSung || beforeSung;
        const ScorePhonemeInfo phoneme(touchesSung ? kPhonemeKindPause : kPhonemeKindSilence,
                                       touchesSung ? kPausePhoneme : silence, flags);
        note.AddSyllable({phoneme}, 0, "");
    }
}

}  // namespace nwsinger2
