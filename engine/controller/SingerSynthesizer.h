#pragma once

#include <mutex>

#include "engine/analysis/KeptLabelLines.h"
#include "engine/analysis/SingerLabelMaker.h"
#include "engine/controller/ExclusiveSynthesizer.h"
#include "engine/core/StatusCode.h"

namespace nwsinger2 {

class SingerAnalyzedScore;
struct LabelMadeAhead;

// The singer's synthesizer with the label maker for its voice's label kind.
class SingerSynthesizer : public ExclusiveSynthesizer {
public:
    SingerSynthesizer() = default;
    ~SingerSynthesizer() override = default;

    // Makes the labels of the score for the voice and sets them. The
    // maker's refusal of the label kind comes back as it is and leaves the
    // synthesizer's label unchanged; errors while making the labels are
    // thrown.
    StatusCode SetAnalyzedScore(const SingerAnalyzedScore& score);
    // The same with the label made ahead for the score: taken when it was made for
    // the voice's label kind, else made again.
    StatusCode SetAnalyzedScore(const SingerAnalyzedScore& score, LabelMadeAhead&& ahead);
    // Makes the label of the score for the voice's label kind without the lock, so
    // that a render or a file render goes on meanwhile. The maker's refusal of the
    // kind comes back as it is; errors while making the label are thrown.
    StatusCode MakeLabelAhead(const SingerAnalyzedScore& score, LabelMadeAhead& ahead) const;

private:
    // Every label is made with the one made last kept, so that an edit writes
    // the contexts of the notes it changed; labels made ahead and labels made
    // under the singer's lock share it under a lock of its own.
    StatusCode MakeLabel(const SingerLabelMaker& maker, const SingerAnalyzedScore& score, AnalyzedLabel& label) const;

    SingerLabelMaker labelMaker_;
    mutable std::mutex keptLabelMutex_;
    mutable KeptLabelLines keptLabel_;
};

}  // namespace nwsinger2
