/*
 * Turns an analysed score into a label for the current voice and sets it under the singer's lock.
 * The costly making can be done beforehand with MakeLabelAhead, whose result the second
 * SetAnalyzedScore takes if the label kind still matches.
 */
#include "engine/controller/SingerSynthesizer.h"

#include <utility>

#include "engine/analysis/ScoreLabelMaker.h"
#include "engine/analysis/ScorePhonemeLabeler.h"
#include "engine/controller/LabelMadeAhead.h"
#include "engine/labels/AnalyzedLabel.h"

namespace nwsinger2 {

namespace {

// Shared by both ways of making a label, so that one made ahead is made with the same options as
// one made under the lock.
ScoreLabelMaker::LabelOutputOptions SungLabelOptions() {
    return ScoreLabelMaker::LabelOutputOptions(false, ScorePhonemeLabeler::kOverwriteClear,
                                               ScoreLabelMaker::LabelOutputOptions::kNoteEnds);
}

}  // namespace

StatusCode SingerSynthesizer::SetAnalyzedScore(const SingerAnalyzedScore& score) {
    // The kind is read and the label set under one lock, so that a voice
    // set meanwhile cannot receive labels made for the previous one.
    return RunLocked([&](uint32_t labelKind) {
        labelMaker_.SetKind(labelKind);
        AnalyzedLabel label;
        const StatusCode made = MakeLabel(labelMaker_, score, label);
        if (made != StatusCode::Success) return made;
        return SetLabelLocked(std::move(label));
    });
}

StatusCode SingerSynthesizer::SetAnalyzedScore(const SingerAnalyzedScore& score, LabelMadeAhead&& ahead) {
    return RunLocked([&](uint32_t labelKind) {
        labelMaker_.SetKind(labelKind);
        // The voice may have changed since the label was made; its label is then made again in the
        // same object.
        if (ahead.kind != labelKind) {
            const StatusCode made = MakeLabel(labelMaker_, score, ahead.label);
            if (made != StatusCode::Success) return made;
        }
        return SetLabelLocked(std::move(ahead.label));
    });
}

StatusCode SingerSynthesizer::MakeLabelAhead(const SingerAnalyzedScore& score, LabelMadeAhead& ahead) const {
    ahead.kind = GetLabelKind();
    // A maker of its own, because labelMaker_ is changed under the singer's lock, which is not
    // held here.
    return MakeLabel(SingerLabelMaker(ahead.kind), score, ahead.label);
}

StatusCode SingerSynthesizer::MakeLabel(const SingerLabelMaker& maker, const SingerAnalyzedScore& score,
                                        AnalyzedLabel& label) const {
    // Taken after the singer's lock when both are held, so code holding this one must not ask for
    // the other.
    const std::lock_guard<std::mutex> kept(keptLabelMutex_);
    return maker.MakeLabel(score, SungLabelOptions(), label, keptLabel_);
}

}  // namespace nwsinger2
