#pragma once

#include "engine/analysis/SingerLabelMaker.h"
#include "engine/controller/ExclusiveSynthesizer.h"
#include "engine/core/StatusCode.h"

namespace nwsinger2 {

class SingerAnalyzedScore;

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

private:
    SingerLabelMaker labelMaker_;
};

}  // namespace nwsinger2
