#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/analysis/LyricsAloneAnalysis.h"
#include "engine/analysis/PhonemeSequence.h"
#include "engine/analysis/SingerAnalyzedScore.h"
#include "engine/core/Configuration.h"
#include "engine/core/LanguageDataBlock.h"
#include "engine/labels/LabelAnalyzer.h"
#include "engine/labels/LabelContextExtractor.h"
#include "engine/lyrics/KeptPhraseConversions.h"
#include "engine/lyrics/ScoreConverter.h"
#include "engine/score/IScoreWritable.h"

namespace nwsinger2 {

// Turns scores into analysed scores: the lyric converters of one language
// list fill the structured score with syllables and phonemes.
class SingerAnalyzer {
public:
    // Options of the configuration text that shape the analysis.
    static constexpr const char* kAddClosureAtStaccatoKey = "ADD_CL_AT_STACCATO";
    static constexpr const char* kRemoveClosureBeforeBreathKey = "REMOVE_CL_BEFORE_BR";

    SingerAnalyzer();
    SingerAnalyzer(const SingerAnalyzer&) = delete;
    SingerAnalyzer& operator=(const SingerAnalyzer&) = delete;
    virtual ~SingerAnalyzer() = default;

    // language: a language list such as "ja_JP". configText may be null.
    // False when the configuration text does not load or a language's data
    // does not.
    bool Initialize(const std::string& language, const std::vector<LanguageDataBlock>& blocks, const char* configText,
                    size_t configSize);
    // False for an option that is neither true nor false, a converter that
    // fails or a vowel suffix no converter gives; the analysed score is then
    // cleared or partly built.
    // With lyricsAlone, the score's notes are also read for ListLyricsAlone.
    // With kept, the phrases converted for the last analysis of the same song
    // are given again where their notes are unchanged; the result is the
    // same.
    // With record, the score's calls are kept in analysed for AnalyzeChanges
    // (only with neither long rests kept nor pronunciations edited).
    bool Analyze(IScoreWriter& score, SingerAnalyzedScore& analysed, bool keepLongRests, bool editPronunciations,
                 LyricsAloneAnalysis* lyricsAlone = nullptr, KeptPhraseConversions* kept = nullptr,
                 bool record = false);
    // Takes score into analysed in place, when analysed is a score this
    // analyser made with its calls recorded and score differs from those calls
    // only in what label notes take in place (ScoreEventRecord): analysed then
    // holds what Analyze of score gives, and keeps its record. False: analysed
    // is to be analysed anew; it may have been changed, and keeps no record.
    // kept as for Analyze; untouched: how many of the score's phrases were
    // left as they were.
    bool AnalyzeChanges(IScoreWriter& score, SingerAnalyzedScore& analysed, KeptPhraseConversions* kept,
                        size_t& untouched);
    // What the lyrics alone of the score last analysed into analysed with
    // lyricsAlone would sing. False when a suffix cannot be found.
    bool ListLyricsAlone(LyricsAloneAnalysis& lyricsAlone, const SingerAnalyzedScore& analysed, PhonemeSequence& out);

private:
    bool ReadOption(const char* key, bool& on) const;
    bool MakeSuffixes(const SingerAnalyzedScore& analysed, std::vector<std::string>& suffixes) const;
    bool MakeSuffixes(const ScoreNoteLabeler& note, std::vector<std::string>& suffixes) const;
    // Also gives the phonemes the runs replaced, as one span over them all.
    bool SpliceSuffixes(SingerAnalyzedScore& analysed, const std::vector<StructuredScore::SplicedRun>& runs,
                        SingerAnalyzedScore::PhonemeSpan& replaced) const;

    ScoreConverter converter_;
    Configuration configuration_;
    LabelAnalyzer labelAnalyzer_;
    LabelContextExtractor beforeAt_;
    LabelContextExtractor atToBar_;
    LabelContextExtractor barToNextSyllable_;
};

}  // namespace nwsinger2
