#include "engine/controller/SingerSynthesizer.h"

#include <utility>

#include "engine/analysis/ScoreLabelMaker.h"
#include "engine/analysis/ScorePhonemeLabeler.h"
#include "engine/labels/AnalyzedLabel.h"

namespace nwsinger2 {

StatusCode SingerSynthesizer::SetAnalyzedScore(const SingerAnalyzedScore& score) {
    // The kind is read and the label set under one lock, so that a voice
    // set meanwhile cannot receive labels made for the previous one.
    return RunLocked([&](uint32_t labelKind) {
        labelMaker_.SetKind(labelKind);
        const ScoreLabelMaker::LabelOutputOptions options(false, ScorePhonemeLabeler::kOverwriteClear,
                                                          ScoreLabelMaker::LabelOutputOptions::kNoteEnds);
        AnalyzedLabel label;
        const StatusCode made = labelMaker_.MakeLabel(score, options, label);
        if (made != StatusCode::Success) return made;
        return SetLabelLocked(std::move(label));
    });
}

}  // namespace nwsinger2
