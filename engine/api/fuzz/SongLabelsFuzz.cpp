#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "engine/analysis/ScorePhonemeLabeler.h"
#include "engine/analysis/SingerAnalyzedScore.h"
#include "engine/analysis/SingerLabelMaker.h"
#include "engine/api/NWAnalyzedScore.h"
#include "engine/api/NWAnalyzer.h"
#include "engine/api/NWKeptAnalysis.h"
#include "engine/api/NWScore.h"
#include "engine/api/fuzz/TinyJapaneseAnalyzer.h"
#include "engine/labels/AnalyzedLabel.h"

// Any bytes as a MusicXML song, taken the whole way to labels over a small
// Japanese package: loading, analysis and label making may refuse or throw
// the engine's errors, never crash or read out of bounds. The same song
// analysed with what the previous input's analysis kept reads back the same.

using namespace nwsinger2;

namespace {

const std::string kOptions = "ADD_CL_AT_STACCATO = true\nREMOVE_CL_BEFORE_BR = true\n";

NWAnalyzer& Analyzer() {
    static NWAnalyzer* analyzer = MakeTinyJapaneseAnalyzer(kOptions);
    return *analyzer;
}

NWKeptAnalysis& Kept() {
    static NWKeptAnalysis* kept = new NWKeptAnalysis();
    return *kept;
}

std::vector<uint64_t> Places(const NWAnalyzedScore& analysed) {
    std::vector<uint64_t> inNote, inSyllable, languages;
    analysed.GetPositionsInNote(inNote);
    analysed.GetPositionsInSyllable(inSyllable);
    analysed.GetLanguages(languages);
    inNote.insert(inNote.end(), inSyllable.begin(), inSyllable.end());
    inNote.insert(inNote.end(), languages.begin(), languages.end());
    return inNote;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    NWScore score;
    if (score.LoadMusicXml(data, size) != 0) return 0;
    NWAnalyzedScore analysed;
    if (Analyzer().Analyze(score, analysed) != 0) return 0;
    std::vector<std::string> phonemes;
    analysed.GetPhonemes(phonemes, true);
    NWAnalyzedScore withKept;
    if (Analyzer().Analyze(score, withKept, Kept()) != 0) __builtin_trap();
    std::vector<std::string> keptPhonemes;
    withKept.GetPhonemes(keptPhonemes, true);
    if (keptPhonemes != phonemes || Places(withKept) != Places(analysed)) __builtin_trap();
    for (uint32_t kind : {1u, 2u}) {
        AnalyzedLabel label;
        const ScoreLabelMaker::LabelOutputOptions options(false, ScorePhonemeLabeler::kOverwriteClear,
                                                          ScoreLabelMaker::LabelOutputOptions::kNoteEnds);
        try {
            SingerLabelMaker(kind).MakeLabel(analysed.GetAnalyzedScore(), options, label);
        } catch (const std::exception&) {
        }
    }
    return 0;
}
