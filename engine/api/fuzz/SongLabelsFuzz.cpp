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
#include "engine/api/NWScore.h"
#include "engine/core/LanguageDataBlock.h"
#include "engine/labels/AnalyzedLabel.h"

// Any bytes as a MusicXML song, taken the whole way to labels over a small
// Japanese package: loading, analysis and label making may refuse or throw
// the engine's errors, never crash or read out of bounds.

using namespace nwsinger2;

namespace {

const std::vector<std::string> kFiles = {
    "\xE3\x81\x8B k a\n\xE3\x81\x8D k i\n\xE3\x81\x99 s u\n\xE3\x81\x82 a\n\xE3\x81\xA3 cl\n\xE3\x82\x93 N\n",
    "ka k a\nki k i\nsu s u\nn N\nkya ky a\n",
    "SCORE_MARKS = UNDEFINED;\xEF\xBC\x9D;\xEF\xBC\x8B;\xEF\xBC\x83\nMACRON = \xE3\x83\xBC\n"
    "PHONEME_CL = cl\nVOWEL_REDUCTION = '\nVOWELS = a,i,u,e,o,N\n",
    "e,i e e\nN N N\n",
};
const char* const kFileNames[] = {"japanese.utf_8.table", "japanese.romaji.table", "japanese.utf_8.conf",
                                  "japanese.macron"};
const std::string kOptions = "ADD_CL_AT_STACCATO = true\nREMOVE_CL_BEFORE_BR = true\n";

NWAnalyzer& Analyzer() {
    static NWAnalyzer* analyzer = [] {
        std::vector<LanguageDataBlock> blocks;
        for (size_t i = 0; i < kFiles.size(); ++i)
            blocks.push_back({kFiles[i].size(), kFiles[i].data(), kFileNames[i]});
        auto* made = new NWAnalyzer;
        if (made->Initialize("ja_JPr", blocks, kOptions.data(), kOptions.size()) != 0) __builtin_trap();
        return made;
    }();
    return *analyzer;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    NWScore score;
    if (score.LoadMusicXml(data, size) != 0) return 0;
    NWAnalyzedScore analysed;
    if (Analyzer().Analyze(score, analysed) != 0) return 0;
    std::vector<std::string> phonemes;
    analysed.GetPhonemes(phonemes, true);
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
