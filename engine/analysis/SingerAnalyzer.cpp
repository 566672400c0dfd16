#include "engine/analysis/SingerAnalyzer.h"

#include <memory>

#include "engine/analysis/ScorePhonemeLabeler.h"
#include "engine/analysis/ScorePronunciationEditor.h"
#include "engine/analysis/ScoreSyllableLabeler.h"
#include "engine/analysis/SyllableSuffixes.h"
#include "engine/core/ConstMemoryStream.h"
#include "engine/core/StreamDictionary.h"
#include "engine/labels/LabelTemplates.h"

namespace nwsinger2 {

SingerAnalyzer::SingerAnalyzer()
    : labelAnalyzer_(kSingerLabelTemplate),
      beforeAt_(labelAnalyzer_, "", "@"),
      atToBar_(labelAnalyzer_, "@", "|"),
      barToNextSyllable_(labelAnalyzer_, "|", "/C:") {}

bool SingerAnalyzer::Initialize(const std::string& language, const std::vector<LanguageDataBlock>& blocks,
                                const char* configText, size_t configSize) {
    std::vector<std::unique_ptr<ConstMemoryStream>> streams;
    StreamDictionary dictionary;
    for (const LanguageDataBlock& block : blocks) {
        streams.push_back(std::make_unique<ConstMemoryStream>(block.data, block.size));
        dictionary.Add(block.name, *streams.back());
    }
    if (configText != nullptr) {
        ConstMemoryStream text(configText, configSize);
        if (!configuration_.Load(text)) return false;
    }
    return converter_.Initialize(language, dictionary, configuration_);
}

bool SingerAnalyzer::ReadOption(const char* key, bool& on) const {
    on = false;
    return configuration_.GetBool(key, false, on);
}

bool SingerAnalyzer::Analyze(IScoreWriter& score, SingerAnalyzedScore& analysed, bool keepLongRests,
                             bool editPronunciations, LyricsAloneAnalysis* lyricsAlone,
                             KeptPhraseConversions* kept) {
    analysed.Clear();
    StructuredScore& structured = analysed.GetStructuredScore();
    structured.Reset();
    bool addClosureAtStaccato = false;
    bool removeClosureBeforeBreath = false;
    if (!ReadOption(kAddClosureAtStaccatoKey, addClosureAtStaccato)) return false;
    if (!ReadOption(kRemoveClosureBeforeBreathKey, removeClosureBeforeBreath)) return false;
    structured.SetSplitLongRests(!keepLongRests);
    structured.SetAddClosureAtStaccato(addClosureAtStaccato);
    structured.SetRemoveClosureBeforeBreath(removeClosureBeforeBreath);

    if (editPronunciations) {
        ScorePronunciationEditor editor;
        score.Write(editor);
        editor.ResetConversions(converter_);
        editor.Write(structured);
    } else {
        score.Write(structured);
    }
    if (lyricsAlone != nullptr) {
        structured.Fix();
        lyricsAlone->Collect(structured, converter_.GetCharRange(structured.GetEncoding()));
    }
    if (!structured.Convert(converter_, kept)) return false;

    std::vector<std::string> suffixes;
    if (!MakeSuffixes(analysed, suffixes)) return false;
    analysed.SetSuffixes(std::move(suffixes));
    return true;
}

bool SingerAnalyzer::ListLyricsAlone(LyricsAloneAnalysis& lyricsAlone, const SingerAnalyzedScore& analysed,
                                     PhonemeSequence& out) {
    return lyricsAlone.List(converter_, analysed, out);
}

bool SingerAnalyzer::MakeSuffixes(const SingerAnalyzedScore& analysed, std::vector<std::string>& suffixes) const {
    bool ok = true;
    size_t phonemes = 0;
    for (const ScoreNoteLabeler* note : analysed.GetStructuredScore().GetNotes()) {
        for (const ScoreSyllableLabeler& syllable : note->GetSyllables()) phonemes += syllable.GetPhonemes().size();
    }
    suffixes.reserve(suffixes.size() + phonemes);
    for (const ScoreNoteLabeler* note : analysed.GetStructuredScore().GetNotes()) {
        for (const ScoreSyllableLabeler& syllable : note->GetSyllables())
            ok = AppendSyllableSuffixes(syllable, converter_.GetManager(), suffixes) && ok;
    }
    return ok;
}

}  // namespace nwsinger2
