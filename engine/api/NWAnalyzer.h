#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/LanguageDataBlock.h"

namespace nwsinger2 {

class NWAnalyzedScore;
class NWKeptAnalysis;
class NWPhonemeList;
class NWScore;
class SingerAnalyzer;

// Lyrics to syllables and phonemes for the languages of one language list.
// May serve several singers, one call at a time.
class NWAnalyzer {
public:
    NWAnalyzer();
    ~NWAnalyzer();
    NWAnalyzer(const NWAnalyzer&) = delete;
    NWAnalyzer& operator=(const NWAnalyzer&) = delete;

    // language: a language list such as "ja_JP". configText may be null.
    // 5 when the data or the configuration text is refused, 1 when reading
    // them threw.
    int Initialize(const std::string& language, const std::vector<LanguageDataBlock>& blocks, const char* configText,
                   size_t configSize);
    // 5 when the analysis fails, 1 when it threw.
    int Analyze(NWScore& score, NWAnalyzedScore& result);
    // The same analysis, and beside it in lyricsAlone the phonemes the
    // score's lyrics alone would sing, with the pronunciations given in
    // brackets left out: the phrases that hold a note with such
    // pronunciations are converted again from their lyrics; every other
    // phoneme is the analysis's own. lyricsAlone is filled only when the
    // analysis succeeds; its result is then 0, 5 when a phoneme's suffix
    // cannot be found, 1 when working it out threw, and the analysis stands
    // either way.
    int Analyze(NWScore& score, NWAnalyzedScore& result, NWPhonemeList& lyricsAlone);
    // The two analyses above, converting only the phrases the song's last
    // analysis with kept did not convert alike; the results are the same.
    // What kept holds is forgotten when the analysis fails.
    int Analyze(NWScore& score, NWAnalyzedScore& result, NWKeptAnalysis& kept);
    int Analyze(NWScore& score, NWAnalyzedScore& result, NWPhonemeList& lyricsAlone, NWKeptAnalysis& kept);

private:
    int AnalyzeWith(NWScore& score, NWAnalyzedScore& result, NWPhonemeList* lyricsAlone, NWKeptAnalysis* kept);
    // ownScoreAsAnalysed: result holds the score an analysis with kept made,
    // unchanged since.
    bool TakeChangesInPlace(NWScore& score, NWAnalyzedScore& result, NWKeptAnalysis& kept, bool ownScoreAsAnalysed);

    std::unique_ptr<SingerAnalyzer> analyzer_;
};

}  // namespace nwsinger2
