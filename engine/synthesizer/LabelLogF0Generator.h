#pragma once

#include <cstdint>
#include <vector>

#include "engine/labels/LabelContextExtractor.h"
#include "engine/synthesizer/ITimingInfoGetter.h"
#include "engine/synthesizer/SingleInputNode.h"

namespace nwsinger2 {

// Writes the log F0 of each phoneme's note into one column of the frames it
// passes on. Phonemes without a note (rests) get a straight line between the
// notes around them, or the nearest note's pitch at the ends of the song.
class LabelLogF0Generator : public SingleInputNode<double> {
public:
    LabelLogF0Generator(IRandomAccessParameter<double>* source, ITimingInfoGetter* timing,
                        const LabelContextExtractor& noteExtractor);

    bool Open() override;
    void Close() override;
    uint64_t Read(uint64_t count, IParameters<double>& out) override;

    void SetInterpolation(bool interpolate) { interpolate_ = interpolate; }

private:
    double Interpolated(uint64_t frame, const ITimingInfoGetter::TimingInfo& record) const;

    ITimingInfoGetter* timing_;
    LabelContextExtractor extractor_;
    uint64_t column_ = 0;
    bool interpolate_ = true;
    std::vector<double> noteLogF0_;
};

}  // namespace nwsinger2
