/*
 * Runs a score through the shared analyser and writes the resulting phonemes back into its notes,
 * once for a saved song's segments and once for the phonemes its lyrics give alone. Both functions
 * convert the score to the engine's form, hold the analyser's lock just for the analysis, and read
 * labels and positions from the result afterwards.
 */
#include "app/songtrack/ScorePhonemeAnalyses.h"

#include <string>

#include "app/document/Score.h"
#include "app/songtrack/SharedEngineObjects.h"
#include "engine/api/NWAnalyzedScore.h"
#include "engine/api/NWScore.h"

namespace cantelo {

// False means the song could not be converted or analysed. True can still come with an empty list,
// when the labels do not build into segments, so callers must handle both.
bool SavedSongPhonemeSegments(SharedAnalyzer& analyzer, const juce::ValueTree& specialSymbols, Score& savedScore,
                              std::vector<PhonemeSegment>& segments) {
    segments.clear();
    nwsinger2::NWScore engineScore;
    if (!savedScore.WriteToEngineScore(engineScore, specialSymbols, true, false)) return false;
    std::vector<std::string> savedLabels;
    try {
        nwsinger2::NWAnalyzedScore analysed;
        {
            const juce::ScopedLock analyserLock(analyzer.lock);
            if (analyzer.analyzer.Analyze(engineScore, analysed) != 0) return false;
        }
        std::vector<uint64_t> inNote, inSyllable;
        analysed.GetPhonemes(savedLabels, true);
        analysed.GetPositionsInNote(inNote);
        analysed.GetPositionsInSyllable(inSyllable);
        // The notes must have their phonemes before the segments are built, since
        // BuildPhonemeSegments matches the labels against this note track.
        savedScore.ApplyAnalyzedPhonemes(savedLabels, inNote, inSyllable, false);
    } catch (...) {
        return false;
    }
    if (!BuildPhonemeSegments(savedLabels, savedScore.noteTrack, segments)) segments.clear();
    return true;
}

// Unlike the function above, this lets exceptions through to the caller.
bool ApplyLyricsAloneAnalysis(SharedAnalyzer& analyzer, const juce::ValueTree& specialSymbols, Score& score,
                              int& conversions, int& analyses) {
    nwsinger2::NWScore plain;
    // Both counters go up before the work they count, so failed attempts are included: a failed
    // conversion adds 1 to conversions and nothing to analyses.
    ++conversions;
    if (!score.WriteToEngineScore(plain, specialSymbols, true, true)) return false;
    nwsinger2::NWAnalyzedScore defaults;
    {
        const juce::ScopedLock analyserLock(analyzer.lock);
        ++analyses;
        if (analyzer.analyzer.Analyze(plain, defaults) != 0) return false;
    }
    std::vector<std::string> defaultPhonemes;
    std::vector<uint64_t> inNote, inSyllable;
    defaults.GetPhonemes(defaultPhonemes, true);
    defaults.GetPositionsInNote(inNote);
    defaults.GetPositionsInSyllable(inSyllable);
    score.ApplyAnalyzedPhonemes(defaultPhonemes, inNote, inSyllable, true);
    return true;
}

}  // namespace cantelo
