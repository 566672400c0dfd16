#pragma once

#include <cstdint>

#include "engine/labels/LabelContextExtractor.h"
#include "engine/synthesizer/ITimingInfoGetter.h"
#include "engine/synthesizer/SingleInputNode.h"

namespace nwsinger2 {

// Scales every frame's distance from its note's pitch by the reproducibility:
// 1 keeps the sung pitch, 0 puts it on the note. Phonemes without a note, and
// frames past the timing, pass through.
class PitchTuner : public SingleInputNode<double> {
public:
    PitchTuner(IRandomAccessParameter<double>* source, ITimingInfoGetter* timing,
               const LabelContextExtractor& noteExtractor)
        : SingleInputNode<double>(source), timing_(timing), extractor_(noteExtractor) {}

    // False, with nothing changed, outside [0, 1].
    bool SetReproducibility(double reproducibility);
    double GetReproducibility() const { return reproducibility_; }

    uint64_t Read(uint64_t count, IParameters<double>& out) override;

private:
    ITimingInfoGetter* timing_;
    LabelContextExtractor extractor_;
    uint64_t column_ = 0;
    double reproducibility_ = 1.0;
};

}  // namespace nwsinger2
